#include "storage/GleicherInhalt.h"

#include <QFile>
#include <QFileInfo>

namespace fernwerk {

bool GleicherInhalt(const QString& pfad, const QByteArray& daten) {
    const QFileInfo info(pfad);
    if (!info.isFile() || info.size() != daten.size())
        return false;
    QFile datei(pfad);
    return datei.open(QIODevice::ReadOnly) && datei.readAll() == daten;
}

} // namespace fernwerk
