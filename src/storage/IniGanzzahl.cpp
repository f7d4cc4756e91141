/*
 * Turns a stored text into a number in one pass without ever throwing: IniGanzzahl takes off the
 * spaces and one sign, chooses the base from the prefix and hands the remaining characters, with
 * the sign as a flag, to hexWert or dezimalWert. Both refuse an empty run of digits, so a lone
 * sign or a bare "$" gives no value.
 */
#include "storage/IniGanzzahl.h"

namespace fernwerk {

namespace {

int hexZiffer(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

std::optional<int32_t> hexWert(QStringView ziffern, bool negativ) {
    // Eight digits fill the 32 bits exactly; a ninth would shift the first one out unnoticed.
    if (ziffern.isEmpty() || ziffern.size() > 8)
        return std::nullopt;
    uint32_t muster = 0;
    for (QChar c : ziffern) {
        const int z = hexZiffer(c);
        if (z < 0)
            return std::nullopt;
        muster = (muster << 4) | uint32_t(z);
    }
    // Negated while unsigned, where wrap-around is defined: 0x80000000 stays 0x80000000, which as
    // a signed negation would overflow.
    if (negativ)
        muster = 0u - muster;
    return static_cast<int32_t>(muster);
}

std::optional<int32_t> dezimalWert(QStringView ziffern, bool negativ) {
    if (ziffern.isEmpty())
        return std::nullopt;
    // The negative side reaches one further: "-2147483648" passes, "2147483648" does not.
    const int64_t grenze = negativ ? -int64_t(INT32_MIN) : int64_t(INT32_MAX);
    int64_t betrag = 0;
    for (QChar c : ziffern) {
        const char16_t u = c.unicode();
        if (u < u'0' || u > u'9')
            return std::nullopt;
        betrag = betrag * 10 + (u - u'0');
        // Checked after every digit, so betrag is at most 2147483648 before the next
        // multiplication and a text of any length cannot overflow the 64 bits.
        if (betrag > grenze)
            return std::nullopt;
    }
    return static_cast<int32_t>(negativ ? -betrag : betrag);
}

} // namespace

std::optional<int32_t> IniGanzzahl(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negativ = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negativ = text[i] == u'-';
        ++i;
    }
    const QStringView rest = text.mid(i);
    if (rest.startsWith(u'$') || rest.startsWith(u'x') || rest.startsWith(u'X'))
        return hexWert(rest.mid(1), negativ);
    // A bare "0x" is too short for this branch and fails in dezimalWert at the 'x'.
    if (rest.size() >= 3 && rest[0] == u'0' && (rest[1] == u'x' || rest[1] == u'X'))
        return hexWert(rest.mid(2), negativ);
    return dezimalWert(rest, negativ);
}

} // namespace fernwerk
