// A recorded window that is not on top at its point is looked for, brought forward and clicked at
// its own place, on the recording desktop: covered, minimised, on another desktop, moved. What is
// not found or does not come stops the call as before, nothing is clicked that the gate refuses,
// and the next call is typed as usual.
#include "automation/Abspieler.h"
#include "platform/fake/FakeDesktop.h"

#include "support/QtDrucken.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

using namespace fernwerk;

namespace {

// The title differs from the recorded "WhatsApp" on purpose of the check: the window must still be
// found by the title rule, not by an equal string.
const FensterInfo WhatsApp{7, "WhatsApp", {}, "WhatsApp – Chats", 4711};
const FensterInfo Firefox{9, "Firefox", {}, "Mozilla Firefox", 4712};
// The number 42 is what the own-window predicate in anruf() compares with, so the two must change
// together.
const FensterInfo Fernwerk{42, "fernwerk", {}, "Fernwerk V2", 4713};
const FensterInfo Leer{};

// The messenger's client area when the point was recorded: 812,640 lies 112,140 inside it.
constexpr int MX = 700, MY = 500, MB = 400, MH = 300;

// Each case runs in the same order: normalerDesktop() resets the desktop, the case disturbs it,
// anruf() plays one call and gathers what the desktop and the log recorded, and
// naechsterAnrufGehtDurch() shows that nothing of the failure or the move stays behind.
struct Vorholen : ::testing::Test {
    FakeDesktop desktop;
    Tabelle tabelle{"Tabelle_WA1", {"Befehl", "X", "Y"}, {"Befehl", "X", "Y"}};
    // Holds pointers to tabelle, columns 0 to 2 for command, X and Y, so the table has to live as
    // long as the fixture does.
    SchrittTabelle schritte{1, &tabelle, {&tabelle, 0}, {&tabelle, 1}, {&tabelle, 2}};
    // The last point is the place inside the window. It lets the click follow a moved window: with
    // the corner at 900,700 it goes to 900+112, 700+140, which is 1012,840.
    KlickAnwendungen mitVersatz{
        {{1, 812, 640}, {"WhatsApp", {}, FensterArt::Normal, "WhatsApp", Punkt{112, 140}}}};
    // The same record without the place inside the window; with it the call stops at a covered
    // point without looking for the window.
    KlickAnwendungen ohneVersatz{{{1, 812, 640}, {"WhatsApp", {}, FensterArt::Normal, "WhatsApp"}}};
    QStringList log;

    void SetUp() override {
        // One click, one wait and one paste of the number, in this order, so a refused click must
        // also keep the paste from typing. A nullptr leaves its cell unset.
        const std::array<std::array<const char*, 3>, 3> zeilen{
            {{"Click", "812", "640"}, {"Warten", "5", nullptr}, {"Paste", nullptr, nullptr}}};
        for (const auto& z : zeilen) {
            const ZeilenHandle h = tabelle.anhaengen();
            for (int i = 0; i < 3; ++i)
                if (z[i])
                    tabelle.setzeZelle(h, i, QString::fromUtf8(z[i]));
        }
        normalerDesktop();
    }
    // The messenger where it was recorded, on top, focused; the bare desktop around it.
    void normalerDesktop() {
        // The last entry lies on top: cases cover the messenger with push_back and put a window
        // beneath it by inserting at the beginning.
        desktop.fensterStapel = {{WhatsApp, MX, MY, MB, MH}};
        desktop.unbedeckt = Leer;
        desktop.fokus = WhatsApp;
        // Both settings are reset here because all cases of a test share one fixture; otherwise a
        // refusal set by one case would carry over into the next.
        desktop.nachVornVerweigert = false;
        desktop.nachVornNachPumpen = 0;
    }
    // Looks by window number, not position, since cases reorder the stack. The reference points
    // into the stack, so change the messenger before adding another window, and don't call this
    // once a case has removed it.
    FakeDesktop::Fenster& messenger() {
        for (auto& f : desktop.fensterStapel)
            if (f.info.fenster == WhatsApp.fenster)
                return f;
        throw std::logic_error("no messenger");
    }
    struct Ergebnis {
        QStringList klicks; // the clicks, with their points
        qsizetype tasten;
        QStringList log;
        qsizetype nachVorn; // bringForward calls
    };
    Ergebnis anruf(const KlickAnwendungen& aufgenommen, bool vorholen = true,
                   const QString& nummer = QStringLiteral("0301234")) {
        // Emptied first, so that the counts and lines returned belong to this call alone.
        desktop.aufrufe.clear();
        desktop.abfragen.clear();
        log.clear();
        Abspieler(desktop, schritte, aufgenommen,
                  [](const FensterInfo& f) { return f.fenster == 42; },
                  {[] { return int64_t{0}; }, [] { return int64_t{0}; }},
                  {[this](const QString& z) { log << z; }, [](const QString&) {}})
            .fensterVorholen(vorholen)
            .abspielen(nummer);
        // Each typed digit is one pressCharacter call with a single character, so 0301234 counts
        // as 7 and 0305 as 4.
        Ergebnis e{{},
                   desktop.aufrufe.filter(QRegularExpression("^pressCharacter\\(.\\)$")).size(),
                   log,
                   desktop.aufrufe.filter("bringForward").size()};
        e.klicks = desktop.aufrufe.filter(QRegularExpression("^click\\("));
        return e;
    }
    // After every case: the messenger back in its place, the next call is typed there.
    void naechsterAnrufGehtDurch() {
        // Always plays with the recorded place and the switch on, whatever the case before used.
        // Zero bringForward calls show that a window already in place is left alone.
        normalerDesktop();
        const Ergebnis danach = anruf(mitVersatz, true, QStringLiteral("0305"));
        EXPECT_EQ(danach.klicks, QStringList{"click(812,640)"}) << "the next call";
        EXPECT_EQ(danach.tasten, 4) << "the next call";
        EXPECT_EQ(danach.nachVorn, 0) << "the next call";
        EXPECT_EQ(danach.log, QStringList{"Whatsapp 1: 0305 eingetippt in „WhatsApp“"});
    }
};

} // namespace

TEST_F(Vorholen, TheRecordedWindowIsBroughtForwardAndClickedAtItsOwnPlace) {
    const struct {
        const char* was;
        std::function<void()> desktop;
        const char* klick;
        const char* zeile; // the line before the typed one
        qsizetype nachVorn;
    } faelle[] = {
        {"covered by another application",
         [&] {
             // Spans 600 to 1100 across and 400 to 800 down, so it hides 812,640 while the
             // messenger stays where it was.
             desktop.fensterStapel.push_back({Firefox, 600, 400, 500, 400});
         },
         "click(812,640)",
         "Whatsapp 1: „WhatsApp“ nach vorn geholt (war verdeckt von „Firefox“), Klick bei 812,640",
         1},
        {"covered by Fernwerk's own window",
         [&] {
             // The program's own window is no reason to stop here: it is treated like any other
             // cover and the messenger is brought in front of it.
             desktop.fensterStapel.push_back({Fernwerk, 600, 400, 500, 400});
         },
         "click(812,640)",
         "Whatsapp 1: „WhatsApp“ nach vorn geholt (war verdeckt von „fernwerk“), Klick bei 812,640",
         1},
        {"minimised", [&] { messenger().minimiert = true; }, "click(812,640)",
         "Whatsapp 1: „WhatsApp“ nach vorn geholt (war minimiert), Klick bei 812,640", 1},
        {"on another desktop", [&] { messenger().andererDesktop = true; }, "click(812,640)",
         "Whatsapp 1: „WhatsApp“ nach vorn geholt (war auf einem anderen Desktop), Klick bei "
         "812,640",
         1},
        {"moved by 200 px and resized, the point now on another application",
         [&] {
             // The messenger now begins at 900,700, right of and below the old point, which
             // therefore falls on the Firefox window put underneath. The changed size has no
             // effect, as the place is counted from the upper left corner.
             messenger() = {WhatsApp, MX + 200, MY + 200, MB + 50, MH - 20};
             desktop.fensterStapel.insert(desktop.fensterStapel.begin(),
                                          {Firefox, 0, 0, 1900, 1000});
         },
         "click(1012,840)",
         "Whatsapp 1: „WhatsApp“ nach vorn geholt (war verschoben und verdeckt von „Firefox“), "
         "Klick bei 1012,840 statt 812,640",
         1},
        {"moved by 200 px, the point now on the bare desktop",
         [&] {
             // Nothing else is in the stack, so 812,640 is left with no window and the line names
             // no covering application.
             messenger() = {WhatsApp, MX + 200, MY + 200, MB, MH};
         },
         "click(1012,840)",
         "Whatsapp 1: „WhatsApp“ nach vorn geholt (war verschoben), Klick bei 1012,840 statt "
         "812,640",
         1},
        {"moved by 200 px and still over the point",
         [&] {
             // Now 500 to 1200 across and 300 to 900 down, so the old point still hits the right
             // window. The click must move all the same, to 500+112, 300+140, and no bringForward
             // is needed.
             messenger() = {WhatsApp, MX - 200, MY - 200, MB + 300, MH + 300};
         },
         "click(612,440)", "Whatsapp 1: „WhatsApp“ ist verschoben, Klick bei 612,440 statt 812,640",
         0},
        {"minimised, coming back after some events",
         [&] {
             messenger().minimiert = true;
             // The window is not there right after the request. The single expected bringForward
             // shows that the player waits for it instead of asking again.
             desktop.nachVornNachPumpen = 5;
         },
         "click(812,640)",
         "Whatsapp 1: „WhatsApp“ nach vorn geholt (war minimiert), Klick bei 812,640", 1},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        normalerDesktop();
        f.desktop();
        const Ergebnis e = anruf(mitVersatz);
        EXPECT_EQ(e.klicks, QStringList{f.klick});
        EXPECT_EQ(e.tasten, 7) << "the number typed once";
        EXPECT_EQ(e.nachVorn, f.nachVorn);
        // Compares the whole log, so an extra line fails as well as a wrong one.
        EXPECT_EQ(e.log, (QStringList{QString::fromUtf8(f.zeile),
                                      "Whatsapp 1: 0301234 eingetippt in „WhatsApp“"}));
        naechsterAnrufGehtDurch();
    }
}

// Without the window, without its place, with the switch off, or when it does not come within a
// second: the call stops, nothing is clicked, and the line says why.
TEST_F(Vorholen, WhatIsNotFoundOrDoesNotComeStopsTheCall) {
    // The beginning shared by the cases with Firefox over the point; what each adds tells whether
    // the window was looked for and why that did not help.
    const char* const Verdeckt = "Whatsapp 1: Schritt 1 abgebrochen, unter 812,640 liegt „Firefox“ "
                                 "statt „WhatsApp“";
    const struct {
        const char* was;
        std::function<void()> desktop;
        bool mitVersatz;
        bool vorholen;
        QString zeile;
        qsizetype nachVorn;
        bool sucht; // the desktop's windows were listed
    } faelle[] = {
        {"the messenger closed",
         [&] {
             // Replaces the whole stack, so no messenger window is left to find.
             desktop.fensterStapel = {{Firefox, 600, 400, 500, 400}};
         },
         true, true,
         QString::fromUtf8(Verdeckt) +
             ", und kein Fenster von „WhatsApp“ ist offen. Das verdeckende Fenster wegschieben "
             "oder den Klick neu aufnehmen.",
         0, true},
        {"only another page of the application open",
         [&] {
             // The application still matches, but "Kunden" fails the title rule against
             // "WhatsApp", so the result is the same as with no window open.
             messenger().info.titel = "Kunden";
             desktop.fensterStapel.push_back({Firefox, 600, 400, 500, 400});
         },
         true, true,
         QString::fromUtf8(Verdeckt) +
             ", und kein Fenster von „WhatsApp“ ist offen. Das verdeckende Fenster wegschieben "
             "oder den Klick neu aufnehmen.",
         0, true},
        {"found, but never on top within a second",
         [&] {
             desktop.fensterStapel.push_back({Firefox, 600, 400, 500, 400});
             // The window is found and asked to come once, but stays covered, so the wait runs
             // out.
             desktop.nachVornVerweigert = true;
         },
         true, true,
         QString::fromUtf8(Verdeckt) +
             ", und „WhatsApp“ kam nicht nach vorn. Den Messenger von Hand nach vorn holen oder "
             "den Klick neu aufnehmen.",
         1, true},
        {"back, but too small for its point",
         [&] { messenger() = {WhatsApp, MX, MY, 100, 100, true}; }, true, true,
         "Whatsapp 1: Schritt 1 abgebrochen, unter 812,640 liegt kein Fenster statt „WhatsApp“, "
         "und „WhatsApp“ kam nicht nach vorn. Den Messenger von Hand nach vorn holen oder den "
         "Klick neu aufnehmen.",
         1, true},
        {"a record from before the place was kept",
         [&] {
             // Covered just as in the cases above, but played with ohneVersatz: the windows are
             // not even listed, and the line ends without a reason about the search.
             desktop.fensterStapel.push_back({Firefox, 600, 400, 500, 400});
         },
         false, true,
         QString::fromUtf8(Verdeckt) +
             ". Das verdeckende Fenster wegschieben oder den Klick neu aufnehmen.",
         0, false},
        {"switched off",
         [&] {
             desktop.fensterStapel.push_back({Firefox, 600, 400, 500, 400});
         },
         true, false,
         QString::fromUtf8(Verdeckt) +
             ". Das verdeckende Fenster wegschieben oder den Klick neu aufnehmen.",
         0, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        normalerDesktop();
        f.desktop();
        // Time is read from the desktop's own tick, and the unsigned difference below holds even
        // if the counter wraps.
        const uint32_t vorher = desktop.tick;
        // f.mitVersatz is the case's flag; the plain name is the fixture's record.
        const Ergebnis e = anruf(f.mitVersatz ? mitVersatz : ohneVersatz, f.vorholen);
        EXPECT_EQ(e.klicks, QStringList{}) << "nothing clicked";
        EXPECT_EQ(e.tasten, 0) << "nothing typed";
        EXPECT_EQ(e.nachVorn, f.nachVorn);
        // Tells a search that found nothing from no search at all, which the bringForward count of
        // 0 can't.
        EXPECT_EQ(desktop.abfragen.contains("windows"), f.sucht);
        EXPECT_EQ(e.log, QStringList{f.zeile});
        // Only a window that was asked to come is waited for. The check sets a lower bound of 1000
        // and no upper one.
        if (f.nachVorn) {
            EXPECT_GE(desktop.tick - vorher, 1000u) << "waited a second for it";
        }
        naechsterAnrufGehtDurch();
    }
}
