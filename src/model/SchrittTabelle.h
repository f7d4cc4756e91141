// A slot's step table as the replay and the step editor address it: the table and its three
// columns (command, X, Y), and the slot it belongs to.
#pragma once

#include "model/SlotAnzahl.h"
#include "model/Tabelle.h"

namespace fernwerk {

struct SchrittTabelle {
    int slot = 0; // 1 to SlotAnzahl
    Tabelle* tabelle = nullptr;
    Spalte befehl, x, y;
};

} // namespace fernwerk
