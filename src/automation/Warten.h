// Waits that keep the window working: the replay's pauses and the typing delays pump the
// window's events while the tick counter runs.
#pragma once

#include "platform/Desktop.h"

#include <cstdint>

namespace fernwerk {

// Returns at the first test at which at least ms milliseconds have passed on the tick counter,
// counting modulo 2^32 so a wrap of the counter during the wait changes nothing. Each pass
// handles the pending events and then sleeps until the next event or the end of the wait,
// whichever comes first; 0 returns at once without pumping.
void WarteMs(Desktop& desktop, uint32_t ms);

// For counts that come from the window as signed numbers (a "Warten" row's X, a typing delay):
// a negative count does not wait and does not pump. Taken as an unsigned count it would mean up
// to 49 days of waiting, with the replay and its listener frozen that long. Other values wait
// their low 32 bits, as the tick counter counts.
void WarteMsVorzeichen(Desktop& desktop, int64_t ms);

} // namespace fernwerk
