#include "storage/Zwischenkopie.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace fernwerk {

// The folder's path would be too long for a socket name, so it is hashed.
QString OrdnerKennung(const QString& ordner) {
    const QByteArray pfad = QDir(ordner).canonicalPath().toUtf8();
    return QStringLiteral("Fernwerk-") +
           QString::fromLatin1(
               QCryptographicHash::hash(pfad, QCryptographicHash::Sha256).toHex().left(32));
}

QString ZwischenkopiePfad(const QString& pfad) {
    const QFileInfo datei(pfad);
    return QDir::temp().filePath(OrdnerKennung(datei.absolutePath()) + u'-' + datei.fileName());
}

bool EigeneZwischenkopie(const QString& kopie) {
    const QFileInfo info(kopie);
    if (info.isSymLink() || !info.isFile())
        return false;
#if defined(Q_OS_UNIX)
    return info.ownerId() == ::geteuid();
#else
    return true; // the temporary folder is the user's own
#endif
}

} // namespace fernwerk
