// Chooses the WhatsApp slot for the next call: the active slots take turns, from the last on to 1.
#pragma once

#include "model/SlotAnzahl.h"

#include <array>
#include <cstdint>

namespace fernwerk {

// aktiv[n - 1] is slot n's "Aktiv" box; aktivesWhatsapp is the slot used last (0 before the first
// call). Returns the chosen slot 1 to SlotAnzahl and stores it in aktivesWhatsapp, or returns 0 and
// leaves aktivesWhatsapp as it was when no slot is active.
int32_t FindeNachstenSlot(const std::array<bool, SlotAnzahl>& aktiv, int32_t& aktivesWhatsapp);

} // namespace fernwerk
