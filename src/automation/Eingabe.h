// The input a replay sends: one click at a screen point, and a number typed key by key. In the
// program only the replay's gate calls these, after it has allowed exactly that input; the
// replay's steps hold no desktop and cannot reach them.
#pragma once

#include "automation/AbspielProtokoll.h"
#include "platform/Desktop.h"

#include <functional>

namespace fernwerk {

// The typing delays in milliseconds, read anew for every key: a change during typing applies
// from the next key. A negative delay does not wait.
struct Tippverzoegerung {
    std::function<int64_t()> druck;   // key down to key up
    std::function<int64_t()> abstand; // key up to the next key down
};

// One uninterrupted click at the point; the pointer goes back to where it was.
void Mausclick(Desktop& desktop, int32_t x, int32_t y);
// Every character is typed with the modifiers VkKeyScanW's shift state names for it (Shift for
// a digit on an AZERTY layout), pressed around its key and released after it.
void NummerTippen(Desktop& desktop, const QString& nummer, const Tippverzoegerung& verzoegerung,
                  const AbspielProtokoll& protokoll);
// One named key (VK_RETURN, VK_TAB...) pressed and released, with the typing delays.
void TasteTippen(Desktop& desktop, uint8_t vk, const Tippverzoegerung& verzoegerung);

} // namespace fernwerk
