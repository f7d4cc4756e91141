// The keyboard as the program types on Windows: a character on the key VkKeyScanW gives it, inside
// the modifiers its shift state names (Shift for a digit on a French layout), a virtual key on its
// own, and whatever is still held let go of at the end. No Qt here.
#pragma once

#include "platform/win32/WinApi.h"

#include <cstdint>
#include <vector>

namespace fernwerk::win32 {

class Tastatur {
public:
    explicit Tastatur(WinApi& api) : api_(api) {}
    ~Tastatur() { releaseAll(); }
    Tastatur(const Tastatur&) = delete;
    Tastatur& operator=(const Tastatur&) = delete;

    // False, and nothing pressed, where no key of the layout types the character.
    bool pressCharacter(char16_t c);
    // Its key, then its modifiers in reverse order; the key and shift state of its press, even
    // where the layout changed in between.
    void releaseCharacter(char16_t c);
    void pressVirtualKey(uint8_t vk);
    void releaseVirtualKey(uint8_t vk);
    void releaseAll();
    // Whether the right Ctrl key is down, as the thread's messages have shown it so far.
    bool rightControlHeld();

private:
    struct Gehalten {
        uint8_t vk, scan;
        bool erweitert;
    };
    void senden(uint8_t vk, bool erweitert, bool druecken);

    struct Zeichen {
        char16_t zeichen;
        int16_t taste; // VkKeyScanW's answer at the press
    };
    WinApi& api_;
    std::vector<Zeichen> zeichen_;   // characters pressed and not released yet
    std::vector<Gehalten> gehalten_; // keys pressed and not released yet, in order
};

} // namespace fernwerk::win32
