/*
 * Checks that FindeNachstenSlot passes the turn among six slots: it searches on from the slot used
 * last, wraps round after 6, and leaves its choice in the caller's variable for the next call.
 */
#include "automation/Rotation.h"

#include <gtest/gtest.h>

#include <vector>

using namespace fernwerk;

namespace {

// Slot numbers 1 to 6 land at index n - 1, so slots({2, 5}) sets indices 1 and 4; any other number
// would write outside the array.
std::array<bool, 6> slots(std::initializer_list<int> aktive) {
    std::array<bool, 6> aktiv{};
    for (int n : aktive)
        aktiv[static_cast<size_t>(n - 1)] = true;
    return aktiv;
}

} // namespace

TEST(FindeNachstenSlot, ActiveSlotsTakeTurns) {
    struct Fall {
        std::array<bool, 6> aktiv;
        int32_t zuletzt;
        std::vector<int32_t> folge;
    };
    const Fall faelle[] = {
        {slots({2, 5}), 0, {2, 5, 2, 5}},
        {slots({1, 2, 3, 4, 5, 6}), 0, {1, 2, 3, 4, 5, 6, 1}},
        {slots({6}), 6, {6, 6}},
        {slots({1, 6}), 3, {6, 1, 6}},
        // slot 5, used last, has been switched off since
        {slots({1, 3}), 5, {1, 3, 1}},
    };
    for (const Fall& f : faelle) {
        // Carried through the whole case: with slots 1 and 6 active it goes from 3 to 6, 1, 6.
        int32_t aktivesWhatsapp = f.zuletzt;
        std::vector<int32_t> folge;
        for (size_t i = 0; i < f.folge.size(); ++i) {
            folge.push_back(FindeNachstenSlot(f.aktiv, aktivesWhatsapp));
            EXPECT_EQ(aktivesWhatsapp, folge.back());
        }
        EXPECT_EQ(folge, f.folge) << "starting after slot " << f.zuletzt;
    }
}

TEST(FindeNachstenSlot, NoActiveSlotGivesZeroAndKeepsTheLastSlot) {
    for (int32_t zuletzt : {0, 4}) {
        int32_t aktivesWhatsapp = zuletzt;
        EXPECT_EQ(FindeNachstenSlot(slots({}), aktivesWhatsapp), 0);
        EXPECT_EQ(aktivesWhatsapp, zuletzt);
    }
}
