// The file operations of the table format and its errors.
#include "storage/TabellenDatei.h"
#include "storage/GleicherInhalt.h"
#include "storage/TabellenDateiMeldungen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace fernwerk {

TabellenDateiFehler::TabellenDateiFehler(const QString& meldung)
    : std::runtime_error(meldung.toStdString()) {}

void StreamLesefehler() {
    throw TabellenDateiFehler(QStringLiteral("Stream-Lesefehler"));
}
void StreamSchreibfehler() {
    throw TabellenDateiFehler(QStringLiteral("Stream-Schreibfehler"));
}
void UngueltigesStreamFormat() {
    throw TabellenDateiFehler(QStringLiteral("Invalid stream format"));
}

namespace {
QString vollerPfad(const QString& pfad) {
    return QDir::toNativeSeparators(QFileInfo(pfad).absoluteFilePath());
}
} // namespace

// The new content goes to a temporary file beside the old one and replaces it only when it is
// complete and on disk, so a failed or interrupted save leaves the previous file as it was. A
// folder that is read-only while the file is writable gets the file written in place instead,
// as it would be on Windows. When the content turns out to be the file's own, the temporary file
// is dropped and the file left alone; the comparison starts after the file is opened for saving,
// so that a file written in place, emptied by that, never compares equal.
void SaveToFile(const Tabelle& tabelle, const QString& pfad) {
    QSaveFile datei(pfad);
    datei.setDirectWriteFallback(true);
    if (!datei.open(QIODevice::WriteOnly))
        throw TabellenDateiFehler(QStringLiteral("Datei \"%1\" kann nicht erstellt werden. %2")
                                      .arg(vollerPfad(pfad), datei.errorString()));
    InhaltsVergleich vergleich(pfad, datei);
    SaveToStream(tabelle, vergleich);
    if (vergleich.gleich())
        return;
    if (!datei.commit())
        StreamSchreibfehler();
}

void LoadFromFile(Tabelle& tabelle, const QString& pfad) {
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly))
        throw TabellenDateiFehler(QStringLiteral("Datei %1 kann nicht geöffnet werden. %2")
                                      .arg(vollerPfad(pfad), datei.errorString()));
    LoadFromStream(tabelle, datei);
}

} // namespace fernwerk
