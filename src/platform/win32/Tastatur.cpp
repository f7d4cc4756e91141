#include "platform/win32/Tastatur.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <iterator>

namespace fernwerk::win32 {

namespace {

// The modifiers a shift state of VkKeyScanW asks for, in the order they are pressed; Ctrl and Alt
// together are AltGr on Windows.
constexpr struct {
    int bit;
    uint8_t vk;
} Umschalttasten[] = {{0x100, VK_SHIFT}, {0x200, VK_CONTROL}, {0x400, VK_MENU}};

} // namespace

// The scan code is the key's alone: VkKeyScanW's whole result with a shift state names no key.
void Tastatur::senden(uint8_t vk, bool erweitert, bool druecken) {
    const auto scan = static_cast<uint8_t>(api_.MapVirtualKeyW(vk, MAPVK_VK_TO_VSC) & 0xFF);
    const uint32_t flags =
        (erweitert ? KEYEVENTF_EXTENDEDKEY : 0) | (druecken ? 0 : KEYEVENTF_KEYUP);
    const auto held = std::ranges::find(gehalten_, vk, &Gehalten::vk);
    if (druecken) {
        api_.keybd_event(vk, scan, flags, 0);
        if (held == gehalten_.end())
            gehalten_.push_back({vk, scan, erweitert});
    } else {
        api_.keybd_event(vk, held != gehalten_.end() ? held->scan : scan, flags, 0);
        if (held != gehalten_.end())
            gehalten_.erase(held);
    }
}

// A modifier goes without the extended-key flag: with it, Alt would be the right Alt key, which
// is AltGr itself on many layouts. The key itself goes with it, as the program always sent it.
bool Tastatur::pressCharacter(char16_t c) {
    const int16_t taste = api_.VkKeyScanW(c);
    if (taste == -1)
        return false;
    for (const auto& u : Umschalttasten)
        if (taste & u.bit)
            senden(u.vk, false, true);
    senden(static_cast<uint8_t>(taste & 0xFF), true, true);
    zeichen_.push_back({c, taste});
    return true;
}

void Tastatur::releaseCharacter(char16_t c) {
    const auto it = std::ranges::find(zeichen_, c, &Zeichen::zeichen);
    if (it == zeichen_.end())
        return;
    const int16_t taste = it->taste;
    zeichen_.erase(it);
    senden(static_cast<uint8_t>(taste & 0xFF), true, false);
    for (auto u = std::rbegin(Umschalttasten); u != std::rend(Umschalttasten); ++u)
        if (taste & u->bit)
            senden(u->vk, false, false);
}

void Tastatur::pressVirtualKey(uint8_t vk) {
    senden(vk, true, true);
}

void Tastatur::releaseVirtualKey(uint8_t vk) {
    senden(vk, true, false);
}

// Windows does not repeat injected keys, but holds them down after the program has gone; the
// last pressed goes first, so modifiers go after their key.
void Tastatur::releaseAll() {
    zeichen_.clear();
    while (!gehalten_.empty()) {
        const Gehalten k = gehalten_.back();
        gehalten_.pop_back();
        api_.keybd_event(k.vk, k.scan, (k.erweitert ? KEYEVENTF_EXTENDEDKEY : 0) | KEYEVENTF_KEYUP,
                         0);
    }
}

bool Tastatur::rightControlHeld() {
    return api_.GetKeyState(VK_RCONTROL) < 0;
}

} // namespace fernwerk::win32
