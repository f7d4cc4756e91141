// Putting new bytes into a file so that a failed save never costs the old content: the bytes go
// to a temporary file beside it, which replaces the file only once every byte is on disk.
#pragma once

#include <QByteArray>
#include <QString>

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

// Compares first, with the file closed again before anything is written, so that no reader holds
// the file while it is replaced (Windows refuses that) and an unchanged file keeps its inode and
// modification time. A changed file is replaced through a temporary file only after every byte
// has been written, flushed and synced; a short write (disk full, quota, I/O error) leaves the old
// file as it was. In a folder where no temporary file can be made, an existing writable file is
// written in place: overwritten from the start and then cut to the new length, never emptied
// first; a write that fails there leaves a file that is partly new.
DateiErsetzen DateiInhaltErsetzen(const QString& pfad, const QByteArray& daten);

} // namespace fernwerk
