// Recording a click position: the row follows the pointer until the recording stops, and the
// window under the last point (its application, kind and title) is remembered for the replay's
// check.
#pragma once

#include "model/KlickAnwendungen.h"
#include "model/SchrittTabelle.h"
#include "platform/Desktop.h"

#include <functional>
#include <optional>

namespace fernwerk {

struct AufgenommenerPunkt {
    Punkt punkt;
    FensterInfo unter; // the window on top there
    std::optional<Punkt> versatz =
        std::nullopt; // the point inside that window's client area, where known
};

struct KlickAufnahmeUmgebung {
    Desktop& desktop;
    // Fernwerk's own windows: points on them are not recorded.
    std::function<bool(const FensterInfo&)> eigenesFenster;
    // False once the recording has been stopped (stop key, another application activated).
    std::function<bool()> laeuft;
    // Called whenever the row has got a point, before events are handled again.
    std::function<void()> punktGefunden;
};

// Writes each point outside Fernwerk's windows into the row's X and Y until the recording stops
// or the row is deleted; returns the last such point, none when the pointer never left them, with
// its place inside its window read once at the end.
// Each pass ends with the message pump in which a stop arrives, so the row keeps the position read
// just before it. A short sleep between passes spares a processor core.
std::optional<AufgenommenerPunkt> KlickAufnehmen(const KlickAufnahmeUmgebung& umgebung,
                                                 const ZeilenHandle& zeile,
                                                 const SchrittTabelle& tabelle);

// A point on no application's window (the bare desktop) has nothing to remember; an entry left
// from an earlier recording of the same point would no longer be true.
void KlickAnwendungMerken(KlickAnwendungen& anwendungen, int slot,
                          const AufgenommenerPunkt& aufgenommen);

} // namespace fernwerk
