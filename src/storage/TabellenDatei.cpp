// The file operations of the table format and its errors.
#include "storage/TabellenDatei.h"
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
// as it would be on Windows.
void SaveToFile(const Tabelle& tabelle, const QString& pfad) {
    QSaveFile datei(pfad);
    datei.setDirectWriteFallback(true);
    if (!datei.open(QIODevice::WriteOnly))
        throw TabellenDateiFehler(QStringLiteral("Datei \"%1\" kann nicht erstellt werden. %2")
                                      .arg(vollerPfad(pfad), datei.errorString()));
    SaveToStream(tabelle, datei);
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
