// Chooses the WhatsApp slot for the next call: the active slots take turns, from 6 on to 1.
#pragma once

#include <array>
#include <cstdint>

namespace fernwerk {

// aktiv[n - 1] is slot n's "Aktiv" box; aktivesWhatsapp is the slot used last (0 before the first
// call). Returns the chosen slot 1 to 6 and stores it in aktivesWhatsapp, or returns 0 and leaves
// aktivesWhatsapp as it was when no slot is active.
int32_t FindeNachstenSlot(const std::array<bool, 6>& aktiv, int32_t& aktivesWhatsapp);

} // namespace fernwerk
