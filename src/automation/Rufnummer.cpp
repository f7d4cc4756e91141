#include "automation/Rufnummer.h"

namespace fernwerk {

QString NurZiffern(const QString& text) {
    QString ziffern;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            ziffern.append(c);
    return ziffern;
}

std::optional<QString> RufnummerNormalisieren(const QString& feld, bool voranstellen,
                                              const QString& prefix) {
    QString nummer = NurZiffern(feld);
    if (nummer.isEmpty())
        return std::nullopt;
    // Only one zero of "00": the trunk-zero rule below then deals with the second one.
    if (nummer.startsWith(QLatin1String("00")))
        nummer.remove(0, 1);
    if (nummer.startsWith(u'0')) {
        nummer.remove(0, 1);
        nummer.prepend(voranstellen ? prefix : QStringLiteral("0"));
    }
    return nummer;
}

} // namespace fernwerk
