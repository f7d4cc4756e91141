#include "storage/GleicherInhalt.h"

#include <QFileInfo>

#include <algorithm>

namespace fernwerk {

bool GleicherInhalt(const QString& pfad, const QByteArray& daten) {
    const QFileInfo info(pfad);
    if (!info.isFile() || info.size() != daten.size())
        return false;
    QFile datei(pfad);
    return datei.open(QIODevice::ReadOnly) && datei.readAll() == daten;
}

InhaltsVergleich::InhaltsVergleich(const QString& pfad, QIODevice& ziel)
    : ziel_(ziel), datei_(pfad) {
    if (QFileInfo(pfad).isFile() && datei_.open(QIODevice::ReadOnly))
        dateiGroesse_ = datei_.size();
    else
        abweichung_ = true;
    open(QIODevice::WriteOnly);
}

bool InhaltsVergleich::gleich() const {
    return !abweichung_ && ende_ == dateiGroesse_;
}

qint64 InhaltsVergleich::size() const {
    return geschrieben_ ? ende_ : dateiGroesse_;
}

// A write that differs from the file, or one that leaves a gap, settles the comparison.
qint64 InhaltsVergleich::writeData(const char* daten, qint64 laenge) {
    const qint64 position = pos();
    if (ziel_.pos() != position && !ziel_.seek(position))
        return -1;
    const qint64 weiter = ziel_.write(daten, laenge);
    if (weiter != laenge)
        return weiter < 0 ? -1 : weiter;
    geschrieben_ = true;
    if (position > ende_ || position + laenge > dateiGroesse_)
        abweichung_ = true;
    ende_ = std::max(ende_, position + laenge);
    if (!abweichung_) {
        puffer_.resize(static_cast<size_t>(laenge));
        abweichung_ = !datei_.seek(position) || datei_.read(puffer_.data(), laenge) != laenge ||
                      !std::equal(puffer_.begin(), puffer_.end(), daten);
    }
    return laenge;
}

} // namespace fernwerk
