// The file operations of the table format and its errors.
#include "storage/TabellenDatei.h"
#include "storage/DateiErsetzen.h"
#include "storage/GleicherInhalt.h"
#include "storage/TabellenDateiMeldungen.h"
#include "storage/Zwischenkopie.h"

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
void SaveToFile(const Tabelle& tabelle, const QString& pfad, const AnOrtSchreiben& anOrtSchreiben) {
    QBuffer puffer;
    puffer.open(QIODevice::ReadWrite);
    SaveToStream(tabelle, puffer);
    const DateiErsetzen ergebnis =
        DateiInhaltErsetzen(pfad, puffer.data(), ZwischenkopiePfad(pfad), anOrtSchreiben);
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

// A copy that is there means that a write in place began and may not have ended. The file may
// then hold new bytes over old ones, which can even read as a table of the right length that is
// neither the old one nor the new one; the copy holds the whole new table and is taken instead.
// A copy that the file already matches is done with. A copy that does not load (not this
// program's) says nothing about the file.
bool TabelleLaden(Tabelle& tabelle, const QString& pfad) {
    const QString kopie = ZwischenkopiePfad(pfad);
    if (EigeneZwischenkopie(kopie)) {
        QFile datei(kopie);
        const QByteArray inhalt = datei.open(QIODevice::ReadOnly) ? datei.readAll() : QByteArray();
        datei.close();
        if (GleicherInhalt(pfad, inhalt)) {
            QFile::remove(kopie);
        } else {
            Tabelle ausKopie(tabelle.name(), tabelle.spaltenNamen(), tabelle.spaltenNamen());
            QBuffer puffer;
            puffer.setData(inhalt);
            puffer.open(QIODevice::ReadOnly);
            try {
                LoadFromStream(ausKopie, puffer);
                tabelle.ersetzeZeilen(ausKopie.zeilen(), ausKopie.wurzel());
                return true;
            } catch (const TabellenDateiFehler&) {
            }
        }
    }
    LoadFromFile(tabelle, pfad);
    return false;
}

} // namespace fernwerk
