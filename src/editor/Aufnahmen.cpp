/*
 * Runs a click recording from the new row to its stored application, and keeps the stop key and
 * the window's display in step with it. Counters, not flags, track what is running, so recordings
 * may nest.
 */
#include "editor/Aufnahmen.h"

#include "editor/Schrittzeilen.h"

#include <algorithm>

namespace fernwerk {

Aufnahmen::Aufnahmen(Stoptaste stoptaste, Anzeige anzeige)
    : stoptaste_(std::move(stoptaste)), anzeige_(std::move(anzeige)) {}

void Aufnahmen::klickAufnehmen(const SchrittTabelle& tabelle, KlickAnwendungen& klickAnwendungen,
                               KlickAufnahmeUmgebung umgebung) {
    const ZeilenHandle zeile = KlickZeileAnhaengen(tabelle);
    ohnePunkt_.push_back(zeile);
    anzeige_.laeuftSetzen(true);
    // Only the outermost recording takes the stop key.
    if (++tiefe_ == 1)
        gehalten_ = stoptaste_.halten();
    int& imSlot = imSlot_[static_cast<size_t>(tabelle.slot - 1)];
    anzeige_.knopf(tabelle.slot, ++imSlot > 0);
    umgebung.punktGefunden = [&] { std::erase(ohnePunkt_, zeile); };
    const std::optional<AufgenommenerPunkt> aufgenommen = KlickAufnehmen(umgebung, zeile, tabelle);
    // Also covers a recording that ended without punktGefunden being called.
    std::erase(ohnePunkt_, zeile);
    // The row may be gone by now; then there is nothing to store or delete.
    if (zeile.isValid()) {
        if (aufgenommen)
            KlickAnwendungMerken(klickAnwendungen, tabelle.slot, *aufgenommen);
        else
            tabelle.tabelle->loeschen(zeile);
    }
    anzeige_.knopf(tabelle.slot, --imSlot > 0);
    if (--tiefe_ == 0) {
        anzeige_.laeuftSetzen(false);
        // Gives the key back only if halten reported success, and clears the flag for the next
        // recording.
        if (std::exchange(gehalten_, false))
            stoptaste_.freigeben();
    }
}

} // namespace fernwerk
