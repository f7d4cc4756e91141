// Input goes out only through the gate: a permit is needed to send it, and only the gate makes
// one. These checks fail to compile if a way around it is opened.
#include "automation/Eingabetor.h"
#include "automation/Schritte.h"
#include "platform/fake/FakeDesktop.h"
#include "support/KlickAnwendungDrucken.h"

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

// Nor does any header offer a function that sends input on a desktop: only the gate's senden does.
template <class D>
concept SendetOhneTor = requires(D& d) {
    Mausclick(d, 1, 2);
}
|| requires(D& d, const Tippverzoegerung& v, const AbspielProtokoll& p) {
    NummerTippen(d, QString(), v, p);
}
|| requires(D& d, const Tippverzoegerung& v) {
    TasteTippen(d, Taste::Return, v);
};
static_assert(!SendetOhneTor<FakeDesktop>, "input goes out through the gate only");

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
    EXPECT_EQ(desktop.aufrufe.filter("click(").size(), 1);
}

// A named key goes out as that key, pressed and released, behind the same checks as typing a
// number.
TEST(Eingabetor, ANamedKeyIsTypedBehindTheSameChecks) {
    FakeDesktop desktop;
    const FensterInfo eigenes{42, "fernwerk", {}, "Fernwerk", 0};
    desktop.fokus = eigenes;
    const KlickAnwendungen keine;
    Eingabetor tor(desktop, 1, keine, [&](const FensterInfo& f) { return f.fenster == 42; },
                   {[] { return int64_t{0}; }, [] { return int64_t{0}; }},
                   {[](const QString&) {}, [](const QString&) {}});
    Entscheidung e = tor.pruefen(Tippwunsch{{}, Taste::Return});
    ASSERT_FALSE(e.erlaubt());
    EXPECT_EQ(e.verweigerung().grund, Verweigerungsgrund::EigenesFenster);

    desktop.fokus = {7, "WhatsApp", {}, "WhatsApp", 1};
    Entscheidung ok = tor.pruefen(Tippwunsch{{}, Taste::Return});
    ASSERT_TRUE(ok.erlaubt());
    desktop.aufrufe.clear();
    tor.senden(std::move(ok).freigabe());
    EXPECT_EQ(desktop.aufrufeOhneWarten(), (QStringList{"pressKey(Return)", "releaseKey(Return)"}));
    EXPECT_EQ(desktop.tippfolgen, 1);
    EXPECT_EQ(desktop.tastenOhneTippfolge, 0);
    EXPECT_FALSE(tor.getipptIn()) << "a key is no number typed";
}

namespace {

Eingabetor torFuer(FakeDesktop& desktop, const KlickAnwendungen& aufgenommen) {
    return Eingabetor(desktop, 1, aufgenommen, [](const FensterInfo&) { return false; },
                      {[] { return int64_t{0}; }, [] { return int64_t{0}; }},
                      {[](const QString&) {}, [](const QString&) {}});
}

const FensterInfo Messenger{7, "firefox",         {}, "(2) WhatsApp — Mozilla Firefox",
                            1, FensterArt::Normal};

} // namespace

// A point recorded with its window's kind and title is clicked only where a window of that kind
// whose title passes the title rule lies: the messenger's own dialog or menu, or another page of
// the same browser, is refused with its own text. A point recorded without them (a file from
// before they were kept) checks the application alone.
TEST(Eingabetor, AClickNeedsTheRecordedKindAndTitleWhereTheyWereRecorded) {
    const KlickAnwendung mitFenster{
        "firefox", {}, FensterArt::Normal, "WhatsApp — Mozilla Firefox"};
    const KlickAnwendung ohneFenster{"firefox", {}};
    const auto mit = [](FensterArt art, const char* titel) {
        FensterInfo f = Messenger;
        f.art = art;
        f.titel = QString::fromUtf8(titel);
        return f;
    };
    const struct {
        const char* was;
        KlickAnwendung aufgenommen;
        FensterInfo unter;
        const char* verweigert; // the log text, nullptr: clicked
    } faelle[] = {
        {"the messenger with a counter", mitFenster, Messenger, nullptr},
        {"its dialog", mitFenster, mit(FensterArt::Dialog, "Datei hochladen"),
         "unter 5,6 liegt ein Dialog von „firefox“ statt eines normalen Fensters"},
        {"its dialog, titled like the window", mitFenster,
         mit(FensterArt::Dialog, "WhatsApp — Mozilla Firefox"),
         "unter 5,6 liegt ein Dialog von „firefox“ statt eines normalen Fensters"},
        {"its menu", mitFenster, mit(FensterArt::Popup, ""),
         "unter 5,6 liegt ein Popup von „firefox“ statt eines normalen Fensters"},
        {"another page", mitFenster, mit(FensterArt::Normal, "Kunden — Mozilla Firefox"),
         "unter 5,6 liegt das Fenster „Kunden — Mozilla Firefox“ statt „WhatsApp — Mozilla "
         "Firefox“"},
        {"a blank page", mitFenster, mit(FensterArt::Normal, "Mozilla Firefox"),
         "unter 5,6 liegt das Fenster „Mozilla Firefox“ statt „WhatsApp — Mozilla Firefox“"},
        {"another application",
         mitFenster,
         {8, "Thunderbird", {}, "Posteingang", 2},
         "unter 5,6 liegt „Thunderbird“ statt „firefox“"},
        {"an older entry, another page", ohneFenster,
         mit(FensterArt::Normal, "Kunden — Mozilla Firefox"), nullptr},
        {"an older entry, a dialog", ohneFenster, mit(FensterArt::Dialog, "Datei hochladen"),
         nullptr},
        {"an older entry, another application",
         ohneFenster,
         {8, "Thunderbird", {}, "", 2},
         "unter 5,6 liegt „Thunderbird“ statt „firefox“"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        FakeDesktop desktop;
        desktop.unbedeckt = desktop.fokus = f.unter;
        const KlickAnwendungen aufgenommen{{{1, 5, 6}, f.aufgenommen}};
        Eingabetor tor = torFuer(desktop, aufgenommen);
        Entscheidung e = tor.pruefen(Klickwunsch{Punkt{5, 6}, {}});
        if (!f.verweigert) {
            EXPECT_TRUE(e.erlaubt());
            continue;
        }
        ASSERT_FALSE(e.erlaubt());
        EXPECT_EQ(e.verweigerung().text, QString::fromUtf8(f.verweigert));
        EXPECT_EQ(e.verweigerung().grund, f.unter.anwendung == "firefox"
                                              ? Verweigerungsgrund::FalschesFenster
                                              : Verweigerungsgrund::FalscheAnwendung);
        EXPECT_FALSE(e.verweigerung().abhilfe.isEmpty());
    }
}

// A point of an older table learns the window its click and typing reached, kind and title with
// the application, so that from the next call on the same checks hold for it.
TEST(Eingabetor, ALearnedPointKeepsItsWindowsKindAndTitle) {
    FakeDesktop desktop;
    desktop.unbedeckt = desktop.fokus = Messenger;
    const KlickAnwendungen keine;
    Eingabetor tor = torFuer(desktop, keine);
    Entscheidung klick = tor.pruefen(Klickwunsch{Punkt{5, 6}, {}});
    ASSERT_TRUE(klick.erlaubt());
    tor.senden(std::move(klick).freigabe());
    EXPECT_TRUE(tor.bestaetigteKlicks().empty()) << "not before the typing reached it";
    Entscheidung tippen = tor.pruefen(Tippwunsch{"1"});
    ASSERT_TRUE(tippen.erlaubt());
    tor.senden(std::move(tippen).freigabe());
    EXPECT_EQ(
        tor.bestaetigteKlicks(),
        (KlickAnwendungen{
            {{1, 5, 6}, {"firefox", {}, FensterArt::Normal, "(2) WhatsApp — Mozilla Firefox"}}}));

    // What was learned refuses the messenger's dialog at the point on the next call.
    FakeDesktop naechster;
    naechster.unbedeckt = Messenger;
    naechster.unbedeckt.art = FensterArt::Dialog;
    Eingabetor danach = torFuer(naechster, tor.bestaetigteKlicks());
    Entscheidung e = danach.pruefen(Klickwunsch{Punkt{5, 6}, {}});
    ASSERT_FALSE(e.erlaubt());
    EXPECT_EQ(e.verweigerung().grund, Verweigerungsgrund::FalschesFenster);
}
