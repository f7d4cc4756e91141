/*
 * Drives the step tables of the six slots through their buttons and handlers and checks the rows
 * and cells that result, above all while a pointer position is being recorded. A recording is one
 * blocking call: the Click handler adds a row, then keeps reading the pointer, writing the cells
 * and pumping events until something ends it. The tests therefore queue their actions with
 * beimPumpen beforehand, and each pump runs the next one, which moves the pointer, checks the
 * table or stops the recording. Window and test share the fake desktop, which holds the pointer,
 * the stop key and the list of calls made.
 */
#include "FensterFixture.h"

#include "editor/Schrittknoepfe.h"

#include <QMenu>
#include <QPushButton>

using namespace fernwerk;

namespace {

// One static object serves every call and is merely renamed, so a result has to be used before the
// next call: two results held at once would be the same object under the later name.
QObject* knopf(const QString& name) {
    static QObject o;
    o.setObjectName(name);
    return &o;
}

} // namespace

TEST(Schrittknoepfe, SlotComesFromTheExactButtonName) {
    struct Fall {
        const char* name;
        const char* art;
        int slot;
    };
    // 0 means that the name belongs to no slot for this action. The whole name has to match, case
    // and end included: slot 3's Paste button gives 0 when "Click" is asked for, and so do a
    // seventh slot, lower case, a trailing space and an empty name.
    const Fall faelle[] = {
        {"Btn_TabelleWA1Click", "Click", 1},       {"Btn_TabelleWA6Warten", "Warten", 6},
        {"Btn_TabelleWA3Loeschen", "Loeschen", 3}, {"Btn_TabelleWA3Paste", "Click", 0},
        {"Btn_TabelleWA7Paste", "Paste", 0},       {"btn_tabellewa1paste", "Paste", 0},
        {"Btn_TabelleWA1Paste ", "Paste", 0},      {"", "Paste", 0},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(SlotNachKnopfName(f.name, f.art), f.slot) << f.name;
}

TEST_F(FensterFixture, PasteAndWartenAppendRowsAtTheEnd) {
    WhatsappSlot& s = form->whatsapp[1];
    ZelleSetzen(s.tabelle->anhaengen(), s.befehl, "Click");
    // With row 0 current, a handler that inserted behind the focused row would end up with Click,
    // Warten, Paste. The order expected below shows that the focus plays no part.
    s.ansicht->setCurrentIndex(s.tabelle->index(0, 0));
    s.paste->click();
    s.warten->click();
    EXPECT_EQ(spalte(s.tabelle, 0), (QStringList{"Click", "Paste", "Warten"}));
    EXPECT_EQ(spalte(s.tabelle, 1), (QStringList{"<unset>", "<unset>", "500"}));
    EXPECT_EQ(spalte(s.tabelle, 2), (QStringList{"<unset>", "<unset>", "<unset>"}));
    for (int andere : {0, 2, 3, 4, 5})
        EXPECT_EQ(form->whatsapp[andere].tabelle->anzahlZeilen(), 0);
}

// The Paste button's context menu offers every named key; its entry appends a "Taste" row with
// the key's word to that slot only.
TEST_F(FensterFixture, PasteContextMenuAppendsATasteRow) {
    WhatsappSlot& s = form->whatsapp[2];
    EXPECT_EQ(s.paste->contextMenuPolicy(), Qt::CustomContextMenu);
    // The menu is a child object of the button, so it can be reached without being opened;
    // trigger() then fires an entry as choosing it would.
    auto* menu = s.paste->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    QStringList eintraege;
    for (QAction* a : menu->actions())
        eintraege << a->text();
    ASSERT_EQ(eintraege.size(), 25);
    EXPECT_EQ(eintraege.first(), "Taste Return");
    EXPECT_EQ(eintraege.last(), "Taste F12");
    s.paste->click();
    menu->actions().at(0)->trigger();
    menu->actions().at(12)->trigger();
    EXPECT_EQ(spalte(s.tabelle, 0), (QStringList{"Paste", "Taste", "Taste"}));
    // Entry 0 stores Return and entry 12 stores PageDown, so each entry carries its own word
    // instead of sharing one.
    EXPECT_EQ(spalte(s.tabelle, 1), (QStringList{"<unset>", "Return", "PageDown"}));
    for (int andere : {0, 1, 3, 4, 5})
        EXPECT_EQ(form->whatsapp[andere].tabelle->anzahlZeilen(), 0);
}

TEST_F(FensterFixture, LoeschenDeletesOnlyTheFocusedRow) {
    WhatsappSlot& s = form->whatsapp[4];
    for (const char* b : {"a", "b", "c"})
        ZelleSetzen(s.tabelle->anhaengen(), s.befehl, b);
    // The slot is found through the sender's name. With three rows but no current one the table
    // stays as it is; with row 1 current, "b" goes and its neighbours close up.
    form->Btn_TabelleWA1LoeschenClick(s.loeschen);
    EXPECT_EQ(s.tabelle->anzahlZeilen(), 3) << "no focused row: nothing happens";
    s.ansicht->setCurrentIndex(s.tabelle->index(1, 0));
    form->Btn_TabelleWA1LoeschenClick(s.loeschen);
    EXPECT_EQ(spalte(s.tabelle, 0), (QStringList{"a", "c"}));
}

TEST_F(FensterFixture, UnknownSenderNamesChangeNothing) {
    for (const char* name : {"Btn_TabelleWA7Paste", "btn_tabellewa1paste", "Btn_TabelleWA1Click"}) {
        form->Btn_TabelleWA1PasteClick(knopf(name == QString("Btn_TabelleWA1Click")
                                                 ? QStringLiteral("Btn_TabelleWA1Clik")
                                                 : QString::fromUtf8(name)));
        form->Btn_TabelleWA1WartenClick(knopf(name));
        // Here a handler gets the name of another action's button. It has to give up before a row
        // is added or a recording starts, since no stop is queued that would end one.
        form->Btn_TabelleWA1ClickClick(knopf("Btn_TabelleWA1Paste"));
        form->Btn_TabelleWA1LoeschenClick(knopf(name));
    }
    for (const WhatsappSlot& s : form->whatsapp)
        EXPECT_EQ(s.tabelle->anzahlZeilen(), 0);
    EXPECT_FALSE(form->AufnahmeLaeuft);
}

TEST_F(FensterFixture, RecordingFollowsThePointerUntilTheStopHotkey) {
    form->HotkeyRegistrieren();
    EXPECT_TRUE(desktop.stopTasteGehalten);

    WhatsappSlot& s = form->whatsapp[2];
    desktop.zeiger = {10, 20};
    // First pass: the row already holds 10 when the events are pumped, because the cells are
    // written before each pump. The pointer then moves, and the second pass overwrites 10 with
    // -640.
    desktop.beimPumpen([&] {
        EXPECT_TRUE(form->AufnahmeLaeuft);
        EXPECT_EQ(ZelleText(s.tabelle->zeile(0), s.x), "10");
        desktop.zeiger = {-640, 300};
    });
    desktop.beimPumpen([&] { desktop.stopTasteDruecken(); });
    // Queued only to prove the end: the stop key is pressed in the second pump, so a third pump
    // would mean that the loop ran on.
    desktop.beimPumpen([&] { ADD_FAILURE() << "the recording went on after the stop"; });
    // Drops the calls made by registering the hotkey, so that the list compared below covers the
    // recording alone.
    desktop.aufrufe.clear();
    form->Btn_TabelleWA1ClickClick(s.click);

    EXPECT_FALSE(form->AufnahmeLaeuft);
    EXPECT_EQ(spalte(s.tabelle, 0), QStringList{"Click"});
    EXPECT_EQ(spalte(s.tabelle, 1), QStringList{"-640"});
    EXPECT_EQ(spalte(s.tabelle, 2), QStringList{"300"});
    // Two pointer reads for two passes, then the window is brought to the front once, at the end
    // of the recording.
    EXPECT_EQ(desktop.aufrufeOhneWarten(),
              (QStringList{"pointer", "pointer", "activateOwnWindow"}));
}

TEST_F(FensterFixture, DeactivationStopsARecordingAndBringsTheWindowBackTwice) {
    desktop.setDeactivationHandler([this] { form->DeactivateApp(); });
    form->DeactivateApp();
    EXPECT_FALSE(desktop.aufrufe.contains("activateOwnWindow")) << "no recording: nothing";
    WhatsappSlot& s = form->whatsapp[0];
    desktop.zeiger = {300, 400};
    desktop.beimPumpen([&] { desktop.deaktivieren(); });
    desktop.aufrufe.clear();
    form->Btn_TabelleWA1ClickClick(s.click);
    // One activation more than after the stop key: the deactivation handler brings the window back
    // when it interrupts a recording, and the recording's own end does so again.
    EXPECT_EQ(desktop.aufrufe.count("activateOwnWindow"), 2);
    EXPECT_EQ(spalte(s.tabelle, 1), QStringList{"300"});
    form->WMHotKey(); // the stop key outside a recording changes nothing
    EXPECT_FALSE(form->AufnahmeLaeuft);
}

// The inner recording runs inside a pump of the outer one, so the outer loop stands still until
// the inner call returns. By then the stop has cleared the shared AufnahmeLaeuft, and the outer
// loop ends without reading the pointer again: its row keeps 1 although the pointer has moved to
// 50 and then 70.
TEST_F(FensterFixture, NestedRecordingsAllEndWithOneStop) {
    form->HotkeyRegistrieren();
    WhatsappSlot& eins = form->whatsapp[0];
    WhatsappSlot& zwei = form->whatsapp[1];
    desktop.zeiger = {1, 1};
    desktop.beimPumpen([&] {
        desktop.zeiger = {50, 60}; // the pointer over slot 2's button
        desktop.beimPumpen([&] {
            desktop.zeiger = {70, 80};
            desktop.beimPumpen([&] { desktop.stopTasteDruecken(); });
        });
        form->Btn_TabelleWA1ClickClick(zwei.click);
    });
    form->Btn_TabelleWA1ClickClick(eins.click);
    EXPECT_FALSE(form->AufnahmeLaeuft);
    EXPECT_EQ(spalte(eins.tabelle, 1), QStringList{"1"})
        << "the outer row keeps the position of its last pass";
    EXPECT_EQ(spalte(zwei.tabelle, 1), QStringList{"70"});
    EXPECT_EQ(spalte(zwei.tabelle, 2), QStringList{"80"});
}

TEST_F(FensterFixture, DeletingTheRecordingRowEndsThatRecording) {
    WhatsappSlot& s = form->whatsapp[5];
    ZelleSetzen(s.tabelle->anhaengen(), s.befehl, "Paste");
    // The recording's own row is at index 1, below the "Paste" row. Deleting it has to end the
    // loop without any stop key, and nothing may be written to the row that is left, whose x cell
    // therefore still reads "<unset>".
    desktop.beimPumpen([&] {
        s.ansicht->setCurrentIndex(s.tabelle->index(1, 0));
        form->Btn_TabelleWA1LoeschenClick(s.loeschen);
    });
    desktop.beimPumpen([&] { ADD_FAILURE() << "still recording into a deleted row"; });
    form->Btn_TabelleWA1ClickClick(s.click);
    EXPECT_FALSE(form->AufnahmeLaeuft);
    EXPECT_EQ(spalte(s.tabelle, 0), QStringList{"Paste"});
    EXPECT_EQ(spalte(s.tabelle, 1), QStringList{"<unset>"});
}

TEST_F(FensterFixture, PasteWartenAndLoeschenWorkDuringARecording) {
    form->HotkeyRegistrieren();
    WhatsappSlot& s = form->whatsapp[0];
    desktop.zeiger = {5, 6};
    // Both clicks append rows below the one being recorded. The second pass must still write to
    // the row the recording began with, not to the last row, which is why 5 stands beside "Click"
    // and the Paste row stays unset.
    desktop.beimPumpen([&] {
        s.paste->click();
        s.warten->click();
    });
    desktop.beimPumpen([&] { desktop.stopTasteDruecken(); });
    form->Btn_TabelleWA1ClickClick(s.click);
    EXPECT_EQ(spalte(s.tabelle, 0), (QStringList{"Click", "Paste", "Warten"}));
    EXPECT_EQ(spalte(s.tabelle, 1), (QStringList{"5", "<unset>", "500"}));
}

namespace {

// Shows a real window and derives the test points from its frame. QRect::right() is the last
// column inside the rectangle: with left 100 and width 400 it is 499, so rahmen still lies on the
// window, while draussen at 539 is clear of it.
struct AufnahmeFixture : FensterFixture {
    Punkt drauf, draussen, rahmen, woanders;

    void SetUp() override {
        FensterFixture::SetUp();
        ASSERT_TRUE(zeigen());
        form->HotkeyRegistrieren();
        // The window has to be in its place before the frame is read, as the four points are
        // computed once and do not follow a later move.
        fensterAufDemDesktop();
        const QRect f = form->frameGeometry();
        drauf = {f.center().x(), f.center().y()};
        rahmen = {f.right(), f.top()};
        draussen = {f.right() + 40, f.top() + 10};
        woanders = {f.left() - 300, f.bottom() + 50};
    }
    // Both signs are required, the pressed look and the recording colour, so a button that is
    // merely held down does not count as recording.
    bool gedrueckt(const WhatsappSlot& s) const {
        return s.click->isDown() &&
               s.click->palette().color(QPalette::Button) == TForm1::AufnahmeFarbe;
    }
    static QStringList zeile(const WhatsappSlot& s, int i) {
        QStringList l;
        // value(i) yields an empty string for a row that does not exist, so a missing row fails
        // the comparison instead of stopping the test.
        for (int n = 0; n < 3; ++n)
            l << spalte(s.tabelle, n).value(i);
        return l;
    }
    static QStringList clickZeile(Punkt p) {
        return {"Click", QString::number(p.x), QString::number(p.y)};
    }
};

} // namespace

// Points on the window itself are never recorded: the row keeps the last point outside it, and
// while the recording runs its Click button shows it.
TEST_F(AufnahmeFixture, ARecordingKeepsTheLastPointOutsideTheWindow) {
    WhatsappSlot& s = form->whatsapp[2];
    desktop.zeiger = drauf;
    desktop.beimPumpen([&] {
        EXPECT_TRUE(gedrueckt(s)) << "the recording shows on its button";
        EXPECT_FALSE(gedrueckt(form->whatsapp[1]));
        EXPECT_EQ(zeile(s, 0), (QStringList{"Click", "<unset>", "<unset>"}));
        desktop.zeiger = draussen;
    });
    desktop.beimPumpen([&] {
        EXPECT_EQ(zeile(s, 0), clickZeile(draussen));
        desktop.zeiger = rahmen; // the window's frame belongs to it as well
    });
    // Four passes see the points drauf, draussen, rahmen and drauf in turn. Only the second may
    // reach the cells; the two that follow must neither overwrite nor clear it.
    desktop.beimPumpen([&] { desktop.zeiger = drauf; });
    desktop.beimPumpen([&] { desktop.stopTasteDruecken(); });
    klicken(s.click);

    EXPECT_FALSE(form->AufnahmeLaeuft);
    EXPECT_EQ(s.tabelle->anzahlZeilen(), 1);
    EXPECT_EQ(zeile(s, 0), clickZeile(draussen));
    EXPECT_FALSE(s.click->isDown());
    EXPECT_NE(s.click->palette().color(QPalette::Button), TForm1::AufnahmeFarbe);
}

// The trap: a double click on "Click" nests a second recording inside the first. The
// outer one never saw a point outside the window and leaves no row; the inner one takes the
// point of the click into the other application.
TEST_F(AufnahmeFixture, ADoubleClickOnClickRecordsOnlyTheTargetsPoint) {
    WhatsappSlot& s = form->whatsapp[0];
    desktop.setDeactivationHandler([this] { form->DeactivateApp(); });
    desktop.zeiger = {s.click->mapToGlobal(s.click->rect().center()).x(),
                      s.click->mapToGlobal(s.click->rect().center()).y()};
    desktop.beimPumpen([&] {
        // Both inner actions are queued before the second click, because that click returns only
        // when the inner recording is over. The first inner pass still sees the pointer on the
        // button, the second records woanders and is then ended by the deactivation.
        desktop.beimPumpen([&] {
            EXPECT_EQ(s.tabelle->anzahlZeilen(), 2);
            EXPECT_TRUE(gedrueckt(s));
            desktop.zeiger = woanders;
        });
        desktop.beimPumpen([&] { desktop.deaktivieren(); }); // the click into the other one
        klicken(s.click);                                    // the double click's second click
        EXPECT_TRUE(gedrueckt(s)) << "the outer recording still runs for a moment";
    });
    klicken(s.click);

    EXPECT_FALSE(form->AufnahmeLaeuft);
    // Two rows existed during the nesting. The outer recording never got a point, so its row is
    // removed when it ends, and the inner row moves up to index 0.
    EXPECT_EQ(s.tabelle->anzahlZeilen(), 1);
    EXPECT_EQ(zeile(s, 0), clickZeile(woanders));
    EXPECT_FALSE(gedrueckt(s));

    // A recording stopped before the pointer ever left the window leaves nothing either.
    desktop.zeiger = drauf;
    desktop.beimPumpen([&] { desktop.stopTasteDruecken(); });
    klicken(form->whatsapp[4].click);
    EXPECT_EQ(form->whatsapp[4].tabelle->anzahlZeilen(), 0);
    EXPECT_TRUE(fehler.isEmpty());
}

// On Windows the stop key is held once for the program's life; where the desktop says a held key
// is taken from every other application (X11), it is held only while a recording runs: once for
// nested recordings, handed back when the last one ends.
TEST(StopHotkey, HeldForTheProgramsLifeOrOnlyDuringARecording) {
    struct Fall {
        bool nurBeiBedarf;
        // Whether the stop key is held after registering, inside the nested recording and after
        // both have ended.
        bool nachStart, waehrend, danach;
        QStringList aufrufe;
    };
    const Fall faelle[] = {
        {false, true, true, true, {"holdStopKey"}},
        {true, false, true, false, {"holdStopKey", "releaseStopKey"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.nurBeiBedarf);
        FakeDesktop d;
        // The window asks the desktop for this when it registers the hotkey, so it is set first,
        // and each case gets a desktop and a window of its own.
        d.stopTasteNurBeiBedarf = f.nurBeiBedarf;
        TForm1 fenster(d);
        fenster.HotkeyRegistrieren();
        EXPECT_EQ(d.stopTasteGehalten, f.nachStart);
        d.zeiger = {-5000, -5000};
        d.beimPumpen([&] {
            d.beimPumpen([&] {
                EXPECT_EQ(d.stopTasteGehalten, f.waehrend);
                d.stopTasteDruecken();
            });
            fenster.Btn_TabelleWA1ClickClick(fenster.whatsapp[1].click);
        });
        fenster.Btn_TabelleWA1ClickClick(fenster.whatsapp[0].click);
        EXPECT_FALSE(fenster.AufnahmeLaeuft) << "the stop key stopped both recordings";
        EXPECT_EQ(d.stopTasteGehalten, f.danach);
        // The filter keeps both the hold and the release calls in their order. Two recordings ran,
        // yet each call may appear at most once.
        EXPECT_EQ(d.aufrufe.filter("StopKey"), f.aufrufe);
    }
}
