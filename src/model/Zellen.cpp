/*
 * Reads and writes cells through a Spalte and converts their text to numbers. A Spalte without a
 * table is tolerated: writing does nothing, reading gives empty text or 0. ZelleZahl keeps unset
 * and empty apart: an unset cell is 0, an empty text makes TextZuZahl throw.
 */
#include "model/Zellen.h"

#include <limits>

namespace fernwerk {

void ZelleSetzen(const ZeilenHandle& zeile, Spalte spalte, const QString& text) {
    if (spalte.tabelle)
        spalte.tabelle->setzeZelle(zeile, spalte.index, text);
}

QString ZelleText(const ZeilenHandle& zeile, Spalte spalte) {
    if (!spalte.tabelle)
        return {};
    return spalte.tabelle->zelle(zeile, spalte.index).value_or(QString());
}

int32_t ZelleZahl(const ZeilenHandle& zeile, Spalte spalte) {
    if (!spalte.tabelle)
        return 0;
    const Zelle z = spalte.tabelle->zelle(zeile, spalte.index);
    if (!z)
        return 0;
    return TextZuZahl(*z);
}

ZeilenHandle ZeileSuchen(const Tabelle& tabelle, int spalte, const QString& text) {
    // A miss yields position -1, which zeile turns into an invalid handle.
    return tabelle.zeile(tabelle.erstePosition(spalte, text));
}

int32_t TextZuZahl(const QString& text) {
    auto fehler = [&] {
        return KonvertierungsFehler(
            QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text).toStdString());
    };
    qsizetype i = 0;
    bool negativ = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negativ = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        throw fehler();
    int64_t wert = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            throw fehler();
        wert = wert * 10 + (c - u'0');
        // Checked after each digit, so a long digit string cannot overflow the 64-bit value. The
        // bound is one above the maximum to let 2147483648 through for "-2147483648"; without the
        // minus the range check below rejects it.
        if (wert > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            throw fehler();
    }
    if (negativ)
        wert = -wert;
    if (wert < std::numeric_limits<int32_t>::min() || wert > std::numeric_limits<int32_t>::max())
        throw fehler();
    return static_cast<int32_t>(wert);
}

} // namespace fernwerk
