// When the user last typed or clicked, from the desktop's one clock of the last input, which
// Fernwerk's own synthesised input resets as well. Free of any platform header, so that every
// backend keeps its own input out with the same rule.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

namespace fernwerk {

// Times are milliseconds of one monotonic clock of the backend's choosing.
class LetzteBenutzereingabe {
public:
    // Fernwerk's own input went out no earlier than `von` and the desktop had taken it in by `bis`.
    void eigeneGesendet(int64_t von, int64_t bis);
    // The desktop's last input, of whatever source, lies between `frueheste` and `spaeteste`.
    // It is the user's unless it may be one of Fernwerk's own.
    void desktopMeldet(int64_t frueheste, int64_t spaeteste);
    // Since the user's last input seen so far; UINT32_MAX before any.
    uint32_t msSeit(int64_t jetzt) const;

private:
    struct Zeitraum {
        int64_t von, bis;
    };
    std::deque<Zeitraum> eigene_; // the latest ones, oldest first
    std::optional<int64_t> benutzer_;
};

} // namespace fernwerk
