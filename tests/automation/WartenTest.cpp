#include "automation/Warten.h"
#include "platform/fake/FakeDesktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace fernwerk;

namespace {

qsizetype pumpen(const FakeDesktop& d) {
    return d.aufrufe.count(QStringLiteral("processEvents"));
}

qsizetype schlafen(const FakeDesktop& d) {
    return std::count_if(d.aufrufe.begin(), d.aufrufe.end(),
                         [](const QString& a) { return a.startsWith(u"waitForEvents("); });
}

} // namespace

// No polling: each pass sleeps until an event comes or the rest of the time has passed; the fake
// lets one tick pass before its event.
TEST(WarteMs, EachPassPumpsThenSleepsUntilAnEventOrTheRestOfTheTime) {
    FakeDesktop d;
    d.tick = 1000;
    WarteMs(d, 2);
    EXPECT_EQ(d.aufrufe,
              QStringList({"ticks", "ticks", "processEvents", "ticks", "waitForEvents(2)", "ticks",
                           "processEvents", "ticks", "waitForEvents(1)", "ticks"}));
    EXPECT_EQ(d.tick, 1002u);
}

TEST(WarteMs, EndsAtTheFirstTestWithEnoughTicks) {
    struct Fall {
        uint32_t start;
        uint32_t tickProSleep;
        uint32_t ms;
        qsizetype durchlaeufe;
    };
    const Fall faelle[] = {
        {500, 1, 0, 0},
        {500, 1, 1, 1},
        {500, 7, 10, 2},
        {500, 10, 10, 1},
        // starts 10 ms before the tick counter wraps: neither at once nor after the wrap period
        {0xFFFFFFFFu - 9, 1, 100, 100},
        {0xFFFFFFFFu - 9, 30, 100, 4},
    };
    for (const Fall& f : faelle) {
        FakeDesktop d;
        d.tick = f.start;
        d.tickProSleep = f.tickProSleep;
        WarteMs(d, f.ms);
        EXPECT_EQ(pumpen(d), f.durchlaeufe) << f.start << "+" << f.ms;
        EXPECT_EQ(schlafen(d), f.durchlaeufe);
        EXPECT_EQ(d.tick, static_cast<uint32_t>(f.start + f.durchlaeufe * f.tickProSleep));
    }
}

TEST(WarteMs, ANestedWaitRunsInsideThePumpingAndTheOuterWaitTestsItsTimeAfterwards) {
    FakeDesktop d;
    d.beimPumpen([&d] { WarteMs(d, 50); });
    WarteMs(d, 20);
    // 50 ticks pass inside the first pass's pumping, so the outer wait ends right after it
    // without sleeping on.
    EXPECT_EQ(d.tick, 50u);
    EXPECT_EQ(schlafen(d), 50);
}

TEST(WarteMsVorzeichen, NegativeCountsDoNotWaitOthersWaitTheirLow32Bits) {
    struct Fall {
        int64_t ms;
        qsizetype durchlaeufe;
    };
    const Fall faelle[] = {
        {-5, 0},
        {-1, 0},
        {std::numeric_limits<int64_t>::min(), 0},
        {std::numeric_limits<int32_t>::min(), 0},
        {0, 0},
        {3, 3},
        {(int64_t{1} << 32) + 3, 3},
    };
    for (const Fall& f : faelle) {
        FakeDesktop d;
        // One giant step for the negative counts, so that a wait of days shows as one pass.
        d.tickProSleep = f.ms < 0 ? 0xFFFFFFFFu : 1;
        WarteMsVorzeichen(d, f.ms);
        EXPECT_EQ(pumpen(d), f.durchlaeufe) << f.ms;
        if (f.ms < 0) {
            EXPECT_TRUE(d.aufrufe.isEmpty()) << f.ms;
        }
    }
}
