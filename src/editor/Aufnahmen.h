// The click recordings that run at one time: a Click button pressed during a recording starts
// another inside it. Which rows have no point yet, how many run in each slot, and when the stop
// key is held.
#pragma once

#include "editor/KlickAufnahme.h"
#include "model/KlickAnwendungen.h"
#include "model/SchrittTabelle.h"
#include "model/SlotAnzahl.h"

#include <array>
#include <functional>
#include <vector>

namespace fernwerk {

class Aufnahmen {
public:
    // The stop key: `halten` answers whether it is now held (where the desktop takes a held key
    // from every other application, it is held only while a recording runs).
    struct Stoptaste {
        std::function<bool()> halten;
        std::function<void()> freigeben;
    };
    // What the window shows and keeps: the slot's Click button pressed while any of its
    // recordings runs; the flag that stops them, set while any runs.
    struct Anzeige {
        std::function<void(int slot, bool gedrueckt)> knopf;
        std::function<void(bool)> laeuftSetzen;
    };

    Aufnahmen(Stoptaste stoptaste, Anzeige anzeige);

    // Records one click into a new row of the table until the recording stops. The row keeps the
    // last point outside the window, and the application on top there is remembered for it; a
    // recording that never left the window leaves no row behind. The environment's
    // `punktGefunden` is replaced: the row counts as without a point until it has one.
    void klickAufnehmen(const SchrittTabelle& tabelle, KlickAnwendungen& klickAnwendungen,
                        KlickAufnahmeUmgebung umgebung);

    // Rows of running recordings that have no point yet: saved, they would click at a point
    // nobody chose.
    const std::vector<ZeilenHandle>& zeilenOhnePunkt() const { return ohnePunkt_; }

private:
    Stoptaste stoptaste_;
    Anzeige anzeige_;
    int tiefe_ = 0;
    bool gehalten_ = false;
    std::vector<ZeilenHandle> ohnePunkt_;
    std::array<int, SlotAnzahl> imSlot_{};
};

} // namespace fernwerk
