// Input goes out only through the gate: a permit is needed to send it, and only the gate makes
// one. These checks fail to compile if a way around it is opened.
#include "automation/Eingabetor.h"
#include "automation/Schritte.h"
#include "platform/fake/FakeDesktop.h"

#include <gtest/gtest.h>

#include <type_traits>

using namespace fernwerk;

static_assert(!std::is_default_constructible_v<Freigabe>, "a permit comes from the gate only");
static_assert(!std::is_constructible_v<Freigabe, Punkt>, "a permit comes from the gate only");
static_assert(!std::is_constructible_v<Freigabe, QString>, "a permit comes from the gate only");
static_assert(!std::is_copy_constructible_v<Freigabe>, "a permit is used once");
static_assert(!std::is_constructible_v<Entscheidung, Freigabe>, "answers come from the gate");
static_assert(!std::is_invocable_v<decltype(&Eingabetor::senden), Eingabetor&, Klickwunsch>,
              "a wish is no permit");
static_assert(!std::is_invocable_v<decltype(&Eingabetor::senden), Eingabetor&, Tippwunsch>,
              "a wish is no permit");

// What a step holds: its surroundings give it the gate and a wait, no desktop to send input on.
template <class T>
concept HaeltDesktop = requires(T t) {
    { t.desktop } -> std::convertible_to<Desktop&>;
};
static_assert(!HaeltDesktop<Schrittumgebung>, "steps reach input through the gate only");

// A permit once used sends nothing again, also when it was moved on.
TEST(Eingabetor, APermitSendsItsInputOnce) {
    FakeDesktop desktop;
    desktop.unbedeckt = desktop.fokus = {7, "WhatsApp", {}, "WhatsApp", 1};
    const KlickAnwendungen keine;
    Eingabetor tor(desktop, 1, keine, [](const FensterInfo&) { return false; },
                   {[] { return int64_t{0}; }, [] { return int64_t{0}; }},
                   {[](const QString&) {}, [](const QString&) {}});
    Entscheidung e = tor.pruefen(Klickwunsch{Punkt{5, 6}, {}});
    ASSERT_TRUE(e.erlaubt());
    Freigabe f = std::move(e).freigabe();
    Freigabe weiter(std::move(f));
    tor.senden(std::move(weiter));
    tor.senden(std::move(f)); // the emptied one
    EXPECT_EQ(desktop.aufrufe.filter("mouse_event(0x8002").size(), 1);
}

// A named key goes out as its virtual key, behind the same checks as typing a number.
TEST(Eingabetor, ANamedKeyIsTypedBehindTheSameChecks) {
    FakeDesktop desktop;
    const FensterInfo eigenes{42, "fernwerk", {}, "Fernwerk", 0};
    desktop.fokus = eigenes;
    const KlickAnwendungen keine;
    Eingabetor tor(desktop, 1, keine, [&](const FensterInfo& f) { return f.fenster == 42; },
                   {[] { return int64_t{0}; }, [] { return int64_t{0}; }},
                   {[](const QString&) {}, [](const QString&) {}});
    Entscheidung e = tor.pruefen(Tippwunsch{{}, 0x0D});
    ASSERT_FALSE(e.erlaubt());
    EXPECT_EQ(e.verweigerung().grund, Verweigerungsgrund::EigenesFenster);

    desktop.fokus = {7, "WhatsApp", {}, "WhatsApp", 1};
    Entscheidung ok = tor.pruefen(Tippwunsch{{}, 0x0D});
    ASSERT_TRUE(ok.erlaubt());
    desktop.aufrufe.clear();
    tor.senden(std::move(ok).freigabe());
    EXPECT_EQ(desktop.aufrufe.filter("keybd_event"),
              (QStringList{"keybd_event(0x0d,0x0e,1,0)", "keybd_event(0x0d,0x0e,3,0)"}));
}
