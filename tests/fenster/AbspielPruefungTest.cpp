// What the replay checks before it clicks and types: the application on top at a recorded point,
// the keyboard focus before typing, keys and buttons the user holds, and a point that nobody
// chose. Each stopped replay is followed by a call that is handled normally.
#include "FensterFixture.h"
#include "support/KlickAnwendungDrucken.h"

#include <QCoreApplication>

using namespace fernwerk;

namespace {

const FensterInfo WhatsApp{7, "WhatsApp", {}, "WhatsApp – Chats", 4711};
const FensterInfo Firefox{9, "Firefox", {}, "Mozilla Firefox", 4712};

struct PruefFixture : FensterFixture {
    void SetUp() override {
        FensterFixture::SetUp();
        form->Check_Automatik->setzeStatus(true);
        form->whatsapp[0].aktiv->setzeStatus(true);
        desktop.unbedeckt = WhatsApp;
        desktop.fokus = WhatsApp;
    }
    // One call; what it did on the desktop and the log's last line.
    struct Ergebnis {
        int klicks = 0;
        int tasten = 0;
        QString letzteZeile;
    };
    Ergebnis anruf(const QByteArray& nummer = "0301234") {
        desktop.aufrufe.clear();
        form->IdUDPServer1UDPRead("1#2#3#4#5#6#" + nummer);
        return {static_cast<int>(desktop.aufrufe.filter("click(").size()),
                static_cast<int>(
                    desktop.aufrufe.filter(QRegularExpression("^pressCharacter\\(.\\)$")).size()),
                logZeilen().last()};
    }
    // The call after a stopped replay clicks and types as usual.
    void danachNormal() {
        const int klicks =
            static_cast<int>(spalte(form->whatsapp[0].tabelle, 0).count(QStringLiteral("Click")));
        const FensterInfo unbedeckt = desktop.unbedeckt, fokus = desktop.fokus;
        const auto stapel = desktop.fensterStapel;
        const auto gehalten = desktop.eingabe;
        desktop.unbedeckt = desktop.fokus = WhatsApp;
        desktop.fensterStapel.clear();
        desktop.eingabe = nullptr;
        const Ergebnis e = anruf("0305");
        EXPECT_EQ(e.klicks, klicks) << "the next call";
        EXPECT_EQ(e.tasten, 4) << "the next call";
        EXPECT_FALSE(e.letzteZeile.contains("abgebrochen")) << e.letzteZeile.toStdString();
        desktop.unbedeckt = unbedeckt;
        desktop.fokus = fokus;
        desktop.fensterStapel = stapel;
        desktop.eingabe = gehalten;
    }
};

} // namespace

// A point with a stored application is clicked only while that application is on top there; a
// point without one is clicked whatever lies there, as before.
TEST_F(PruefFixture, AClickNeedsTheApplicationRecordedForItsPoint) {
    schritte(1, {{"Click", "812", "640"}, {"Warten", "5", nullptr}, {"Paste", nullptr, nullptr}});
    form->klickAnwendungen[{1, 812, 640}] = {"WhatsApp", {}};
    struct Fall {
        const char* was;
        std::function<void()> desktop;
        const char* zeile; // nullptr: clicked and typed
    };
    const Fall faelle[] = {
        {"the recorded application on top", [] {}, nullptr},
        {"another application over the point",
         [&] {
             desktop.fensterStapel.push_back({Firefox, 700, 500, 400, 300});
         },
         "Whatsapp 1: Schritt 1 abgebrochen, unter 812,640 liegt „Firefox“ statt „WhatsApp“. Das "
         "verdeckende Fenster wegschieben oder den Klick neu aufnehmen."},
        {"nothing there", [&] { desktop.unbedeckt = {}; },
         "Whatsapp 1: Schritt 1 abgebrochen, unter 812,640 liegt kein Fenster statt „WhatsApp“. "
         "Das verdeckende Fenster wegschieben oder den Klick neu aufnehmen."},
        {"a window without a name",
         [&] {
             desktop.unbedeckt = {5, {}, {}, {}, 0};
         },
         "Whatsapp 1: Schritt 1 abgebrochen, unter 812,640 liegt ein Fenster ohne Namen statt "
         "„WhatsApp“. Das verdeckende Fenster wegschieben oder den Klick neu aufnehmen."},
        {"the window itself over the point", [&] { fensterAufDemDesktop(); },
         "Whatsapp 1: Schritt 1 abgebrochen, Punkt liegt auf dem Fernwerk-Fenster. Das "
         "Fernwerk-Fenster vom Klickpunkt wegschieben."},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        form->move(500, 400);
        desktop.fensterStapel.clear();
        desktop.unbedeckt = WhatsApp;
        f.desktop();
        const Ergebnis e = anruf();
        EXPECT_EQ(e.klicks, f.zeile ? 0 : 1);
        EXPECT_EQ(e.tasten, f.zeile ? 0 : 7) << "nothing of the call after a stop";
        if (f.zeile) {
            EXPECT_EQ(e.letzteZeile, QString::fromUtf8(f.zeile));
        }
        danachNormal();
    }

    // On Windows the window class belongs to the application's name.
    desktop.fensterStapel.clear();
    form->klickAnwendungen[{1, 812, 640}] = {"WhatsApp.exe", "Chrome_WidgetWin_1"};
    desktop.unbedeckt = desktop.fokus = {7, "WhatsApp.exe", "Chrome_WidgetWin_1", "WhatsApp", 3};
    EXPECT_EQ(anruf().klicks, 1);
    desktop.unbedeckt.klasse = "Chrome_RenderWidgetHostHWND";
    EXPECT_EQ(anruf().klicks, 0);

    // A point typed by hand, without a stored application, is clicked as before.
    form->whatsapp[0].tabelle->leeren();
    schritte(1, {{"Click", "300", "300"}});
    desktop.unbedeckt = Firefox;
    EXPECT_EQ(anruf().klicks, 1);
}

// Typing goes only where the click went: never into the window itself, never into another
// application than the one this replay clicked into.
TEST_F(PruefFixture, TypingNeedsTheFocusOnTheClickedApplication) {
    const FensterInfo dialog{1234, "fernwerk", {}, "Confirm", QCoreApplication::applicationPid()};
    struct Fall {
        const char* was;
        std::initializer_list<std::array<const char*, 3>> schritte;
        FensterInfo fokus;
        const char* zeile; // nullptr: typed
    };
    const Fall faelle[] = {
        {"the header sort put Paste first, the window in front",
         {{"Paste", nullptr, nullptr}, {"Click", "812", "640"}},
         {form->winId(), "fernwerk", {}, "Fernwerk", 0},
         "Whatsapp 1: Schritt 1 abgebrochen, Fokus liegt auf dem Fernwerk-Fenster. Vor „Paste“ "
         "einen Klick in das Eingabefeld des Messengers aufnehmen."},
        {"one of the program's dialogs in front",
         {{"Click", "812", "640"}, {"Paste", nullptr, nullptr}},
         dialog,
         "Whatsapp 1: Schritt 2 abgebrochen, Fokus liegt auf dem Fernwerk-Fenster. Vor „Paste“ "
         "einen Klick in das Eingabefeld des Messengers aufnehmen."},
        {"another application in front after the click",
         {{"Click", "812", "640"}, {"Warten", "5", nullptr}, {"Paste", nullptr, nullptr}},
         Firefox,
         "Whatsapp 1: Schritt 3 abgebrochen, Fokus liegt auf „Mozilla Firefox“. Nach dem Klick "
         "eine „Warten“-Zeile einfügen oder den Klick neu aufnehmen."},
        {"nothing focused after the click",
         {{"Click", "812", "640"}, {"Paste", nullptr, nullptr}},
         {},
         "Whatsapp 1: Schritt 2 abgebrochen, Fokus liegt auf keinem Fenster. Nach dem Klick eine "
         "„Warten“-Zeile einfügen oder den Klick neu aufnehmen."},
        {"no click before: any other application", {{"Paste", nullptr, nullptr}}, Firefox, nullptr},
        {"the clicked application in front",
         {{"Click", "812", "640"}, {"Paste", nullptr, nullptr}},
         WhatsApp,
         nullptr},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        form->whatsapp[0].tabelle->leeren();
        schritte(1, f.schritte);
        desktop.fokus = f.fokus;
        const uint32_t vorher = desktop.tick;
        const Ergebnis e = anruf();
        EXPECT_EQ(e.tasten, f.zeile ? 0 : 7);
        if (f.zeile) {
            EXPECT_EQ(e.letzteZeile, QString::fromUtf8(f.zeile));
            EXPECT_LE(desktop.tick - vorher, 3100u) << "three seconds' wait for the focus at most";
        }
        danachNormal();
    }

    // The window manager hands the focus to the clicked application a moment after the click.
    form->whatsapp[0].tabelle->leeren();
    schritte(1, {{"Click", "812", "640"}, {"Paste", nullptr, nullptr}});
    desktop.fokus = {form->winId(), "fernwerk", {}, "Fernwerk", 0};
    desktop.beimPumpen([] {});
    desktop.beimPumpen([&] { desktop.fokus = WhatsApp; });
    Ergebnis e = anruf();
    EXPECT_EQ(e.klicks, 1);
    EXPECT_EQ(e.tasten, 7);

    // A busy messenger takes the focus 800 ms after the click: still typed, as soon as it has it.
    desktop.fokus = {form->winId(), "fernwerk", {}, "Fernwerk", 0};
    const uint32_t klick = desktop.tick;
    desktop.beiJedemPumpen = [&] {
        if (desktop.tick - klick >= 800)
            desktop.fokus = WhatsApp;
    };
    e = anruf();
    desktop.beiJedemPumpen = nullptr;
    EXPECT_EQ(e.klicks, 1);
    EXPECT_EQ(e.tasten, 7);
    EXPECT_LT(desktop.tick - klick, 900u) << "typed as soon as the focus arrived";
}

// The user's hands as the desktop reports them at a tick: a key or button held over [von, bis),
// and keystrokes at single ticks. The press and the release are input too.
struct Haende {
    std::optional<QString> taste;
    bool maustaste = false;
    uint32_t von = 0, bis = 0;
    std::vector<uint32_t> anschlaege;

    EingabeZustand bei(uint32_t tick) const {
        EingabeZustand z;
        const bool gehalten = tick >= von && tick < bis;
        if (gehalten) {
            z.taste = taste;
            z.maustaste = maustaste;
        }
        std::optional<uint32_t> letzte;
        for (uint32_t t : anschlaege)
            if (t <= tick)
                letzte = t;
        if (bis > von && tick >= von)
            letzte = std::max(letzte.value_or(0), gehalten ? von : bis);
        if (letzte)
            z.msSeitBenutzereingabe = tick - *letzte;
        return z;
    }
};

// Held keys would combine with the digits or repeat into the messenger once the click has moved
// the focus, a word being typed would go on between them: the first click and each typing wait
// until no key or button is down and the user has been quiet for 300 ms, processing events as a
// wait does.
TEST_F(PruefFixture, TheFirstClickAndTypingWaitForTheUsersHands) {
    std::vector<uint32_t> wort; // a letter every 120 ms until 1960
    for (uint32_t t = 1000; t < 2000; t += 120)
        wort.push_back(t);
    const struct {
        const char* was;
        Haende haende;
        uint32_t frei; // the tick at which the gate lets the click through
    } faelle[] = {
        {"a letter held", {QStringLiteral("a"), false, 900, 1300, {}}, 1600},
        {"Shift held", {QStringLiteral("Shift_L"), false, 900, 1300, {}}, 1600},
        {"a button held", {std::nullopt, true, 900, 1300, {}}, 1600},
        {"typed 100 ms ago", {std::nullopt, false, 0, 0, {900}}, 1200},
        {"a word typed", {std::nullopt, false, 0, 0, wort}, 1960 + 300},
        {"typed long ago", {std::nullopt, false, 0, 0, {100}}, 1000},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        form->whatsapp[0].tabelle->leeren();
        schritte(1, {{"Click", "812", "640"}, {"Paste", nullptr, nullptr}});
        desktop.tick = 1000;
        uint32_t gefragt = 0; // the tick of the gate's last question, the one it let pass
        desktop.eingabe = [&] {
            gefragt = desktop.tick;
            return f.haende.bei(desktop.tick);
        };
        const Ergebnis e = anruf();
        EXPECT_EQ(gefragt, f.frei);
        EXPECT_EQ(e.klicks, 1);
        EXPECT_EQ(e.tasten, 7);
        EXPECT_FALSE(e.letzteZeile.contains("abgebrochen")) << e.letzteZeile.toStdString();
        if (f.frei > 1000) {
            EXPECT_LT(desktop.aufrufe.indexOf("processEvents"),
                      desktop.aufrufe.indexOf(QRegularExpression("click\\(.*")))
                << "events handled while waiting";
        }
    }

    // Still busy after five seconds: stopped, naming what was held at the end.
    const struct {
        const char* was;
        Haende haende;
        const char* grund;
    } gestoppt[] = {
        {"a letter held",
         {QStringLiteral("a"), false, 0, 100000, {}},
         "Taste „a“ gehalten. Während ein Anruf eingetippt wird, keine Taste gedrückt halten."},
        {"a button held",
         {std::nullopt, true, 0, 100000, {}},
         "Maustaste gehalten. Während ein Anruf eingetippt wird, keine Maustaste gedrückt halten."},
        {"typing on and on",
         {std::nullopt, false, 0, 0,
          [] {
              std::vector<uint32_t> t;
              for (uint32_t i = 0; i < 100000; i += 150)
                  t.push_back(i);
              return t;
          }()},
         "Tastatur oder Maus in Gebrauch. Während ein Anruf eingetippt wird, nicht tippen und "
         "nicht klicken."},
    };
    for (const auto& g : gestoppt)
        for (const bool klickZuerst : {true, false}) {
            SCOPED_TRACE(std::string(g.was) +
                         (klickZuerst ? ", at the first click" : ", at typing"));
            form->whatsapp[0].tabelle->leeren();
            if (klickZuerst)
                schritte(1, {{"Click", "812", "640"}, {"Paste", nullptr, nullptr}});
            else
                schritte(1, {{"Paste", nullptr, nullptr}});
            desktop.tick = 1000;
            desktop.eingabe = [&] { return g.haende.bei(desktop.tick); };
            const Ergebnis e = anruf();
            EXPECT_EQ(e.klicks, 0);
            EXPECT_EQ(e.tasten, 0);
            EXPECT_EQ(e.letzteZeile,
                      "Whatsapp 1: Schritt 1 abgebrochen, " + QString::fromUtf8(g.grund));
            EXPECT_GE(desktop.tick - 1000, 5000u);
            EXPECT_LT(desktop.tick - 1000, 5100u);
            danachNormal();
        }
}

// An unset or empty coordinate is no point: the replay stops instead of clicking at 0.
TEST_F(PruefFixture, AClickWithoutXOrYStopsTheReplay) {
    const struct {
        std::array<const char*, 3> zeile;
        const char* grund;
    } faelle[] = {
        {{"Click", nullptr, "5"}, "X fehlt. Den Klick mit „Click“ neu aufnehmen."},
        {{"Click", "", "5"}, "X fehlt. Den Klick mit „Click“ neu aufnehmen."},
        {{"Click", "5", nullptr}, "Y fehlt. Den Klick mit „Click“ neu aufnehmen."},
        {{"Click", "5", ""}, "Y fehlt. Den Klick mit „Click“ neu aufnehmen."},
        {{"Click", nullptr, nullptr}, "X fehlt. Den Klick mit „Click“ neu aufnehmen."},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.grund);
        form->whatsapp[0].tabelle->leeren();
        schritte(1, {{"Paste", nullptr, nullptr}, f.zeile, {"Paste", nullptr, nullptr}});
        const Ergebnis e = anruf();
        EXPECT_EQ(e.klicks, 0);
        EXPECT_EQ(e.tasten, 7) << "only the first Paste";
        EXPECT_EQ(e.letzteZeile, QStringLiteral("Whatsapp 1: Schritt 2 abgebrochen, ") + f.grund);
        form->whatsapp[0].tabelle->leeren();
        schritte(1, {{"Click", "5", "5"}, {"Paste", nullptr, nullptr}});
        danachNormal();
    }
}

// A table from before the record: its point is learned from the first call that reached the
// messenger, with one line, and from then on another application there stops the call.
TEST_F(PruefFixture, AnOlderTableLearnsItsPointFromTheFirstCallThatReachedTheMessenger) {
    schritte(1, {{"Click", "812", "640"}, {"Warten", "5", nullptr}, {"Paste", nullptr, nullptr}});
    ASSERT_TRUE(form->klickAnwendungen.empty());
    Ergebnis e = anruf();
    EXPECT_EQ(e.tasten, 7);
    EXPECT_TRUE(
        logZeilen().contains("Whatsapp 1: Klickpunkt 812,640 gehört zu „WhatsApp“ (gemerkt)"))
        << logZeilen().join('\n').toStdString();
    EXPECT_EQ(form->klickAnwendungen,
              (KlickAnwendungen{
                  {{1, 812, 640}, {"WhatsApp", {}, FensterArt::Normal, "WhatsApp – Chats"}}}));

    desktop.fensterStapel.push_back({Firefox, 700, 500, 400, 300});
    e = anruf("0302");
    EXPECT_EQ(e.klicks, 0);
    EXPECT_TRUE(e.letzteZeile.contains("statt „WhatsApp“")) << e.letzteZeile.toStdString();
    danachNormal();
}
