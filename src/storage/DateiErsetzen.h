// Putting new bytes into a file so that a failed save never costs the old content: the bytes go
// to a temporary file beside it, which replaces the file only once every byte is on disk, or,
// where that cannot be, to a copy elsewhere before the file is overwritten.
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>

namespace fernwerk {

struct DateiErsetzen {
    enum class Ergebnis {
        Gleich,          // the file already held these bytes and was not touched
        Ersetzt,         // the file now holds them
        NichtErstellt,   // no file could be made or opened for them; the old one is unchanged
        NichtGeschrieben // a write or the replacement failed (disk full, I/O error)
    };
    Ergebnis ergebnis = Ergebnis::Gleich;
    QString fehlerText; // the system's words for the cause, when the save failed

    bool gelungen() const { return ergebnis == Ergebnis::Gleich || ergebnis == Ergebnis::Ersetzt; }
};

// How the bytes go into a file that is written in place; a test replaces it to stop the write
// part-way, as a crash would. Returns the count of bytes written, or -1.
using AnOrtSchreiben = std::function<qint64(QFileDevice& datei, const QByteArray& daten)>;

// Compares first, with the file closed again before anything is written, so that no reader holds
// the file while it is replaced (Windows refuses that) and an unchanged file keeps its inode and
// modification time. A changed file is replaced through a temporary file only after every byte
// has been written, flushed and synced; a short write (disk full, quota, I/O error) leaves the old
// file as it was. In a folder where no temporary file can be made, an existing writable file is
// written in place: overwritten from the start and then cut to the new length, never emptied
// first. With a path for a copy, that write begins only once the copy holds every new byte on
// disk, and the copy is removed once the file does: a write that stops part-way, for whatever
// reason, leaves the copy to load instead of the torn file. Where no copy can be kept, the file
// is not written in place. Any earlier copy is removed once the file holds the bytes.
DateiErsetzen DateiInhaltErsetzen(const QString& pfad, const QByteArray& daten,
                                  const QString& zwischenkopie = {},
                                  const AnOrtSchreiben& anOrtSchreiben = {});

} // namespace fernwerk
