/*
 * Feeds datagrams straight into the form's UDP handler and checks what a call leaves behind: log
 * lines, clipboard, rotation slot, block list, missed-call mark and the recorded desktop calls. A
 * test switches on slots, fills their step tables and then sends a call, whose seventh field holds
 * the number. The fake desktop records what the replay does and asks, and its hooks let a test
 * step in during a wait or before a click. Tables and switches live on in the form between calls,
 * so tests with several cases reset them before each one.
 */
#include "FensterFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>

using namespace fernwerk;

namespace {

struct AnrufFixture : FensterFixture {
    void SetUp() override {
        FensterFixture::SetUp();
        // The known text shows whether a call touched the clipboard: a datagram without a number
        // must leave "vorher" there.
        desktop.zwischenablage = "vorher";
    }
    // Handles a datagram as the listener would: an error ends its processing silently.
    void anruf(const QByteArray& daten) {
        // Only std::exception is swallowed. Tests about the error itself call IdUDPServer1UDPRead
        // directly, since it would not be seen through this helper.
        try {
            form->IdUDPServer1UDPRead(daten);
        } catch (const std::exception&) {
        }
    }
    // Slots count from 1 here and from 0 in the array, so 2 switches on whatsapp[1]. Slots that
    // are not named keep their state; none is switched off.
    void automatik(std::initializer_list<int> aktiveSlots) {
        form->Check_Automatik->setzeStatus(true);
        for (int n : aktiveSlots)
            form->whatsapp[n - 1].aktiv->setzeStatus(true);
    }
};

} // namespace

// The window hands a call its settings and shows what came of it: every end of a call once, by
// the controls a user sets.
TEST_F(AnrufFixture, EachEndOfACallShowsInTheWindow) {
    // One way a call can end. The hook vorher changes one thing in the common set-up, and the
    // remaining fields are what the window must show afterwards.
    struct Fall {
        const char* was;
        QByteArray daten;
        std::function<void()> vorher;
        const char* letzteZeile;
        const char* zwischenablage;
        bool markiert; // the missed-call mark shows, with a notification
        int32_t slot;  // the rotation's slot afterwards
        QStringList sperrliste;
    };
    // In the last case the prefix +49 is put in front: "030 1" becomes "+4930", without the
    // leading 0 and without what follows the blank. The blocked call and the one without an active
    // slot still put 030 on the clipboard, but leave the rotation at 0.
    const Fall faelle[] = {
        {"typed",
         "1#2#3#4#5#6#030",
         [] {},
         "Whatsapp 2: 030 eingetippt in „Ziel“",
         "030",
         false,
         2,
         {"030"}},
        {"not typed",
         "1#2#3#4#5#6#030",
         [&] { desktop.fokus = {}; },
         "Whatsapp 2: Schritt 1 abgebrochen, Fokus liegt auf keinem Anwendungsfenster. Vor "
         "„Paste“ einen Klick in das Eingabefeld des Messengers aufnehmen.",
         "030",
         true,
         2,
         {}},
        {"blocked",
         "1#2#3#4#5#6#030",
         [&] {
             // The number is put into the block list by hand, so the expected list with 030 holds
             // this row and no second one.
             form->Tabelle_Sperrliste->setzeZelle(form->Tabelle_Sperrliste->anhaengen(), 0, "030");
         },
         "Rufnummer030 gesperrt.",
         "030",
         false,
         0,
         {"030"}},
        {"no active slot",
         "1#2#3#4#5#6#030",
         [&] { form->whatsapp[1].aktiv->setzeStatus(false); },
         "Kein Whatsapp Aktiv",
         "030",
         true,
         0,
         {}},
        {"no number",
         "1#2#3#4#5#6",
         [] {},
         "Kein siebtes Feld im Datagramm: keine Rufnummer",
         "vorher",
         false,
         0,
         {}},
        {"Automatik off",
         "1#2#3#4#5#6#030 1",
         [&] { form->Check_Automatik->setzeStatus(false); },
         "Rufnummer: +4930",
         "+4930",
         false,
         0,
         {}},
    };
    // The cases share one form. Without the resets, the 030 blocked by the typed call would stop
    // the calls after it.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        form->Btn_ClearClick();
        form->Tabelle_Sperrliste->leeren();
        // The steps are added to the rows already there, so without this a later case would run
        // Paste more than once.
        form->whatsapp[1].tabelle->leeren();
        form->AktivesWhatsapp = 0;
        benachrichtigungen.clear();
        desktop.zwischenablage = "vorher";
        desktop.fokus = desktop.unbedeckt;
        // Switched on again for each case, because two of the hooks switch off slot 2 or the
        // Automatik itself.
        automatik({2});
        form->Check_RufnummernSperren->setzeStatus(true);
        // Only the datagram ending in " 1" gets the prefix; the other cases expect the number as
        // it was sent.
        form->Check_VorneAnstellen->setzeStatus(f.daten.endsWith(" 1"));
        form->EditText_RufnummernPrafix->setText("+49");
        schritte(2, {{"Paste", nullptr, nullptr}});
        // A visible mark from before: a typed call takes it away, any other end leaves one.
        form->Label_VerpassterAnruf->setText("alt");
        // Set visible with a text of its own, so that a mark left alone ("alt"), one taken away
        // and one written anew can be told apart.
        form->Label_VerpassterAnruf->setVisible(true);
        // Runs last, as the resets above would otherwise undo what the case changes.
        f.vorher();
        anruf(f.daten);
        EXPECT_EQ(logZeilen().last(), QString::fromUtf8(f.letzteZeile));
        EXPECT_EQ(desktop.zwischenablage, f.zwischenablage);
        EXPECT_EQ(form->AktivesWhatsapp, f.slot);
        EXPECT_EQ(spalte(form->Tabelle_Sperrliste, 0), f.sperrliste);
        // A mark and a notification go together: one message for a missed call, none for a typed
        // or blocked one.
        EXPECT_EQ(benachrichtigungen.size(), f.markiert ? 1 : 0);
        const bool getippt = QString(f.was) == "typed";
        // isVisibleTo asks whether the label would show if the form did, so the answer does not
        // depend on the window being open.
        EXPECT_EQ(form->Label_VerpassterAnruf->isVisibleTo(form.get()), !getippt);
        if (f.markiert)
            EXPECT_TRUE(form->Label_VerpassterAnruf->text().contains(": 030, "))
                << form->Label_VerpassterAnruf->text().toStdString();
        else
            EXPECT_EQ(form->Label_VerpassterAnruf->text(), getippt ? "" : "alt");
    }
}

// Mixes valid rows with ones to skip. Commands are compared with their case, so "click" is
// unknown, as are an unset and an empty command; each is logged by its row number and the replay
// goes on.
TEST_F(AnrufFixture, ReplayIssuesExactlyTheStepsOfTheTable) {
    automatik({1});
    form->Check_DebugNachrichten->setzeStatus(true);
    schritte(1, {{"Click", "100", "200"},
                 {"click", "1", "1"},
                 {"Warten", "3", "99"},
                 {nullptr, nullptr, nullptr},
                 {"Paste", nullptr, nullptr},
                 {"Click", "0", "7"},
                 {"", "5", "5"}});
    desktop.zeiger = {5, 5};
    // Drops what the set-up recorded, so that the list compared below starts with the call.
    desktop.aufrufe.clear();
    // The plus is dropped for typing: "+49" goes to the clipboard and to the keys as 49.
    anruf("1#2#3#4#5#6#+49");
    // The order matters: the number is on the clipboard before the first click, and each digit is
    // pressed and released before the next.
    EXPECT_EQ(desktop.aufrufeOhneWarten(),
              (QStringList{"setClipboardText(49)", "click(100,200)", "pressCharacter(4)",
                           "releaseCharacter(4)", "pressCharacter(9)", "releaseCharacter(9)",
                           "click(0,7)"}));
    EXPECT_EQ(desktop.getippt, "49");
    // mid(3) leaves out the three lines at the start of the call. The line about the typed number
    // comes with the Paste row, before step 7 is reported, and just the click point before the
    // Paste is remembered, not 0,7.
    EXPECT_EQ(logZeilen().mid(3),
              (QStringList{"Whatsapp 1: Schritt 2 übersprungen, unbekannter Befehl „click“",
                           "Whatsapp 1: Schritt 4 übersprungen, unbekannter Befehl „“",
                           "Nummer: 49 eingefügt.", "Taste 4 gedrückt.", "Taste 9 gedrückt.",
                           "Whatsapp 1: 49 eingetippt in „Ziel“",
                           "Whatsapp 1: Schritt 7 übersprungen, unbekannter Befehl „“",
                           "Whatsapp 1: Klickpunkt 100,200 gehört zu „Ziel“ (gemerkt)"}));
    // One recorded wait for each tick of X; the 99 in the row's Y cell has no effect.
    EXPECT_EQ(desktop.aufrufe.filter(QRegularExpression("^waitForEvents")).size(), 3)
        << "the Warten row waited 3 ticks";
    // The second click comes after the typing and has no userInput query before it, while its
    // window is still looked up.
    EXPECT_EQ(desktop.abfragen,
              (QStringList{"userInput", "windowAt(100,200)", "placement(2147418113)", "userInput",
                           "focusedWindow", "windowAt(0,7)", "placement(2147418113)"}))
        << "the user's keys and buttons before the first click and before typing, the window at "
           "each point and, for points without a record, its place, the focus before typing";
}

// A wait of -5 must count as no wait at all, and the Paste after it must still run.
TEST_F(AnrufFixture, NegativeWaitDoesNotFreezeTheReplay) {
    automatik({1});
    schritte(1, {{"Warten", "-5", nullptr}, {"Paste", nullptr, nullptr}});
    anruf("1#2#3#4#5#6#7");
    // contains on a string list compares whole entries, so this means that no event was pumped.
    EXPECT_FALSE(desktop.aufrufe.contains("processEvents"));
    EXPECT_TRUE(desktop.aufrufe.contains("pressCharacter(7)"));
}

// A wait lets events run, and with them the user's changes to the table being replayed. The rows
// must therefore be checked again after each wait.
TEST_F(AnrufFixture, RowsDeletedDuringAWaitEndTheReplayWithALogLine) {
    automatik({1});
    schritte(1,
             {{"Warten", "2", nullptr}, {"Paste", nullptr, nullptr}, {"Paste", nullptr, nullptr}});
    // Empties the table while step 1 waits, so step 2 is the first row found missing and the one
    // the log names.
    desktop.beimPumpen([&] { form->whatsapp[0].tabelle->leeren(); });
    anruf("1#2#3#4#5#6#5");
    // "Character(" matches both pressCharacter and releaseCharacter, so no key may have been
    // touched.
    EXPECT_FALSE(desktop.aufrufe.join(';').contains("Character("));
    EXPECT_EQ(logZeilen().last(), "Whatsapp 1: Schritt 2 abgebrochen, Zeile gelöscht. Schritte "
                                  "nicht ändern, während ein Anruf eingetippt wird.");

    // Rows added during a wait are not reached: the count was fixed at the start.
    schritte(1, {{"Warten", "2", nullptr}});
    desktop.beimPumpen([&] { schritte(1, {{"Paste", nullptr, nullptr}}); });
    anruf("1#2#3#4#5#6#5");
    EXPECT_FALSE(desktop.aufrufe.join(';').contains("Character("));
    // The added Paste did not run, so the line naming the slot stays the last. Slot 1 is the only
    // active one and is taken again.
    EXPECT_EQ(logZeilen().last(), "Aktives Whatsapp: 1");
}

// The replay stops at the first cell that is no number and says so, always, naming the slot, the
// step (counted from 1, as the table shows it) and the cell; the steps before it stay done.
TEST_F(AnrufFixture, ACellThatIsNoNumberStopsTheReplayWithALogLine) {
    struct Fall {
        // Command, X and Y of one row; nullptr stands for a cell that is not set.
        std::array<const char*, 3> zeile;
        const char* meldung;
    };
    // A fraction, an empty cell and a value beyond 32 bits such as 99999999999 count as no number,
    // just like letters. The advice at the end of the line depends on the command.
    const Fall faelle[] = {
        {{"Click", "abc", "5"},
         "Whatsapp 2: Schritt 2 abgebrochen, X ist keine Zahl. Den Klick mit „Click“ neu "
         "aufnehmen."},
        {{"Click", "5", "1.5"},
         "Whatsapp 2: Schritt 2 abgebrochen, Y ist keine Zahl. Den Klick mit „Click“ neu "
         "aufnehmen."},
        {{"Click", "99999999999", "5"},
         "Whatsapp 2: Schritt 2 abgebrochen, X ist keine Zahl. Den Klick mit „Click“ neu "
         "aufnehmen."},
        {{"Warten", "", nullptr},
         "Whatsapp 2: Schritt 2 abgebrochen, X ist keine Zahl. In X der „Warten“-Zeile die "
         "Millisekunden eintragen."},
    };
    for (const Fall& f : faelle) {
        form->whatsapp[1].tabelle->leeren();
        automatik({2});
        // The bad row stands between two Pastes, so it is step 2, and the keys show whether the
        // replay stopped there.
        schritte(2, {{"Paste", nullptr, nullptr}, f.zeile, {"Paste", nullptr, nullptr}});
        desktop.aufrufe.clear();
        // Called without the helper, which would hide an exception: a bad cell is reported in the
        // log and must not throw.
        EXPECT_NO_THROW(form->IdUDPServer1UDPRead("1#2#3#4#5#6#1"));
        // The number 1 has one digit, so one Paste records two entries, a press and a release. Had
        // the second Paste run, there would be four.
        EXPECT_EQ(desktop.aufrufe.filter("Character(").size(), 2) << "only the first Paste ran";
        EXPECT_FALSE(desktop.aufrufe.join(';').contains("click("));
        EXPECT_EQ(logZeilen().last(), QString::fromUtf8(f.meldung));
        // The slot counts as used although its replay was stopped.
        EXPECT_EQ(form->AktivesWhatsapp, 2);
    }
}

// A replayed click never lands on the window itself, frame included: the replay stops there with
// its log line. A point one pixel beside the window is clicked as usual.
TEST_F(AnrufFixture, AClickOnTheWindowItselfStopsTheReplayWithALogLine) {
    form->show();
    fensterAufDemDesktop();
    // Read after show, because a window has no frame before it is shown.
    const QRect f = form->frameGeometry();
    struct Fall {
        QPoint punkt;
        bool geklickt;
    };
    // QRect counts its last pixel as inside: for a window 100 wide starting at 0, right is 99 and
    // 100 is the first point beside it. So bottomRight itself must stop the replay, and one pixel
    // further right must not.
    const Fall faelle[] = {
        {f.center(), false},
        {f.topLeft(), false},
        {f.bottomRight(), false},
        {f.bottomRight() + QPoint(1, 0), true},
        {f.topLeft() - QPoint(0, 1), true},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(testing::Message() << fall.punkt.x() << "," << fall.punkt.y());
        form->whatsapp[2].tabelle->leeren();
        automatik({3});
        const QByteArray x = QByteArray::number(fall.punkt.x());
        const QByteArray y = QByteArray::number(fall.punkt.y());
        schritte(3, {{"Paste", nullptr, nullptr},
                     {"Click", x.data(), y.data()},
                     {"Paste", nullptr, nullptr}});
        desktop.aufrufe.clear();
        anruf("1#2#3#4#5#6#1");
        EXPECT_EQ(desktop.aufrufe.filter("click(").size(), fall.geklickt ? 1 : 0);
        // Two entries for each Paste of the one digit: four when the click went through, two when
        // the replay stopped before the second Paste.
        EXPECT_EQ(desktop.aufrufe.filter("Character(").size(), fall.geklickt ? 4 : 2);
        if (fall.geklickt)
            EXPECT_FALSE(logZeilen().last().contains("abgebrochen"));
        else
            EXPECT_EQ(logZeilen().last(),
                      "Whatsapp 3: Schritt 2 abgebrochen, Punkt liegt auf dem Fernwerk-Fenster. "
                      "Das Fernwerk-Fenster vom Klickpunkt wegschieben.");
    }
}

// The clipboard is set before a slot is chosen. When that fails, the error leaves the handler, no
// line names a slot, and the rotation stays where it was, so the next call loses no turn.
TEST_F(AnrufFixture, AClipboardFailureEndsTheProcessingAfterTheNumberLine) {
    automatik({1});
    desktop.zwischenablageFehler = true;
    EXPECT_THROW(form->IdUDPServer1UDPRead("1#2#3#4#5#6#030"), std::runtime_error);
    EXPECT_EQ(logZeilen(), (QStringList{"UDP: 1#2#3#4#5#6#030", "Rufnummer: 030"}));
    EXPECT_EQ(form->AktivesWhatsapp, 0);
}

// The click goes out before the call's log lines are laid out. They follow complete and in their
// order: at the replay's first pause, which shows them while it waits, or at the end of the call.
// The next call's lines come after them.
TEST_F(AnrufFixture, TheCallsLogLinesFollowItsClickCompleteAndInOrder) {
    automatik({1});
    schritte(1, {{"Click", "5", "6"}, {"Warten", "50", nullptr}, {"Paste", nullptr, nullptr}});
    form->Btn_ClearClick();
    // Empty until the hooks fill them, so that each keeps the first moment and not a later one.
    std::optional<QStringList> vorDemKlick, inDerPause;
    // The replay asks for the user's input just before the first click, which makes this the last
    // point at which the log can be read before it.
    desktop.eingabe = [&] {
        // The same query comes again before the typing; without this check it would overwrite the
        // earlier snapshot.
        if (!vorDemKlick)
            vorDemKlick = logZeilen();
        return EingabeZustand{};
    };
    // Lets Qt deliver its pending events first and then reads the log, as a user would see it
    // during the pause.
    desktop.beiJedemPumpen = [&] {
        QCoreApplication::processEvents();
        if (!inDerPause)
            inDerPause = logZeilen();
    };
    anruf("1#2#3#4#5#6#030");
    const QStringList zeilenDesAnrufs{"UDP: 1#2#3#4#5#6#030", "Rufnummer: 030",
                                      "Aktives Whatsapp: 1"};
    // Both are dereferenced below, so the test must end here if a hook never ran.
    ASSERT_TRUE(vorDemKlick && inDerPause);
    EXPECT_EQ(*vorDemKlick, QStringList{}) << "laid out before the click";
    EXPECT_EQ(*inDerPause, zeilenDesAnrufs);
    EXPECT_EQ(logZeilen(),
              zeilenDesAnrufs +
                  QStringList({"Whatsapp 1: 030 eingetippt in „Ziel“",
                               "Whatsapp 1: Klickpunkt 5,6 gehört zu „Ziel“ (gemerkt)"}));

    // A replay without a pause: the lines go in when the call ends.
    form->Btn_ClearClick();
    // Removes the Warten row of the first part, as the new steps are added to the table.
    form->whatsapp[0].tabelle->leeren();
    schritte(1, {{"Click", "5", "6"}, {"Paste", nullptr, nullptr}});
    // Emptied so that the hook takes a new snapshot for the second call.
    vorDemKlick.reset();
    anruf("1#2#3#4#5#6#040");
    EXPECT_EQ(*vorDemKlick, QStringList{});
    // No line about the click point this time: 5,6 was remembered by the first call.
    EXPECT_EQ(logZeilen(),
              (QStringList{"UDP: 1#2#3#4#5#6#040", "Rufnummer: 040", "Aktives Whatsapp: 1",
                           "Whatsapp 1: 040 eingetippt in „Ziel“"}));
    EXPECT_EQ(desktop.zwischenablage, "040");
}

// A line that waited keeps the time it was written, not the time it went in.
TEST_F(AnrufFixture, AHeldLogLineKeepsTheTimeItWasWritten) {
    form->Btn_ClearClick();
    // From here until freigeben, lines are kept back and logText stays empty.
    form->cxMemo1->zurueckhalten();
    const QTime vorher = QTime::currentTime();
    LogZeile(form->cxMemo1, "gehalten", true);
    const QTime nachher = QTime::currentTime();
    // Moves the release at least 30 ms past nachher, so a stamp taken on release would fall
    // outside the span checked below.
    QTest::qSleep(30);
    EXPECT_EQ(form->logText(), "");
    form->cxMemo1->freigeben();
    const QString zeile = form->logText();
    ASSERT_TRUE(zeile.endsWith(">: gehalten")) << zeile.toStdString();
    // Skips the opening character and takes the 12 characters of HH:mm:ss:zzz, such as
    // 09:05:07:123.
    const QTime stempel = QTime::fromString(zeile.mid(1, 12), QStringLiteral("HH:mm:ss:zzz"));
    ASSERT_TRUE(stempel.isValid()) << zeile.toStdString();
    if (vorher <= nachher) { // not across midnight
        EXPECT_TRUE(vorher <= stempel && stempel <= nachher) << zeile.toStdString();
    }
}
