// Recordings inside recordings on the recording desktop: the stop key is held from the first
// start to the last end, the Click button stays pressed while any of its slot's recordings runs,
// and a row is "without a point" until its recording has found one.
#include "editor/Aufnahmen.h"
#include "platform/fake/FakeDesktop.h"

#include "support/QtDrucken.h"

#include <gtest/gtest.h>

#include <memory>

using namespace fernwerk;

namespace {

const FensterInfo Fernwerk{42, "fernwerk", {}, "Fernwerk", 1};

struct AufnahmenFixture : ::testing::Test {
    FakeDesktop desktop;
    std::array<std::unique_ptr<Tabelle>, 2> tabellen;
    KlickAnwendungen klickAnwendungen;
    bool laeuft = false;
    bool haltenGelingt = true;
    QStringList ereignisse;
    std::unique_ptr<Aufnahmen> aufnahmen;

    void SetUp() override {
        for (auto& t : tabellen)
            t = std::make_unique<Tabelle>("t", QStringList{"Befehl", "X", "Y"},
                                          QStringList{"Befehl", "X", "Y"});
        aufnahmen = std::make_unique<Aufnahmen>(
            Aufnahmen::Stoptaste{[this] {
                                     ereignisse << "halten";
                                     return haltenGelingt;
                                 },
                                 [this] { ereignisse << "freigeben"; }},
            Aufnahmen::Anzeige{[this](int slot, bool gedrueckt) {
                                   ereignisse << QStringLiteral("Knopf %1 %2")
                                                     .arg(slot)
                                                     .arg(gedrueckt ? "gedrückt" : "los");
                               },
                               [this](bool l) { laeuft = l; }});
    }
    SchrittTabelle schritte(int slot) {
        Tabelle* t = tabellen[static_cast<size_t>(slot - 1)].get();
        return {slot, t, {t, 0}, {t, 1}, {t, 2}};
    }
    void aufnehmen(int slot) {
        aufnahmen->klickAufnehmen(schritte(slot), klickAnwendungen,
                                  {desktop,
                                   [](const FensterInfo& f) { return f.fenster == 42; },
                                   [this] { return laeuft; },
                                   {}});
    }
};

} // namespace

// A second recording started during the first (its Click button pressed while the pointer is on
// the window): the key is held once, released once both have ended; the stop ends both.
TEST_F(AufnahmenFixture, NestedRecordingsHoldTheStopKeyOnceAndShowTheirButtons) {
    desktop.unbedeckt = Fernwerk; // the pointer starts on the window
    std::vector<ZeilenHandle> ohnePunktInnen;
    desktop.beimPumpen([&] {
        aufnahmen->klickAufnehmen(schritte(1), klickAnwendungen,
                                  {desktop,
                                   [](const FensterInfo& f) { return f.fenster == 42; },
                                   [&] {
                                       ohnePunktInnen = aufnahmen->zeilenOhnePunkt();
                                       desktop.unbedeckt = {7, "WhatsApp", {}, "WhatsApp", 2};
                                       laeuft = false; // the stop key
                                       return false;
                                   },
                                   {}});
    });
    aufnehmen(1);
    EXPECT_EQ(ereignisse, (QStringList{"halten", "Knopf 1 gedrückt", "Knopf 1 gedrückt",
                                       "Knopf 1 gedrückt", "Knopf 1 los", "freigeben"}));
    EXPECT_EQ(ohnePunktInnen.size(), 2u) << "both rows are without a point while on the window";
    EXPECT_TRUE(aufnahmen->zeilenOhnePunkt().empty());
    EXPECT_FALSE(laeuft);
    EXPECT_EQ(tabellen[0]->anzahlZeilen(), 0) << "neither recording left the window";
}

TEST_F(AufnahmenFixture, AKeyThatCouldNotBeHeldIsNotReleased) {
    haltenGelingt = false;
    desktop.beimPumpen([&] { laeuft = false; });
    aufnehmen(2);
    EXPECT_EQ(ereignisse, (QStringList{"halten", "Knopf 2 gedrückt", "Knopf 2 los"}));
    ASSERT_EQ(tabellen[1]->anzahlZeilen(), 1);
    EXPECT_EQ(klickAnwendungen.begin()->first, (KlickPunkt{2, 0, 0}));
}
