// The ports the port field offers and the port a stored field value stands for. Port 0 would let
// the system pick a port nobody sends to, and values beyond 16 bits are no port at all.
#pragma once

#include <cstdint>

namespace fernwerk {

constexpr int32_t KleinsterPort = 1;
constexpr int32_t GroessterPort = 65535;
// What the field holds when the settings file stores no usable value.
constexpr int32_t PortOhneEinstellung = 100;

constexpr bool PortImBereich(int64_t wert) {
    return wert >= KleinsterPort && wert <= GroessterPort;
}

} // namespace fernwerk
