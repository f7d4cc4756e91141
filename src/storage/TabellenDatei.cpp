// The file operations of the table format and its errors.
#include "storage/TabellenDatei.h"
#include "storage/DateiErsetzen.h"
#include "storage/TabellenDateiMeldungen.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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

// The whole content is made in memory first and compared with the file before anything is
// opened for writing: an unchanged file is left alone, and no reader is open while the file is
// replaced. See DateiInhaltErsetzen for what a failed save leaves behind.
void SaveToFile(const Tabelle& tabelle, const QString& pfad) {
    QBuffer puffer;
    puffer.open(QIODevice::ReadWrite);
    SaveToStream(tabelle, puffer);
    const DateiErsetzen ergebnis = DateiInhaltErsetzen(pfad, puffer.data());
    if (ergebnis.ergebnis == DateiErsetzen::Ergebnis::NichtErstellt)
        throw TabellenDateiFehler(QStringLiteral("Datei \"%1\" kann nicht erstellt werden. %2")
                                      .arg(vollerPfad(pfad), ergebnis.fehlerText));
    if (!ergebnis.gelungen())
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
