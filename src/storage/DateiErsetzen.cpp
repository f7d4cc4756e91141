#include "storage/DateiErsetzen.h"

#include "storage/GleicherInhalt.h"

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

DateiErsetzen anOrtUndStelle(const QString& pfad, const QByteArray& daten,
                             const QString& warumKeinErsatz) {
    QFile datei(pfad);
    if (!QFileInfo(pfad).isFile() || !datei.open(QIODevice::ReadWrite))
        return {DateiErsetzen::Ergebnis::NichtErstellt, warumKeinErsatz};
    if (!ganzGeschrieben(datei, daten) || !datei.resize(daten.size()))
        return {DateiErsetzen::Ergebnis::NichtGeschrieben, datei.errorString()};
    return {DateiErsetzen::Ergebnis::Ersetzt, {}};
}

} // namespace

DateiErsetzen DateiInhaltErsetzen(const QString& pfad, const QByteArray& daten) {
    if (GleicherInhalt(pfad, daten))
        return {DateiErsetzen::Ergebnis::Gleich, {}};
    QSaveFile datei(pfad);
    if (!datei.open(QIODevice::WriteOnly)) {
        // No temporary file beside it, in a folder that is read-only while the file is writable:
        // written in place, as the profile functions on Windows would.
        return anOrtUndStelle(pfad, daten, datei.errorString());
    }
    if (!ganzGeschrieben(datei, daten)) {
        const QString warum = datei.errorString();
        datei.cancelWriting();
        return {DateiErsetzen::Ergebnis::NichtGeschrieben, warum};
    }
    if (!datei.commit())
        return {DateiErsetzen::Ergebnis::NichtGeschrieben, datei.errorString()};
    return {DateiErsetzen::Ergebnis::Ersetzt, {}};
}

} // namespace fernwerk
