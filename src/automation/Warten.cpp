/*
 * Puts the toolkit-free wait loop to work on the Desktop and sorts out signed counts first.
 */
#include "automation/Warten.h"

#include "automation/WarteSchleife.h"

namespace fernwerk {

void WarteMs(Desktop& desktop, uint32_t ms) {
    WarteSchleife(desktop, ms);
}

void WarteMsVorzeichen(Desktop& desktop, int64_t ms) {
    if (ms < 0)
        return;
    // 4294967301, which is 2^32 + 5, waits 5 ms.
    WarteMs(desktop, static_cast<uint32_t>(static_cast<uint64_t>(ms) & 0xFFFFFFFFu));
}

} // namespace fernwerk
