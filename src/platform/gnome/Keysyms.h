// Characters and named keys as keysyms: on GNOME Wayland the program types by keysym, so that a
// digit comes out as that digit on every layout and the compositor adds the level's modifier
// itself.
#pragma once

#include "model/Taste.h"

#include <cstdint>
#include <optional>

namespace fernwerk::gnome {

// The left Shift key, held around a capital letter's own key.
constexpr uint32_t ShiftL = 0xffe1;

// The keysym of a character: Latin-1 by its code, anything else in the Unicode keysym range;
// nothing for a control character or half a surrogate pair.
std::optional<uint32_t> KeysymVonZeichen(char32_t c);

// The keysym of a named key: the key of that name on every layout.
uint32_t KeysymVonTaste(Taste taste);

} // namespace fernwerk::gnome
