/*
 * Polls the pointer while a click recording runs, copying each position outside the program's own
 * windows into the table row, then files the window found at the last one under its slot and
 * point. The first function's result, if there is one, is the second's input.
 */
#include "editor/KlickAufnahme.h"

#include "model/Zellen.h"

namespace fernwerk {

std::optional<AufgenommenerPunkt> KlickAufnehmen(const KlickAufnahmeUmgebung& u,
                                                 const ZeilenHandle& zeile,
                                                 const SchrittTabelle& tabelle) {
    std::optional<AufgenommenerPunkt> aufgenommen;
    for (;;) {
        const Punkt p = u.desktop.pointer();
        const FensterInfo unter = u.desktop.windowAt(p);
        if (!u.eigenesFenster(unter)) {
            ZelleSetzen(zeile, tabelle.x, QString::number(p.x));
            ZelleSetzen(zeile, tabelle.y, QString::number(p.y));
            aufgenommen = AufgenommenerPunkt{p, unter};
            u.punktGefunden();
        }
        u.desktop.processEvents();
        // A deleted row ends its own recording: there is nothing left to write to.
        if (!u.laeuft() || !zeile.isValid())
            break;
        u.desktop.sleep(1);
    }
    // The offset needs a client area that contains the point: with one starting at 100,200 the
    // point 130,250 gives 30,50. A click on a title bar leaves versatz empty.
    if (aufgenommen && aufgenommen->unter.fenster != 0 && !aufgenommen->unter.anwendung.isEmpty())
        if (const auto lage = u.desktop.placement(aufgenommen->unter.fenster);
            lage && lage->innen.enthaelt(aufgenommen->punkt))
            aufgenommen->versatz =
                Punkt{aufgenommen->punkt.x - lage->innen.x, aufgenommen->punkt.y - lage->innen.y};
    return aufgenommen;
}

void KlickAnwendungMerken(KlickAnwendungen& anwendungen, int slot,
                          const AufgenommenerPunkt& aufgenommen) {
    // Slot and point together are the key, so recording the same point again in one slot replaces
    // its entry.
    const KlickPunkt punkt{slot, aufgenommen.punkt.x, aufgenommen.punkt.y};
    if (aufgenommen.unter.anwendung.isEmpty())
        anwendungen.erase(punkt);
    else
        anwendungen[punkt] = KlickAnwendungVon(aufgenommen.unter, aufgenommen.versatz);
}

} // namespace fernwerk
