#include "storage/DateiErsetzen.h"

#include "storage/GleicherInhalt.h"
#include "storage/Zwischenkopie.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#endif

namespace fernwerk {

namespace {

// Buffered bytes reach the file only at the flush, and a file system that allocates late reports
// a full disk only at the sync; both are checked here because the replacement would not.
bool allesAufDisk(QFileDevice& datei) {
    if (!datei.flush() || datei.error() != QFileDevice::NoError)
        return false;
#if defined(Q_OS_UNIX)
    return ::fsync(datei.handle()) == 0;
#elif defined(Q_OS_WIN)
    return ::_commit(datei.handle()) == 0;
#else
    return true;
#endif
}

bool ganzGeschrieben(QFileDevice& datei, const QByteArray& daten) {
    return datei.write(daten) == daten.size() && allesAufDisk(datei);
}

// The copy is made like a file in a writable folder: complete on disk, or not there at all.
bool kopieSchreiben(const QString& zwischenkopie, const QByteArray& daten, QString& warum) {
    QSaveFile kopie(zwischenkopie);
    if (kopie.open(QIODevice::WriteOnly) && ganzGeschrieben(kopie, daten) && kopie.commit())
        return true;
    warum = QStringLiteral("Keine Zwischenkopie %1: %2")
                .arg(QDir::toNativeSeparators(zwischenkopie), kopie.errorString());
    return false;
}

DateiErsetzen anOrtUndStelle(const QString& pfad, const QByteArray& daten,
                             const QString& warumKeinErsatz, const QString& zwischenkopie,
                             const AnOrtSchreiben& schreiben) {
    // Unbuffered: what the write step has handed over is in the file, also when it stops there.
    QFile datei(pfad);
    if (!QFileInfo(pfad).isFile() || !datei.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return {DateiErsetzen::Ergebnis::NichtErstellt, warumKeinErsatz};
    QString warumKeineKopie;
    if (!zwischenkopie.isEmpty() && !kopieSchreiben(zwischenkopie, daten, warumKeineKopie))
        return {DateiErsetzen::Ergebnis::NichtErstellt, warumKeinErsatz + u' ' + warumKeineKopie};
    const qint64 geschrieben = schreiben ? schreiben(datei, daten) : datei.write(daten);
    if (geschrieben != daten.size() || !allesAufDisk(datei) || !datei.resize(daten.size()) ||
        !allesAufDisk(datei))
        return {DateiErsetzen::Ergebnis::NichtGeschrieben, datei.errorString()};
    if (!zwischenkopie.isEmpty())
        QFile::remove(zwischenkopie);
    return {DateiErsetzen::Ergebnis::Ersetzt, {}};
}

} // namespace

DateiErsetzen DateiInhaltErsetzen(const QString& pfad, const QByteArray& daten,
                                  const QString& zwischenkopie,
                                  const AnOrtSchreiben& anOrtSchreiben) {
    // A copy left by a write that stopped describes the file no longer once it holds the bytes.
    const auto ohneKopie = [&zwischenkopie](DateiErsetzen ergebnis) {
        if (!zwischenkopie.isEmpty() && EigeneZwischenkopie(zwischenkopie))
            QFile::remove(zwischenkopie);
        return ergebnis;
    };
    if (GleicherInhalt(pfad, daten))
        return ohneKopie({DateiErsetzen::Ergebnis::Gleich, {}});
    QSaveFile datei(pfad);
    if (!datei.open(QIODevice::WriteOnly)) {
        // No temporary file beside it, in a folder that is read-only while the file is writable:
        // written in place, as the profile functions on Windows would.
        return anOrtUndStelle(pfad, daten, datei.errorString(), zwischenkopie, anOrtSchreiben);
    }
    if (!ganzGeschrieben(datei, daten)) {
        const QString warum = datei.errorString();
        datei.cancelWriting();
        return {DateiErsetzen::Ergebnis::NichtGeschrieben, warum};
    }
    if (!datei.commit())
        return {DateiErsetzen::Ergebnis::NichtGeschrieben, datei.errorString()};
    return ohneKopie({DateiErsetzen::Ergebnis::Ersetzt, {}});
}

} // namespace fernwerk
