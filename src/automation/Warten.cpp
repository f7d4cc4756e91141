#include "automation/Warten.h"

namespace fernwerk {

void WarteMs(Desktop& desktop, uint32_t ms) {
    const uint32_t start = desktop.GetTickCount();
    while (static_cast<uint32_t>(desktop.GetTickCount() - start) < ms) {
        desktop.ProcessMessages();
        desktop.SleepEx(1, false);
    }
}

void WarteMsVorzeichen(Desktop& desktop, int64_t ms) {
    if (ms < 0)
        return;
    WarteMs(desktop, static_cast<uint32_t>(static_cast<uint64_t>(ms) & 0xFFFFFFFFu));
}

} // namespace fernwerk
