// The replay unit on the recording desktop, without a window: each reason the gate gives stops
// the replay with its line and sends nothing, and the next call is clicked and typed as usual.
#include "automation/Abspieler.h"
#include "automation/Schritte.h"
#include "model/Zellen.h"
#include "platform/fake/FakeDesktop.h"

#include "support/KlickAnwendungDrucken.h"
#include "support/QtDrucken.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

using namespace fernwerk;

namespace {

// The first value is the window number that eigenesFenster compares. The second is the application
// name that click records and refusal lines use.
const FensterInfo WhatsApp{7, "WhatsApp", {}, "WhatsApp – Chats", 4711};
const FensterInfo Firefox{9, "Firefox", {}, "Mozilla Firefox", 4712};
const FensterInfo Fernwerk{42, "fernwerk", {}, "Fernwerk V2", 4713};

struct AbspielerFixture : ::testing::Test {
    FakeDesktop desktop;
    Tabelle tabelle{"Tabelle_WA1", {"Befehl", "X", "Y"}, {"Befehl", "X", "Y"}};
    SchrittTabelle schritte{1, &tabelle, {&tabelle, 0}, {&tabelle, 1}, {&tabelle, 2}};
    // Only the point 812,640 of slot 1 has a record, and it names WhatsApp. A click at other
    // coordinates, such as 300,300, is therefore a click without a record.
    KlickAnwendungen klickAnwendungen{{{1, 812, 640}, {"WhatsApp", {}}}};
    QStringList log;

    void SetUp() override { normalerDesktop(); }
    // Puts back what a case may have changed: no window lies on top, WhatsApp is both under every
    // uncovered point and focused, and no key is held. It must run before a case's own change,
    // which it would otherwise undo.
    void normalerDesktop() {
        desktop.fensterStapel.clear();
        desktop.unbedeckt = desktop.fokus = WhatsApp;
        desktop.eingabe = nullptr;
    }
    // Replaces all rows. A nullptr leaves its cell unset, while "" stores an empty text, so the
    // two can be tested apart.
    void zeilen(std::initializer_list<std::array<const char*, 3>> z) {
        tabelle.leeren();
        for (const auto& zeile : z) {
            const ZeilenHandle h = tabelle.anhaengen();
            for (int i = 0; i < 3; ++i)
                if (zeile[i])
                    tabelle.setzeZelle(h, i, QString::fromUtf8(zeile[i]));
        }
    }
    static bool eigenesFenster(const FensterInfo& f) { return f.fenster == Fernwerk.fenster; }
    AbspielProtokoll protokoll() {
        return {[this](const QString& z) { log << z; }, [](const QString&) {}};
    }
    // Builds a new replay for each call, with both delays at zero. What lasts from one call to the
    // next lives in the fixture's desktop, table and records.
    Abspieler abspieler() {
        return Abspieler(desktop, schritte, klickAnwendungen, eigenesFenster,
                         {[] { return int64_t{0}; }, [] { return int64_t{0}; }}, protokoll());
    }
    struct Ergebnis {
        qsizetype klicks, tasten;
        QStringList log;
    };
    // Clears the recorded calls and the log first, so the counts belong to this call alone.
    // desktop.getippt is not cleared here; a test that reads it has to empty it. The pattern takes
    // exactly one character between the brackets, so tasten counts typed digits: "0301234" gives
    // 7.
    Ergebnis anruf(const QString& nummer = QStringLiteral("0301234")) {
        desktop.aufrufe.clear();
        log.clear();
        abspieler().abspielen(nummer);
        return {desktop.aufrufe.filter("click(").size(),
                desktop.aufrufe.filter(QRegularExpression("^pressCharacter\\(.\\)$")).size(), log};
    }
};

} // namespace

TEST_F(AbspielerFixture, EachRefusalStopsTheReplayAndTheNextCallIsTyped) {
    struct Fall {
        const char* was;
        std::initializer_list<std::array<const char*, 3>> zeilen;
        std::function<void()> desktop;
        Verweigerungsgrund grund;
        const char* zeile;
        int klicks = 0; // before the refusal
    };
    // The cases that use this list copy only the initializer_list, not its rows, so it has to be
    // declared before faelle and outlive it.
    const std::initializer_list<std::array<const char*, 3>> ueblich = {
        {"Click", "812", "640"}, {"Warten", "5", nullptr}, {"Paste", nullptr, nullptr}};
    const Fall faelle[] = {
        {"no point",
         {{"Click", "", "640"}, {"Paste", nullptr, nullptr}},
         [] {},
         Verweigerungsgrund::KeinPunkt,
         "Whatsapp 1: Schritt 1 abgebrochen, X fehlt. Den Klick mit „Click“ neu aufnehmen."},
        {"a key held", ueblich,
         [&] { desktop.eingabe = [] { return EingabeZustand{QStringLiteral("a")}; }; },
         Verweigerungsgrund::EingabeGehalten,
         "Whatsapp 1: Schritt 1 abgebrochen, Taste „a“ gehalten. Während ein Anruf eingetippt "
         "wird, "
         "keine Taste gedrückt halten."},
        {"the own window over the point", ueblich,
         [&] {
             // The window covers 400 by 300 from 700,500, so it reaches to 1100,800 and the click
             // at 812,640 falls inside it.
             desktop.fensterStapel.push_back({Fernwerk, 700, 500, 400, 300});
         },
         Verweigerungsgrund::EigenesFenster,
         "Whatsapp 1: Schritt 1 abgebrochen, Punkt liegt auf dem Fernwerk-Fenster. Das "
         "Fernwerk-Fenster vom Klickpunkt wegschieben."},
        {"another application over the point", ueblich,
         [&] {
             desktop.fensterStapel.push_back({Firefox, 700, 500, 400, 300});
         },
         Verweigerungsgrund::FalscheAnwendung,
         "Whatsapp 1: Schritt 1 abgebrochen, unter 812,640 liegt „Firefox“ statt „WhatsApp“. Das "
         "verdeckende Fenster wegschieben oder den Klick neu aufnehmen."},
        {"the bare desktop at a point without a record",
         {{"Click", "300", "300"}, {"Paste", nullptr, nullptr}},
         [&] { desktop.unbedeckt = {}; },
         Verweigerungsgrund::KeinFenster,
         "Whatsapp 1: Schritt 1 abgebrochen, unter 300,300 liegt kein Anwendungsfenster. Den "
         "Messenger an den Klickpunkt legen oder den Klick neu aufnehmen."},
        {"the focus on no application's window",
         {{"Paste", nullptr, nullptr}},
         [&] {
             // A window has the focus, but it names no application. The gate treats this like no
             // window at all.
             desktop.fokus = {5, {}, {}, {}, 0};
         },
         Verweigerungsgrund::KeinFenster,
         "Whatsapp 1: Schritt 1 abgebrochen, Fokus liegt auf keinem Anwendungsfenster. Vor "
         "„Paste“ einen Klick in das Eingabefeld des Messengers aufnehmen."},
        {"the own window focused",
         {{"Paste", nullptr, nullptr}},
         [&] { desktop.fokus = Fernwerk; },
         Verweigerungsgrund::EigenesFenster,
         "Whatsapp 1: Schritt 1 abgebrochen, Fokus liegt auf dem Fernwerk-Fenster. Vor „Paste“ "
         "einen Klick in das Eingabefeld des Messengers aufnehmen."},
        {"another application focused after the click", ueblich, [&] { desktop.fokus = Firefox; },
         Verweigerungsgrund::FokusDaneben,
         "Whatsapp 1: Schritt 3 abgebrochen, Fokus liegt auf „Mozilla Firefox“. Nach dem Klick "
         "eine „Warten“-Zeile einfügen oder den Klick neu aufnehmen.",
         1},
    };
    for (const Fall& f : faelle) {
        // Each case is checked twice: first the gate alone for its reason, then the whole replay
        // for its log line and the input it sent.
        SCOPED_TRACE(f.was);
        zeilen(f.zeilen);
        normalerDesktop();
        f.desktop();

        // The gate's answer, step by step as the replay asks it.
        Eingabetor tor(desktop, 1, klickAnwendungen, eigenesFenster, {}, protokoll());
        // Stays empty as long as the gate permits each step. The loop ends at the first refusal,
        // as the replay does.
        std::optional<Verweigerungsgrund> grund;
        for (int i = 0; i < tabelle.anzahlZeilen() && !grund; ++i) {
            const Schritt s = SchrittAusZeile(tabelle.zeile(i), schritte);
            // A Warten row yields no wish and is passed over, since waiting sends no input. For a
            // Paste row one digit is enough to ask whether typing is allowed.
            std::optional<Eingabewunsch> wunsch;
            if (const auto* k = std::get_if<KlickSchritt>(&s))
                wunsch = k->wunsch;
            else if (std::holds_alternative<PasteSchritt>(s))
                wunsch = Tippwunsch{QStringLiteral("1")};
            if (!wunsch)
                continue;
            Entscheidung e = tor.pruefen(*wunsch);
            if (!e.erlaubt())
                grund = e.verweigerung().grund;
            else if (std::holds_alternative<Klickwunsch>(*wunsch))
                tor.senden(std::move(e).freigabe()); // a click decides where typing may go
        }
        // An empty optional equals no reason, so a case that the gate lets through fails here as
        // well.
        EXPECT_EQ(grund, f.grund);

        // The clicks the gate sent above are still recorded on the desktop; anruf clears them
        // before it counts.
        const Ergebnis e = anruf();
        // Only the last case expects a click: WhatsApp still lies under the point, so step 1 goes
        // out, and the foreign focus is noticed at step 3, after the Warten row.
        EXPECT_EQ(e.klicks, f.klicks) << "no click refused";
        EXPECT_EQ(e.tasten, 0) << "no key after a refusal";
        EXPECT_EQ(e.log, QStringList{QString::fromUtf8(f.zeile)});

        // The usual rows and desktop return, and a refusal must leave nothing behind that blocks
        // the next call. "0305" has four digits, hence four keys.
        zeilen(ueblich);
        normalerDesktop();
        const Ergebnis danach = anruf(QStringLiteral("0305"));
        EXPECT_EQ(danach.klicks, 1) << "the next call";
        EXPECT_EQ(danach.tasten, 4) << "the next call";
        EXPECT_EQ(danach.log, QStringList{"Whatsapp 1: 0305 eingetippt in „WhatsApp“"});
    }
}

// Unknown words are skipped with a line; a Warten row without a number and a deleted row stop.
TEST_F(AbspielerFixture, RowsThatAreNoInputStepSkipOrStopWithALine) {
    // "Klick" is not the command word "Click", so the row is skipped with a line and its
    // coordinates are not clicked. The replay goes on to the valid click and types all seven
    // digits.
    zeilen({{"Klick", "1", "2"}, {"Click", "812", "640"}, {"Paste", nullptr, nullptr}});
    Ergebnis e = anruf();
    EXPECT_EQ(e.klicks, 1);
    EXPECT_EQ(e.tasten, 7);
    EXPECT_EQ(e.log, (QStringList{"Whatsapp 1: Schritt 1 übersprungen, unbekannter Befehl „Klick“",
                                  "Whatsapp 1: 0301234 eingetippt in „WhatsApp“"}));

    // A wait that can't be read stops the replay instead of counting as zero, so the number isn't
    // typed too early.
    zeilen({{"Warten", "fünf", nullptr}, {"Paste", nullptr, nullptr}});
    e = anruf();
    EXPECT_EQ(e.tasten, 0);
    EXPECT_EQ(e.log, QStringList{"Whatsapp 1: Schritt 1 abgebrochen, X ist keine Zahl. In X der "
                                 "„Warten“-Zeile die Millisekunden eintragen."});

    // A row deleted while the replay waits ends it at that row.
    zeilen({{"Warten", "3", nullptr}, {"Paste", nullptr, nullptr}});
    // The callback deletes the Paste row while step 1 waits. The replay must report step 2 as
    // deleted and not take the shortened table for a finished one.
    desktop.beimPumpen([&] { tabelle.loeschen(tabelle.zeile(1)); });
    e = anruf();
    EXPECT_EQ(e.tasten, 0);
    EXPECT_EQ(e.log, QStringList{"Whatsapp 1: Schritt 2 abgebrochen, Zeile gelöscht. Schritte "
                                 "nicht ändern, während ein Anruf eingetippt wird."});
}

// A "Taste" row presses its key where the number went, behind the same checks as Paste; a word
// that names no key stops the call with a line that lists the keys, and the next call is typed.
TEST_F(AbspielerFixture, ATasteRowPressesItsKeyAfterTheNumber) {
    // Both failing cases, the unknown word and the unset cell, end with this same hint.
    const QString tasten = "In X der „Taste“-Zeile eine dieser Tasten eintragen: Return, Tab, "
                           "Escape, BackSpace, Delete, Left, Right, Up, Down, Home, End, PageUp, "
                           "PageDown, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12.";
    const struct {
        const char* x;
        QStringList tasten; // the key events of the call, in order
        QString letzteZeile;
    } faelle[] = {
        {"Return", {"pressKey(Return)", "releaseKey(Return)"}, {}},
        {" f5 ", {"pressKey(F5)", "releaseKey(F5)"}, {}},
        {"Enter", {}, "Whatsapp 1: Schritt 4 abgebrochen, unbekannte Taste „Enter“. " + tasten},
        {nullptr, {}, "Whatsapp 1: Schritt 4 abgebrochen, keine Taste in X. " + tasten},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.x ? f.x : "(unset)");
        // The Taste row is step 4, behind the Paste row. When its key is refused, the number has
        // already been typed, which the check on getippt confirms for every case.
        zeilen({{"Click", "812", "640"},
                {"Warten", "5", nullptr},
                {"Paste", nullptr, nullptr},
                {"Taste", f.x, nullptr}});
        desktop.getippt.clear();
        Ergebnis e = anruf();
        EXPECT_EQ(desktop.getippt, "0301234") << "the number goes out before the key's row";
        // "Key(" matches pressKey and releaseKey but not pressCharacter, so the digits of the
        // number stay out of the comparison. The case " f5 " shows that blanks and letter case
        // don't matter, while "Enter" is no accepted name for Return.
        EXPECT_EQ(desktop.aufrufe.filter("Key("), f.tasten);
        EXPECT_EQ(e.log.last(), f.letzteZeile.isEmpty()
                                    ? QStringLiteral("Whatsapp 1: 0301234 eingetippt in „WhatsApp“")
                                    : f.letzteZeile);
    }

    // On this program's own window the key is refused as the number would be.
    zeilen({{"Taste", "Return", nullptr}});
    // No click comes before the key here, so the focus alone decides. The line speaks of „Paste“
    // although the refused row is a Taste row, because both share the check.
    desktop.fokus = Fernwerk;
    Ergebnis e = anruf();
    EXPECT_TRUE(desktop.aufrufe.filter("Key(").isEmpty());
    EXPECT_EQ(e.log, QStringList{"Whatsapp 1: Schritt 1 abgebrochen, Fokus liegt auf dem "
                                 "Fernwerk-Fenster. Vor „Paste“ einen Klick in das Eingabefeld "
                                 "des Messengers aufnehmen."});
}

// Input the desktop refuses (a compositor's session gone and not to be had again) stops the
// replay at its step with a line, and the call is not typed, however far it got; the next call
// goes through.
TEST_F(AbspielerFixture, InputTheDesktopRefusesStopsTheReplayAndTheCallCountsAsNotTyped) {
    struct Fall {
        int angenommen; // input calls taken before the refusal
        const char* zeile;
    };
    // With 0 the click itself is refused, so the line names step 1. With 5 the click is accepted
    // and the refusal comes while the Paste row types, so the line names step 2 although part of
    // the input has gone out.
    const Fall faelle[] = {
        {0, "Whatsapp 1: Schritt 1 abgebrochen, Eingabe nicht angekommen: refused by the test. "
            "Fernwerk neu starten; hilft das nicht, bei der Anmeldung „GNOME on Xorg“ wählen."},
        {5, "Whatsapp 1: Schritt 2 abgebrochen, Eingabe nicht angekommen: refused by the test. "
            "Fernwerk neu starten; hilft das nicht, bei der Anmeldung „GNOME on Xorg“ wählen."},
    };
    zeilen({{"Click", "812", "640"}, {"Paste", nullptr, nullptr}});
    for (const Fall& f : faelle) {
        desktop.eingabenBisFehler = f.angenommen;
        desktop.aufrufe.clear();
        log.clear();
        // Calls the replay directly because the test needs its result, which anruf does not
        // return. An aborted call must have abbruch set and getipptIn empty, even when some input
        // was accepted.
        const Abspielergebnis ergebnis = abspieler().abspielen("0301234");
        EXPECT_FALSE(ergebnis.getipptIn) << f.angenommen;
        EXPECT_TRUE(ergebnis.abbruch) << f.angenommen;
        EXPECT_EQ(log, QStringList{f.zeile});

        // -1 turns the refusal off, so the following call can run to its end.
        desktop.eingabenBisFehler = -1;
        const Ergebnis e = anruf();
        EXPECT_EQ(e.klicks, 1);
        EXPECT_EQ(e.tasten, 7);
        EXPECT_EQ(e.log, QStringList{"Whatsapp 1: 0301234 eingetippt in „WhatsApp“"});
    }
}

// A point recorded before applications were kept with it learns its window (application, kind,
// title) from the first call whose click and typing both went there; nothing is learned from a call
// that stopped or typed elsewhere, and a recorded point keeps its record.
TEST_F(AbspielerFixture, AnUnrecordedPointLearnsItsApplicationFromACallThatReachedIt) {
    // Two clicks reach WhatsApp, but only 300,300 is learnt, since 812,640 already has its record.
    // The key is slot, x and y.
    zeilen({{"Click", "300", "300"}, {"Click", "812", "640"}, {"Paste", nullptr, nullptr}});
    Abspielergebnis e = abspieler().abspielen(QStringLiteral("0301"));
    ASSERT_TRUE(e.getipptIn);
    EXPECT_EQ(e.gelernt,
              (KlickAnwendungen{
                  {{1, 300, 300}, {"WhatsApp", {}, FensterArt::Normal, "WhatsApp – Chats"}}}));

    // The window spans 250 to 350 in both directions. The click at 300,300 is thus 50,50 from its
    // corner, which is the place expected in the learnt record.
    desktop.fensterStapel.push_back({Firefox, 250, 250, 100, 100}); // over 300,300 only
    desktop.fokus = Firefox;
    zeilen({{"Click", "300", "300"}, {"Paste", nullptr, nullptr}});
    // The replay only returns what it learnt and leaves klickAnwendungen alone. The point
    // therefore still has no record here; with the WhatsApp one from the first call, the click on
    // Firefox would be refused.
    e = abspieler().abspielen(QStringLiteral("0302"));
    EXPECT_TRUE(e.getipptIn) << "typed where it clicked";
    EXPECT_EQ(
        e.gelernt,
        (KlickAnwendungen{{{1, 300, 300},
                           {"Firefox", {}, FensterArt::Normal, "Mozilla Firefox", Punkt{50, 50}}}}))
        << "learnt with its place in the window, where the desktop tells it";

    // Firefox still lies over 300,300 and takes the click, while the focus is on WhatsApp. The
    // typing is refused, and a click alone is not enough to learn from.
    desktop.fokus = WhatsApp; // typing would go elsewhere than the click
    e = abspieler().abspielen(QStringLiteral("0303"));
    EXPECT_FALSE(e.getipptIn);
    EXPECT_TRUE(e.gelernt.empty());
}
