// Virtual keys as keysyms: on GNOME Wayland the program types by keysym, so that a digit comes
// out as that digit on every layout and the compositor adds the level's modifier itself.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

namespace fernwerk::gnome {

// The keysym of a character: Latin-1 by its code, anything else in the Unicode keysym range.
std::optional<uint32_t> KeysymVonZeichen(char32_t c);

// Hands out virtual keys for characters and answers which keysym a virtual key types.
class Tastenzuordnung {
public:
    // Low byte: the virtual key, 0x100: Shift with it (capital letters, as on Windows); -1 where
    // no keysym types the character.
    int16_t virtuelleTaste(char16_t c);
    // 0 for a virtual key that types nothing.
    uint32_t keysym(uint8_t vk) const;

private:
    std::map<uint8_t, uint32_t> vergeben_; // keys without a Windows virtual key of their own
};

} // namespace fernwerk::gnome
