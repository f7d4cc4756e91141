#include "automation/Rotation.h"

#include <algorithm>

namespace fernwerk {

int32_t FindeNachstenSlot(const std::array<bool, SlotAnzahl>& aktiv, int32_t& aktivesWhatsapp) {
    if (std::none_of(aktiv.begin(), aktiv.end(), [](bool a) { return a; }))
        return 0;
    // Counting on from a value outside 1 to 6 reaches slot 1 first, so such a value simply
    // restarts the round at 1 (and cannot overflow).
    int32_t slot = aktivesWhatsapp;
    do {
        slot = (slot >= 1 && slot < SlotAnzahl) ? slot + 1 : 1;
    } while (!aktiv[static_cast<size_t>(slot - 1)]);
    aktivesWhatsapp = slot;
    return slot;
}

} // namespace fernwerk
