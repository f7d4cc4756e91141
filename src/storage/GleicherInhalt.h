// Whether a file already holds exactly the bytes a save would write. Such a save can leave the
// file as it is: the result on disk is the same, and the program does not wait for the disk to
// confirm a write that changes nothing, as it would at every start for every unchanged file.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

#include <vector>

namespace fernwerk {

// True only when the path names a regular file that can be read and holds exactly these bytes.
bool GleicherInhalt(const QString& pfad, const QByteArray& daten);

// A seekable device for a writer: every write goes on to the target device at the same
// position and is compared on the way with the file at the path. Until the first write it
// reports the file's size as its own, so a writer that puts the device's size into a header and
// patches it at the end compares equal exactly when its content equals the file's; after that
// its size is what has been written, as the target's is.
class InhaltsVergleich : public QIODevice {
public:
    InhaltsVergleich(const QString& pfad, QIODevice& ziel);

    // Everything written so far equals the file, which holds nothing more.
    bool gleich() const;

    bool isSequential() const override { return false; }
    qint64 size() const override;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* daten, qint64 laenge) override;

private:
    QIODevice& ziel_;
    QFile datei_;
    qint64 dateiGroesse_ = 0;
    qint64 ende_ = 0;
    bool geschrieben_ = false;
    bool abweichung_ = false;
    std::vector<char> puffer_;
};

} // namespace fernwerk
