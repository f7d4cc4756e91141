/*
 * Turns characters and named keys into the 32-bit keysyms that the keyboard calls to mutter take.
 * Both functions are pure lookups without shared state; a character that cannot be typed gives an
 * empty optional.
 */
#include "platform/gnome/Keysyms.h"

namespace fernwerk::gnome {

std::optional<uint32_t> KeysymVonZeichen(char32_t c) {
    // The range checks come first, so neither return below can yield a keysym for a control code,
    // a lone surrogate or a value past the end of Unicode.
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || (c >= 0xD800 && c <= 0xDFFF) ||
        c > 0x10FFFF)
        return std::nullopt;
    if (c < 0x100)
        return static_cast<uint32_t>(c);
    // The euro sign U+20AC becomes 0x010020AC.
    return 0x01000000u | static_cast<uint32_t>(c);
}

uint32_t KeysymVonTaste(Taste taste) {
    switch (taste) {
    case Taste::Return:
        return 0xff0d;
    case Taste::Tab:
        return 0xff09;
    case Taste::Escape:
        return 0xff1b;
    case Taste::BackSpace:
        return 0xff08;
    case Taste::Delete:
        return 0xffff;
    case Taste::Left:
        return 0xff51;
    case Taste::Right:
        return 0xff53;
    case Taste::Up:
        return 0xff52;
    case Taste::Down:
        return 0xff54;
    case Taste::Home:
        return 0xff50;
    case Taste::End:
        return 0xff57;
    case Taste::PageUp:
        return 0xff55;
    case Taste::PageDown:
        return 0xff56;
    // The shared return needs F1 to F12 to be consecutive in the enum: F5 lies 4 past F1, so it
    // gives 0xffc2.
    case Taste::F1:
    case Taste::F2:
    case Taste::F3:
    case Taste::F4:
    case Taste::F5:
    case Taste::F6:
    case Taste::F7:
    case Taste::F8:
    case Taste::F9:
    case Taste::F10:
    case Taste::F11:
    case Taste::F12:
        // F1 is 0xffbe, the others follow it in order.
        return 0xffbeu + static_cast<uint32_t>(taste) - static_cast<uint32_t>(Taste::F1);
    }
    return 0;
}

} // namespace fernwerk::gnome
