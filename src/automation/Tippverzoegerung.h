// The typing delays the window sets for a replay: how long a key is held and the pause after it.
#pragma once

#include <cstdint>
#include <functional>

namespace fernwerk {

// In milliseconds, read anew for every key: a change during typing applies from the next key. A
// negative delay does not wait.
struct Tippverzoegerung {
    std::function<int64_t()> druck;   // key down to key up
    std::function<int64_t()> abstand; // key up to the next key down
};

} // namespace fernwerk
