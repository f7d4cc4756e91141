/*
 * Each adding function appends a row to the slot's table first and then fills cells through the
 * handle of that new row. Which cells a step uses depends on its command in the befehl column.
 */
#include "editor/Schrittzeilen.h"

#include "model/Zellen.h"

namespace fernwerk {

ZeilenHandle KlickZeileAnhaengen(const SchrittTabelle& t) {
    const ZeilenHandle zeile = t.tabelle->anhaengen();
    ZelleSetzen(zeile, t.befehl, QStringLiteral("Click"));
    return zeile;
}

void PasteZeileAnhaengen(const SchrittTabelle& t) {
    ZelleSetzen(t.tabelle->anhaengen(), t.befehl, QStringLiteral("Paste"));
}

void TasteZeileAnhaengen(const SchrittTabelle& t, Taste taste) {
    const ZeilenHandle zeile = t.tabelle->anhaengen();
    ZelleSetzen(zeile, t.befehl, QStringLiteral("Taste"));
    // For this command the X column carries a word, not a coordinate.
    ZelleSetzen(zeile, t.x, TastenName(taste));
}

void WartenZeileAnhaengen(const SchrittTabelle& t) {
    const ZeilenHandle zeile = t.tabelle->anhaengen();
    ZelleSetzen(zeile, t.befehl, QStringLiteral("Warten"));
    ZelleSetzen(zeile, t.x, QStringLiteral("500"));
}

void SchrittZeileLoeschen(const SchrittTabelle& t, const ZeilenHandle& zeile) {
    if (zeile.isValid())
        t.tabelle->loeschen(zeile);
}

} // namespace fernwerk
