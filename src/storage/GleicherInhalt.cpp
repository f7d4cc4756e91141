#include "storage/GleicherInhalt.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace fernwerk {

bool GleicherInhalt(const QString& pfad, const QByteArray& daten) {
    const QFileInfo info(pfad);
    if (!info.isFile() || info.size() != daten.size())
        return false;
    // Piece by piece, so that comparing a large file costs no second copy of it in memory.
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly))
        return false;
    constexpr qsizetype stueck = 1 << 20;
    QByteArray puffer(stueck, Qt::Uninitialized);
    for (qsizetype pos = 0; pos < daten.size(); pos += stueck) {
        const qsizetype laenge = std::min(stueck, daten.size() - pos);
        if (datei.read(puffer.data(), laenge) != laenge ||
            QByteArrayView(puffer.constData(), laenge) != QByteArrayView(daten).sliced(pos, laenge))
            return false;
    }
    return true;
}

} // namespace fernwerk
