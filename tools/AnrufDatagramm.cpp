/*
 * Checks a caller number and sets it into a fixed line of "#"-separated fields as the seventh. A
 * number is either refused by exception or carried whole; nothing is trimmed or normalised.
 */
#include "AnrufDatagramm.h"

namespace fernwerk {

namespace {

bool brauchtAnfuehrungszeichen(const QString& nummer) {
    for (QChar c : nummer)
        if (c.unicode() <= 0x20 || c == u'#' || c == u'"')
            return true;
    return false;
}

} // namespace

QByteArray AnrufDatagramm(const QString& nummer) {
    for (QChar c : nummer) {
        if (c.unicode() == 0)
            throw UngueltigeRufnummer("The number must not contain a NUL character.");
        if (c.unicode() > 0x7F)
            throw UngueltigeRufnummer("The number may contain US-ASCII characters only.");
    }
    QString feld = nummer;
    if (brauchtAnfuehrungszeichen(nummer)) {
        // Inner quotes are doubled before the outer pair goes on, or that pair would be doubled
        // too: 12"3 becomes "12""3".
        feld.replace(u'"', QStringLiteral("\"\""));
        feld = u'"' + feld + u'"';
    }
    // Sender, event, connection, line, called party, caller's name, caller's number.
    const QString zeile =
        QStringLiteral("fernwerk-anruf#RING#0#SIP0#Intern#Testanruf#") + feld + QStringLiteral("#");
    return zeile.toLatin1();
}

} // namespace fernwerk
