// The user's last input from a desktop clock that Fernwerk's own input resets too: what falls in
// Fernwerk's own sending is not the user's, what follows it is.
#include "platform/LetzteBenutzereingabe.h"

#include <gtest/gtest.h>

#include <vector>

using namespace fernwerk;

namespace {

// A report of the desktop (the last input lies in [a, b]) or, with `eigene`, Fernwerk's own
// input sent at a and taken in by b.
struct Ereignis {
    bool eigene;
    int64_t a, b;
};
Ereignis eigene(int64_t von, int64_t bis) {
    return {true, von, bis};
}
Ereignis desktop(int64_t frueheste, int64_t spaeteste) {
    return {false, frueheste, spaeteste};
}

} // namespace

TEST(LetzteBenutzereingabe, OwnInputIsLeftOutAndTheUsersAfterItCounts) {
    const struct {
        const char* was;
        std::vector<Ereignis> ereignisse;
        uint32_t msSeit; // at 2000
    } faelle[] = {
        {"nothing reported", {}, UINT32_MAX},
        {"the user alone", {desktop(1899, 1900)}, 100},
        {"only Fernwerk's own", {eigene(1500, 1510), desktop(1505, 1506)}, UINT32_MAX},
        {"the user, then Fernwerk",
         {desktop(1199, 1200), eigene(1500, 1510), desktop(1509, 1510)},
         800},
        {"the user right after Fernwerk", {eigene(1500, 1510), desktop(1511, 1512)}, 488},
        {"a report touching Fernwerk's sending may be Fernwerk's",
         {desktop(999, 1000), eigene(1500, 1510), desktop(1490, 1500)},
         1000},
        {"Fernwerk's input that reset nothing hides nothing",
         {eigene(1500, 1510), desktop(1399, 1400)},
         600},
        {"one send after another, each left out",
         {desktop(999, 1000), eigene(1500, 1510), eigene(1505, 1600), desktop(1590, 1591),
          eigene(1700, 1710), desktop(1702, 1703)},
         1000},
        {"an older report does not undo a newer one",
         {desktop(1799, 1800), desktop(1599, 1600)},
         200},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        LetzteBenutzereingabe l;
        for (const Ereignis& e : f.ereignisse)
            if (e.eigene)
                l.eigeneGesendet(e.a, e.b);
            else
                l.desktopMeldet(e.a, e.b);
        EXPECT_EQ(l.msSeit(2000), f.msSeit);
    }
}
