// The loop behind WarteMs, free of the window toolkit and of any platform header, so that every
// platform layer can be checked with the very loop the program waits with.
#pragma once

#include <cstdint>

namespace fernwerk {

// Any desktop with ticks(), processEvents(), waitForEvents(milliseconds) and sleep(milliseconds).
// The difference is taken modulo 2^32, so a wrap of the tick counter during the wait changes
// nothing; the test comes before the first pass, so 0 returns at once without pumping. Each pass
// handles what is waiting, tests the time again (handling may have taken it, a nested wait all of
// it) and sleeps until an event arrives or the rest of the time has passed.
template <class AnyDesktop> void WarteSchleife(AnyDesktop& desktop, uint32_t ms) {
    const uint32_t start = desktop.ticks();
    for (uint32_t vergangen; (vergangen = desktop.ticks() - start) < ms;) {
        desktop.processEvents();
        vergangen = desktop.ticks() - start;
        if (vergangen >= ms)
            break;
        desktop.waitForEvents(ms - vergangen);
    }
}

// Waits while the condition holds, at most ms milliseconds, testing it every millisecond: what it
// asks about (keys held, the focus) sends the program no event. True once it no longer holds (at
// once, without pumping, when it never did); false when it still holds at the end.
template <class AnyDesktop, class Condition>
bool WarteSolange(AnyDesktop& desktop, Condition haelt, uint32_t ms) {
    if (!haelt())
        return true;
    const uint32_t start = desktop.ticks();
    while (static_cast<uint32_t>(desktop.ticks() - start) < ms) {
        desktop.processEvents();
        desktop.sleep(1);
        if (!haelt())
            return true;
    }
    return false;
}

} // namespace fernwerk
