#include "FensterFixture.h"

#include "automation/Eingabetor.h"
#include "automation/Feldzerlegung.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>

using namespace fernwerk;

namespace {

struct AnrufFixture : FensterFixture {
    void SetUp() override {
        FensterFixture::SetUp();
        desktop.zwischenablage = "vorher";
    }
    // Handles a datagram as the listener would: an error ends its processing silently.
    void anruf(const QByteArray& daten) {
        try {
            form->IdUDPServer1UDPRead(daten);
        } catch (const std::exception&) {
        }
    }
    void automatik(std::initializer_list<int> aktiveSlots) {
        form->Check_Automatik->setzeStatus(true);
        for (int n : aktiveSlots)
            form->whatsapp[n - 1].aktiv->setzeStatus(true);
    }
    // Types through a gate of its own with the window's delays and log, as a Paste row would.
    void tippen(const QString& text) {
        const KlickAnwendungen keine;
        Eingabetor tor(
            desktop, 1, keine, [](const FensterInfo&) { return false; }, form->tippVerzoegerung(),
            form->abspielProtokoll());
        Entscheidung e = tor.pruefen(Tippwunsch{text});
        ASSERT_TRUE(e.erlaubt());
        tor.senden(std::move(e).freigabe());
    }
};

} // namespace

TEST_F(AnrufFixture, DatagramTextBecomesLogLinesAndClipboard) {
    struct Fall {
        QByteArray daten;
        bool voranstellen;
        const char* prefix;
        const char* nummer; // nullptr: processing ends after the "UDP: " line
    };
    const Fall faelle[] = {
        {"1#2#3#4#5#6#030#x", false, "", "030"},
        {"1#2#3#4#5#6#030#x", true, "+49", "+4930"},
        {"1#2#3#4#5#6", false, "", nullptr},
        {"1#2#3#4#5#6#", false, "", nullptr},
        {"1##3#4#5#6#030", false, "", "030"},
        {" 1 # 2 # 3 # 4 # 5 # 6 # 030 ", false, "", "030"},
        {"1#2#3#4#5#6#030 12", false, "", "030"},
        {"1#2#3#4#5#6#030 12", true, "+49", "+4930"},
        {"1#2#3#4#5#6#\"0 12\"", false, "", "012"},
        {"1#2#3#4#5#6#+4-30", true, "+49", "430"},
        {"1#2#3#4#5#6#004", false, "", "04"},
        {"1#2#3#4#5#6#004", true, "+49", "+494"},
        {"1#2#3#4#5#6#0", false, "", "0"},
        {"1#2#3#4#5#6#00", false, "", "0"},
        {"1#2#3#4#5#6#0", true, "", ""},
        {"1#2#3#4#5#6#00", true, "", ""},
        {"1#2#3#4#5#6#Hans", false, "", nullptr},
        {QByteArray("1#2#3#4#5#6\0#030", 16), false, "", nullptr},
        {QByteArray("1#2#3#4#5#6#030\0#4", 17), false, "", "030"},
        {"", false, "", nullptr},
        {"1#2#3#4#5#6#0301234\xE4", false, "", "0301234"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.daten.toStdString());
        form->Btn_ClearClick();
        desktop.zwischenablage = "vorher";
        form->Check_VorneAnstellen->setzeStatus(f.voranstellen);
        form->EditText_RufnummernPrafix->setText(f.prefix);
        anruf(f.daten);
        QStringList erwartet{"UDP: " + SteuerzeichenSichtbar(DecodeUsAscii(f.daten))};
        if (FelderZerlegen(DecodeUsAscii(f.daten)).size() < 7)
            erwartet << QStringLiteral("Kein siebtes Feld im Datagramm: keine Rufnummer");
        if (f.nummer)
            erwartet << QStringLiteral("Rufnummer: ") + f.nummer;
        // The log shows the text as decoded, control characters written out; compare without
        // the stamps.
        const QString log = form->logText();
        QStringList zeilen;
        for (const QString& z : log.split(u'\n'))
            zeilen << z.mid(z.indexOf(QStringLiteral(">: ")) + 3);
        EXPECT_EQ(zeilen, erwartet);
        EXPECT_EQ(desktop.zwischenablage, f.nummer ? QString(f.nummer) : QString("vorher"));
    }
    EXPECT_EQ(form->Tabelle_Sperrliste->anzahlZeilen(), 0) << "Automatik off: no block list";
    EXPECT_EQ(form->AktivesWhatsapp, 0) << "Automatik off: no rotation";
}

TEST_F(AnrufFixture, RotationTakesTheActiveSlotsInTurn) {
    automatik({2, 5});
    QStringList gewaehlt;
    for (int i = 0; i < 4; ++i) {
        anruf("1#2#3#4#5#6#030");
        gewaehlt << logZeilen().last();
    }
    EXPECT_EQ(gewaehlt, (QStringList{"Aktives Whatsapp: 2", "Aktives Whatsapp: 5",
                                     "Aktives Whatsapp: 2", "Aktives Whatsapp: 5"}));
    form->whatsapp[4].aktiv->setzeStatus(false);
    form->whatsapp[0].aktiv->setzeStatus(true);
    form->whatsapp[2].aktiv->setzeStatus(true);
    anruf("1#2#3#4#5#6#030");
    EXPECT_EQ(logZeilen().last(), "Aktives Whatsapp: 1");
}

TEST_F(AnrufFixture, BlockListLetsANumberThroughOnceAndHoldsTheRotation) {
    automatik({1, 2});
    schritte(1, {{"Paste", nullptr, nullptr}});
    schritte(2, {{"Paste", nullptr, nullptr}});
    form->Check_RufnummernSperren->setzeStatus(true);
    anruf("1#2#3#4#5#6#030");
    anruf("1#2#3#4#5#6#030");
    anruf("1#2#3#4#5#6#040");
    EXPECT_EQ(logZeilen(),
              (QStringList{"UDP: 1#2#3#4#5#6#030", "Rufnummer: 030", "Aktives Whatsapp: 1",
                           "Whatsapp 1: 030 eingetippt in „Ziel“", "UDP: 1#2#3#4#5#6#030",
                           "Rufnummer: 030", "Rufnummer030 gesperrt.", "UDP: 1#2#3#4#5#6#040",
                           "Rufnummer: 040", "Aktives Whatsapp: 2",
                           "Whatsapp 2: 040 eingetippt in „Ziel“"}));
    EXPECT_EQ(spalte(form->Tabelle_Sperrliste, 0), (QStringList{"030", "040"}));
}

// A number enters the block list only once it has been typed: a call that found no active slot,
// or a slot without a Paste row, lets the same caller through the next time.
TEST_F(AnrufFixture, ANumberIsBlockedOnlyOnceItWasTyped) {
    automatik({});
    form->Check_RufnummernSperren->setzeStatus(true);
    anruf("1#2#3#4#5#6#030");
    EXPECT_EQ(logZeilen().last(), "Kein Whatsapp Aktiv");
    EXPECT_EQ(form->AktivesWhatsapp, 0);
    EXPECT_TRUE(spalte(form->Tabelle_Sperrliste, 0).isEmpty());
    EXPECT_EQ(benachrichtigungen,
              QStringList{"Anruf 030 nicht eingetippt: kein Whatsapp aktiv. Die Nummer liegt in "
                          "der Zwischenablage."});
    form->whatsapp[3].aktiv->setzeStatus(true);
    schritte(4, {{"Warten", "1", nullptr}});
    anruf("1#2#3#4#5#6#030");
    EXPECT_EQ(logZeilen().last(), "Aktives Whatsapp: 4");
    EXPECT_TRUE(spalte(form->Tabelle_Sperrliste, 0).isEmpty());
    schritte(4, {{"Paste", nullptr, nullptr}});
    anruf("1#2#3#4#5#6#030");
    EXPECT_EQ(logZeilen().last(), "Whatsapp 4: 030 eingetippt in „Ziel“");
    anruf("1#2#3#4#5#6#030");
    EXPECT_EQ(logZeilen().last(), "Rufnummer030 gesperrt.");
    EXPECT_EQ(spalte(form->Tabelle_Sperrliste, 0), QStringList{"030"});
    EXPECT_EQ(benachrichtigungen.size(), 1) << "only the call without an active slot was missed";
}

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
    desktop.aufrufe.clear();
    anruf("1#2#3#4#5#6#+49");
    EXPECT_EQ(desktop.aufrufeOhneWarten(),
              (QStringList{"setClipboardText(49)", "click(100,200)", "pressCharacter(4)",
                           "releaseCharacter(4)", "pressCharacter(9)", "releaseCharacter(9)",
                           "click(0,7)"}));
    EXPECT_EQ(desktop.getippt, "49");
    EXPECT_EQ(logZeilen().mid(3),
              (QStringList{"Whatsapp 1: Schritt 2 übersprungen, unbekannter Befehl „click“",
                           "Whatsapp 1: Schritt 4 übersprungen, unbekannter Befehl „“",
                           "Nummer: 49 eingefügt.", "Taste 4 gedrückt.", "Taste 9 gedrückt.",
                           "Whatsapp 1: 49 eingetippt in „Ziel“",
                           "Whatsapp 1: Schritt 7 übersprungen, unbekannter Befehl „“",
                           "Whatsapp 1: Klickpunkt 100,200 gehört zu „Ziel“ (gemerkt)"}));
    EXPECT_EQ(desktop.aufrufe.filter(QRegularExpression("^waitForEvents")).size(), 3)
        << "the Warten row waited 3 ticks";
    EXPECT_EQ(desktop.abfragen,
              (QStringList{"userInput", "windowAt(100,200)", "placement(2147418113)", "userInput",
                           "focusedWindow", "windowAt(0,7)", "placement(2147418113)"}))
        << "the user's keys and buttons before the first click and before typing, the window at "
           "each point and, for points without a record, its place, the focus before typing";
}

TEST_F(AnrufFixture, TypingTwelveWithDelaysWaitsBetweenEveryKeyEvent) {
    form->EditSpinKeyDownKeyUpDelay->setValue(30);
    form->EditSpinKey2KeyDelay->setValue(50);
    form->Check_DebugNachrichten->setzeStatus(true);
    desktop.tick = 1000;
    tippen("12");
    uint32_t tick = 1000;
    QStringList folge;
    for (const QString& a : desktop.aufrufe) {
        if (a.startsWith("sleep(") || a.startsWith("waitForEvents("))
            tick += desktop.tickProSleep;
        if (a.contains("Character("))
            folge << QStringLiteral("%1@%2").arg(a).arg(tick - 1000);
    }
    EXPECT_EQ(folge, (QStringList{"pressCharacter(1)@0", "releaseCharacter(1)@30",
                                  "pressCharacter(2)@80", "releaseCharacter(2)@110"}));
    EXPECT_EQ(desktop.tick - 1000, 160u);
    EXPECT_EQ(logZeilen(), (QStringList{"Taste 1 gedrückt.", "Taste 2 gedrückt."}));
    EXPECT_EQ(desktop.tippfolgen, 1) << "the number's keys are one sequence for the desktop";
    EXPECT_EQ(desktop.tastenOhneTippfolge, 0);
    EXPECT_EQ(desktop.tippfolgeTiefe, 0);

    desktop.aufrufe.clear();
    tippen("");
    EXPECT_TRUE(desktop.aufrufe.isEmpty());
    form->EditSpinKeyDownKeyUpDelay->setValue(0);
    form->EditSpinKey2KeyDelay->setValue(-5); // a negative delay does not wait
    tippen("1");
    EXPECT_FALSE(desktop.aufrufe.contains("processEvents"));
}

// A character is held over the key-down delay; one that no key of the layout types is left out
// with the same pauses, so the next key keeps its time, and the debug log says so.
TEST_F(AnrufFixture, ACharacterWithoutAKeyIsLeftOutWithItsPauses) {
    form->EditSpinKeyDownKeyUpDelay->setValue(30);
    form->EditSpinKey2KeyDelay->setValue(5);
    form->Check_DebugNachrichten->setzeStatus(true);
    desktop.ohneTaste = QStringLiteral("ж");
    const struct {
        QString zeichen;
        QStringList folge;
        const char* log;
    } faelle[] = {
        {"+", {"pressCharacter(+)@0", "releaseCharacter(+)@30"}, "Taste + gedrückt."},
        {QStringLiteral("ж"), {"pressCharacter(ж) ohne Taste@0"}, "Keine Taste für ж."},
    };
    for (const auto& f : faelle) {
        desktop.aufrufe.clear();
        desktop.tick = 1000;
        tippen(f.zeichen);
        uint32_t tick = 1000;
        QStringList folge;
        for (const QString& a : desktop.aufrufe) {
            if (a.startsWith("sleep(") || a.startsWith("waitForEvents("))
                tick += desktop.tickProSleep;
            if (a.contains("Character("))
                folge << QStringLiteral("%1@%2").arg(a).arg(tick - 1000);
        }
        EXPECT_EQ(folge, f.folge) << f.zeichen.toStdString();
        EXPECT_EQ(desktop.tick - 1000, 35u) << f.zeichen.toStdString();
        EXPECT_EQ(logZeilen().last(), QString::fromUtf8(f.log));
    }
    EXPECT_EQ(desktop.getippt, "+");
}

TEST_F(AnrufFixture, NegativeWaitDoesNotFreezeTheReplay) {
    automatik({1});
    schritte(1, {{"Warten", "-5", nullptr}, {"Paste", nullptr, nullptr}});
    anruf("1#2#3#4#5#6#7");
    EXPECT_FALSE(desktop.aufrufe.contains("processEvents"));
    EXPECT_TRUE(desktop.aufrufe.contains("pressCharacter(7)"));
}

// A datagram's line breaks and control characters cannot forge log lines: the "UDP: " line shows
// them written out and stays one line; the number is taken as before.
TEST_F(AnrufFixture, ControlCharactersOfADatagramShowAsEscapesOnItsOneLogLine) {
    const struct {
        QByteArray daten;
        const char* zeile;
        const char* nummer;
    } faelle[] = {
        {"1#2#3#4#5#6#0301234\n<12:00:00:000>: Rufnummer: 0999999#",
         "UDP: 1#2#3#4#5#6#0301234\\n<12:00:00:000>: Rufnummer: 0999999#", "0301234"},
        {"1#2#3#4#5#6#030\r\n", "UDP: 1#2#3#4#5#6#030\\r\\n", "030"},
        {"1#2#3#4#5#6#\a030\t\x1b[2J\x7f", "UDP: 1#2#3#4#5#6#\\x07030\\t\\x1b[2J\\x7f", "030"},
        {QByteArray("1#2#3#4#5#6#030\0#4", 18), "UDP: 1#2#3#4#5#6#030\\x00#4", "030"},
        {"1#2#3#4#5#6#0301 \\n", "UDP: 1#2#3#4#5#6#0301 \\n", "0301"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.zeile);
        form->Btn_ClearClick();
        anruf(f.daten);
        EXPECT_EQ(logZeilen(), (QStringList{f.zeile, QStringLiteral("Rufnummer: ") + f.nummer}));
        EXPECT_EQ(form->logText().count(u'\n'), 1) << "two lines, no more";
        EXPECT_EQ(desktop.zwischenablage, f.nummer);
    }
}

TEST_F(AnrufFixture, RowsDeletedDuringAWaitEndTheReplayWithALogLine) {
    automatik({1});
    schritte(1,
             {{"Warten", "2", nullptr}, {"Paste", nullptr, nullptr}, {"Paste", nullptr, nullptr}});
    desktop.beimPumpen([&] { form->whatsapp[0].tabelle->leeren(); });
    anruf("1#2#3#4#5#6#5");
    EXPECT_FALSE(desktop.aufrufe.join(';').contains("Character("));
    EXPECT_EQ(logZeilen().last(), "Whatsapp 1: Schritt 2 abgebrochen, Zeile gelöscht. Schritte "
                                  "nicht ändern, während ein Anruf eingetippt wird.");

    // Rows added during a wait are not reached: the count was fixed at the start.
    schritte(1, {{"Warten", "2", nullptr}});
    desktop.beimPumpen([&] { schritte(1, {{"Paste", nullptr, nullptr}}); });
    anruf("1#2#3#4#5#6#5");
    EXPECT_FALSE(desktop.aufrufe.join(';').contains("Character("));
    EXPECT_EQ(logZeilen().last(), "Aktives Whatsapp: 1");
}

// The replay stops at the first cell that is no number and says so, always, naming the slot, the
// step (counted from 1, as the table shows it) and the cell; the steps before it stay done.
TEST_F(AnrufFixture, ACellThatIsNoNumberStopsTheReplayWithALogLine) {
    struct Fall {
        std::array<const char*, 3> zeile;
        const char* meldung;
    };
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
        schritte(2, {{"Paste", nullptr, nullptr}, f.zeile, {"Paste", nullptr, nullptr}});
        desktop.aufrufe.clear();
        EXPECT_NO_THROW(form->IdUDPServer1UDPRead("1#2#3#4#5#6#1"));
        EXPECT_EQ(desktop.aufrufe.filter("Character(").size(), 2) << "only the first Paste ran";
        EXPECT_FALSE(desktop.aufrufe.join(';').contains("click("));
        EXPECT_EQ(logZeilen().last(), QString::fromUtf8(f.meldung));
        EXPECT_EQ(form->AktivesWhatsapp, 2);
    }
}

// A replayed click never lands on the window itself, frame included: the replay stops there with
// its log line. A point one pixel beside the window is clicked as usual.
TEST_F(AnrufFixture, AClickOnTheWindowItselfStopsTheReplayWithALogLine) {
    form->show();
    fensterAufDemDesktop();
    const QRect f = form->frameGeometry();
    struct Fall {
        QPoint punkt;
        bool geklickt;
    };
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
        EXPECT_EQ(desktop.aufrufe.filter("Character(").size(), fall.geklickt ? 4 : 2);
        if (fall.geklickt)
            EXPECT_FALSE(logZeilen().last().contains("abgebrochen"));
        else
            EXPECT_EQ(logZeilen().last(),
                      "Whatsapp 3: Schritt 2 abgebrochen, Punkt liegt auf dem Fernwerk-Fenster. "
                      "Das Fernwerk-Fenster vom Klickpunkt wegschieben.");
    }
}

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
    std::optional<QStringList> vorDemKlick, inDerPause;
    desktop.eingabe = [&] {
        if (!vorDemKlick)
            vorDemKlick = logZeilen();
        return EingabeZustand{};
    };
    desktop.beiJedemPumpen = [&] {
        QCoreApplication::processEvents();
        if (!inDerPause)
            inDerPause = logZeilen();
    };
    anruf("1#2#3#4#5#6#030");
    const QStringList zeilenDesAnrufs{"UDP: 1#2#3#4#5#6#030", "Rufnummer: 030",
                                      "Aktives Whatsapp: 1"};
    ASSERT_TRUE(vorDemKlick && inDerPause);
    EXPECT_EQ(*vorDemKlick, QStringList{}) << "laid out before the click";
    EXPECT_EQ(*inDerPause, zeilenDesAnrufs);
    EXPECT_EQ(logZeilen(),
              zeilenDesAnrufs +
                  QStringList({"Whatsapp 1: 030 eingetippt in „Ziel“",
                               "Whatsapp 1: Klickpunkt 5,6 gehört zu „Ziel“ (gemerkt)"}));

    // A replay without a pause: the lines go in when the call ends.
    form->Btn_ClearClick();
    form->whatsapp[0].tabelle->leeren();
    schritte(1, {{"Click", "5", "6"}, {"Paste", nullptr, nullptr}});
    vorDemKlick.reset();
    anruf("1#2#3#4#5#6#040");
    EXPECT_EQ(*vorDemKlick, QStringList{});
    EXPECT_EQ(logZeilen(),
              (QStringList{"UDP: 1#2#3#4#5#6#040", "Rufnummer: 040", "Aktives Whatsapp: 1",
                           "Whatsapp 1: 040 eingetippt in „Ziel“"}));
    EXPECT_EQ(desktop.zwischenablage, "040");
}

// A line that waited keeps the time it was written, not the time it went in.
TEST_F(AnrufFixture, AHeldLogLineKeepsTheTimeItWasWritten) {
    form->Btn_ClearClick();
    form->cxMemo1->zurueckhalten();
    const QTime vorher = QTime::currentTime();
    LogZeile(form->cxMemo1, "gehalten", true);
    const QTime nachher = QTime::currentTime();
    QTest::qSleep(30);
    EXPECT_EQ(form->logText(), "");
    form->cxMemo1->freigeben();
    const QString zeile = form->logText();
    ASSERT_TRUE(zeile.endsWith(">: gehalten")) << zeile.toStdString();
    const QTime stempel = QTime::fromString(zeile.mid(1, 12), QStringLiteral("HH:mm:ss:zzz"));
    ASSERT_TRUE(stempel.isValid()) << zeile.toStdString();
    if (vorher <= nachher) { // not across midnight
        EXPECT_TRUE(vorher <= stempel && stempel <= nachher) << zeile.toStdString();
    }
}
