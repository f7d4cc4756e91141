#include "platform/LetzteBenutzereingabe.h"

#include <algorithm>

namespace fernwerk {

namespace {
// Own input further back than this is no longer the desktop's last input: the gate asks long
// before it, and a click that leaves the pointer where it was may reset nothing at its end.
constexpr int64_t EigeneBehaltenMs = 60000;
} // namespace

void LetzteBenutzereingabe::eigeneGesendet(int64_t von, int64_t bis) {
    if (!eigene_.empty() && von <= eigene_.back().bis)
        eigene_.back().bis = std::max(eigene_.back().bis, bis);
    else
        eigene_.push_back({von, bis});
    while (eigene_.front().bis < bis - EigeneBehaltenMs)
        eigene_.pop_front();
}

// The desktop keeps only its last input: the user's input before one of Fernwerk's own, or
// between two of them, is hidden behind it, and only what follows it can be told apart. Where the
// desktop's range touches one of Fernwerk's own, the input may be Fernwerk's, and the user's last
// input stays the one seen before: a user typing while Fernwerk types is not seen, a user typing
// after it is. The latest time the range allows is taken, so a wait never ends early.
void LetzteBenutzereingabe::desktopMeldet(int64_t frueheste, int64_t spaeteste) {
    for (const Zeitraum& z : eigene_)
        if (frueheste <= z.bis && spaeteste >= z.von)
            return;
    if (!benutzer_ || spaeteste > *benutzer_)
        benutzer_ = spaeteste;
}

uint32_t LetzteBenutzereingabe::msSeit(int64_t jetzt) const {
    if (!benutzer_)
        return UINT32_MAX;
    const int64_t ms = std::clamp<int64_t>(jetzt - *benutzer_, 0, UINT32_MAX - 1);
    return static_cast<uint32_t>(ms);
}

} // namespace fernwerk
