/*
 * Checks the built window from outside: the list of its controls, their initial values and
 * colours, and how it reacts to clicks, keys, resizing and UDP datagrams. All but one of the tests
 * get a new TForm1 on a FakeDesktop from the fixture, so no state passes between them; errors that
 * would go to the error box land in the fixture's fehler list. State is set by direct calls or by
 * synthetic input. Tests about focus or Automatik's slot marking first wait for an active window,
 * and tests that switch the listener on first put a free port into cxSpinEdit1.
 */
#include "FensterFixture.h"

#include "fenster/Tools.h"
#include "intake/UdpEmpfaenger.h"
#include "support/FreierPort.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QUdpSocket>

using namespace fernwerk;
using A = Steuerelement::Art;

namespace {

// The expected names in creation order, written out apart from the two numbered series, HotKey1 to
// HotKey9 and the six slots. A control added, removed or moved in the window needs the same change
// here.
QStringList erwarteteReihenfolge() {
    QStringList n{"cxMemo1", "Btn_Clear", "cxGroupBox9"};
    for (int i = 1; i <= 9; ++i)
        n << QStringLiteral("HotKey%1").arg(i);
    n << "Check_Automatik"
      << "cxLabel1"
      << "cxGroupBox10";
    // Indexed by slot number minus one, because the group names do not follow the slot numbers:
    // slot 1 is in cxGroupBox11, slot 4 in cxGroupBox6.
    const char* gruppen[] = {"cxGroupBox11", "cxGroupBox1", "cxGroupBox2",
                             "cxGroupBox6",  "cxGroupBox7", "cxGroupBox8"};
    for (int s = 1; s <= 6; ++s) {
        const QString t = QStringLiteral("Tabelle_WA%1").arg(s);
        const QString b = QStringLiteral("Btn_TabelleWA%1").arg(s);
        // Ten names per slot. For slot 2 they start with cxGroupBox1, Tabelle_WA2,
        // Tabelle_WA2_Befehl and end with Btn_TabelleWA2Loeschen, Check_WA2Aktiv,
        // Btn_TabelleWA2Warten.
        n << gruppen[s - 1] << t << t + "_Befehl" << t + "_X" << t + "_Y" << b + "Click"
          << b + "Paste" << b + "Loeschen" << QStringLiteral("Check_WA%1Aktiv").arg(s)
          << b + "Warten";
    }
    n << "EditSpin_WarteZeit1"
      << "cxGroupBox3"
      << "cxGroupBox4"
      << "Tabelle_Sperrliste"
      << "Tabelle_SperrlisteTelefonnummer"
      << "Btn_RufnummernSperreClear"
      << "Check_RufnummernSperren"
      << "cxGroupBox5"
      << "cxLabel2"
      << "cxSpinEdit1"
      << "Check_PortAktiv"
      << "Check_VorneAnstellen"
      << "EditText_RufnummernPrafix"
      << "Check_DebugNachrichten"
      << "cxGroupBox12"
      << "EditSpinKeyDownKeyUpDelay"
      << "EditSpinKey2KeyDelay"
      << "cxLabel3"
      << "cxLabel4"
      << "IdUDPServer1";
    return n;
}

// Finds the visible text by trying the Qt base classes in turn; check boxes are covered by
// QAbstractButton. Any other kind yields a null string, which QString treats as equal to "", so
// the table below can expect "" for it.
QString beschriftung(const Steuerelement& s) {
    if (auto* w = qobject_cast<QAbstractButton*>(s.objekt))
        return w->text();
    if (auto* g = qobject_cast<QGroupBox*>(s.objekt))
        return g->title();
    if (auto* l = qobject_cast<QLabel*>(s.objekt))
        return l->text();
    return {};
}

} // namespace

TEST_F(FensterFixture, ControlsComeInCreationOrderWithTheirNamesKindsAndTexts) {
    QStringList namen;
    for (const Steuerelement& s : form->erstellungsReihenfolge()) {
        namen << s.name;
        // Columns are exempt from the objectName comparison, but their names still count in the
        // list compared below.
        if (s.art != A::Spalte) {
            EXPECT_EQ(s.objekt->objectName(), s.name);
        }
    }
    // Comparing the whole list makes a missing, extra, doubled or misplaced control fail, not just
    // a wrong name.
    EXPECT_EQ(namen, erwarteteReihenfolge());

    struct Fall {
        const char* name;
        A art;
        const char* text;
    };
    const Fall faelle[] = {
        {"Btn_Clear", A::Button, "Clear"},
        {"cxGroupBox9", A::Gruppe, "cxGroupBox9"},
        {"Check_Automatik", A::CheckBox, "Automatik"},
        {"cxLabel1", A::Label, "Abstand Andere:"},
        {"cxGroupBox11", A::Gruppe, " Whatsapp 1 "},
        {"cxGroupBox8", A::Gruppe, " Whatsapp 6 "},
        {"Btn_TabelleWA4Loeschen", A::Button, "Löschen"},
        {"Btn_TabelleWA6Warten", A::Button, "Warten"},
        {"Check_WA2Aktiv", A::CheckBox, "Aktiv"},
        {"cxGroupBox4", A::Gruppe, " Rufnummern Sperre"},
        {"Check_RufnummernSperren", A::CheckBox, "Rufnummern Sperren"},
        {"cxGroupBox5", A::Gruppe, " UDP Port "},
        {"cxLabel2", A::Label, "Port:"},
        {"Check_PortAktiv", A::CheckBox, "Port Aktiv"},
        {"Check_VorneAnstellen", A::CheckBox, "Voranstellen"},
        {"Check_DebugNachrichten", A::CheckBox, "Debug Nachrichten"},
        {"cxGroupBox12", A::Gruppe, " Tipp Verzögerung "},
        {"cxLabel3", A::Label, "Key down Key up:"},
        {"cxLabel4", A::Label, "Key > Key:"},
        {"cxSpinEdit1", A::SpinEdit, ""},
        {"EditText_RufnummernPrafix", A::TextEdit, ""},
        {"Tabelle_WA3", A::Tabelle, ""},
        {"Tabelle_WA3_X", A::Spalte, ""},
        {"HotKey9", A::HotkeyFeld, ""},
        {"cxMemo1", A::Memo, ""},
        {"IdUDPServer1", A::UdpServer, ""},
        {"IdUDPServer1", A::UdpServer, ""},
    };
    for (const Fall& f : faelle) {
        auto it = std::find_if(form->erstellungsReihenfolge().begin(),
                               form->erstellungsReihenfolge().end(),
                               [&](const Steuerelement& s) { return s.name == f.name; });
        // Has to be an ASSERT: with an unknown name the iterator is end() and must not be
        // dereferenced below.
        ASSERT_NE(it, form->erstellungsReihenfolge().end()) << f.name;
        EXPECT_EQ(it->art, f.art) << f.name;
        // The expected texts are UTF-8 literals, some with umlauts such as "Löschen", so they are
        // converted explicitly.
        EXPECT_EQ(beschriftung(*it), QString::fromUtf8(f.text)) << f.name;
    }
}

TEST_F(FensterFixture, InitialValuesAreTheDesignValues) {
    EXPECT_EQ(form->windowTitle(), "Fernwerk");
    EXPECT_EQ(form->width(), TForm1::DesignBreite);
    EXPECT_EQ(form->height(), TForm1::DesignHoehe);
    EXPECT_EQ(form->cxSpinEdit1->value(), 8123);
    // The text is checked besides the value, so a group separator, prefix or suffix in the port
    // field would show up here.
    EXPECT_EQ(form->cxSpinEdit1->text(), "8123");
    for (QSpinBox* f :
         {form->EditSpin_WarteZeit1, form->EditSpinKeyDownKeyUpDelay, form->EditSpinKey2KeyDelay}) {
        EXPECT_EQ(f->value(), 0);
        // These fields accept the full int range, negative numbers included; the window sets no
        // narrower limit.
        EXPECT_EQ(f->minimum(), INT32_MIN);
        EXPECT_EQ(f->maximum(), INT32_MAX);
    }
    EXPECT_EQ(form->EditText_RufnummernPrafix->text(), "");
    EXPECT_EQ(form->logText(), "");
    for (const Steuerelement& s : form->erstellungsReihenfolge())
        if (auto* box = qobject_cast<CheckBox*>(s.objekt)) {
            EXPECT_FALSE(box->isChecked()) << s.name.toStdString();
        }
    for (Tabelle* t : form->alleTabellen())
        EXPECT_EQ(t->anzahlZeilen(), 0);
    EXPECT_EQ(form->HotKey[0]->wert(), 32817);
    EXPECT_EQ(form->HotKey[7]->wert(), 32824);
    EXPECT_EQ(form->HotKey[8]->wert(), 32857);
    EXPECT_EQ(form->Check_Automatik->tag, 100);
    // The window has not been shown yet, so isVisible() would be false for every control.
    // isHidden() tells that this group was hidden itself and stays so when the window appears.
    EXPECT_TRUE(form->cxGroupBox9->isHidden());
    EXPECT_EQ(form->VersionsNummer, "");
    EXPECT_EQ(form->AktivesWhatsapp, 0);
    EXPECT_FALSE(form->AufnahmeLaeuft);
    EXPECT_TRUE(desktop.aufrufe.isEmpty()) << "building the window calls no desktop operation";
}

TEST_F(FensterFixture, StatusColoursFollowEveryChangeOfState) {
    // The boxes that carry a status colour: these three and the "Aktiv" box of each slot. The two
    // without one are checked at the end.
    std::vector<CheckBox*> status{form->Check_Automatik, form->Check_RufnummernSperren,
                                  form->Check_PortAktiv};
    for (auto& s : form->whatsapp)
        status.push_back(s.aktiv);
    // Must come before the loop reaches Check_PortAktiv, or the listener would try the default
    // port 8123, which another process may hold.
    form->cxSpinEdit1->setValue(freierPort()); // "Port Aktiv" switches the listener on
    for (CheckBox* box : status) {
        EXPECT_EQ(box->statusFarbe(), QColor(255, 0, 0)) << box->objectName().toStdString();
        box->setzeStatus(true);
        EXPECT_EQ(box->statusFarbe(), QColor(0, 128, 0)) << box->objectName().toStdString();
        // Besides checking the way back to red, this leaves each box off, so that the click below
        // switches Automatik on.
        box->setzeStatus(false);
        EXPECT_EQ(box->statusFarbe(), QColor(255, 0, 0));
    }
    // A click changes the state and runs the handler as well.
    form->show();
    // Five pixels from the left edge at half height hits the indicator. The middle of a wide box
    // may lie outside the area that QCheckBox reacts to.
    QTest::mouseClick(form->Check_Automatik, Qt::LeftButton, {},
                      QPoint(5, form->Check_Automatik->height() / 2));
    EXPECT_TRUE(form->Check_Automatik->isChecked());
    EXPECT_EQ(form->Check_Automatik->statusFarbe(), QColor(0, 128, 0));

    for (CheckBox* ohne : {form->Check_VorneAnstellen, form->Check_DebugNachrichten}) {
        // A copy taken before the change, to show that switching such a box on leaves its palette
        // as it was.
        const QPalette vorher = ohne->palette();
        ohne->setzeStatus(true);
        EXPECT_FALSE(ohne->hatStatusFarbe());
        EXPECT_EQ(ohne->palette(), vorher);
    }
}

TEST_F(FensterFixture, ChangeHandlerRunsOnlyWhenTheStateReallyChanges) {
    int laeufe = 0;
    // Replaces the handler the window may have installed, so the count comes from this lambda
    // alone.
    form->Check_DebugNachrichten->aenderung = [&] { ++laeufe; };
    // The box starts off, so this sets the state it already has and must not run the handler.
    form->Check_DebugNachrichten->setzeStatus(false);
    EXPECT_EQ(laeufe, 0);
    form->Check_DebugNachrichten->setzeStatus(true);
    form->Check_DebugNachrichten->setzeStatus(true);
    // Two calls with true count once: the first changes the state, the second finds it already
    // set.
    EXPECT_EQ(laeufe, 1);

    // An error of a handler reaches a program caller, and the error box on a click.
    form->Check_Automatik->aenderung = [] { throw std::runtime_error("kaputt"); };
    EXPECT_THROW(form->Check_Automatik->setzeStatus(true), std::runtime_error);
    form->show();
    // A click toggles the box whichever state the throwing call left it in, so the handler is sure
    // to run again.
    QTest::mouseClick(form->Check_Automatik, Qt::LeftButton, {},
                      QPoint(5, form->Check_Automatik->height() / 2));
    // Exactly one entry: the exception from setzeStatus went to its caller and was not reported in
    // the error box as well.
    EXPECT_EQ(fehler, QStringList{"kaputt"});
}

TEST_F(FensterFixture, ClearingActionsEmptyLogAndBlockList) {
    // The last argument switches the output on; with false nothing would be written and the
    // clearing would prove nothing.
    LogZeile(form->cxMemo1, "eins", true);
    for (int i = 0; i < 3; ++i)
        ZelleSetzen(form->Tabelle_Sperrliste->anhaengen(), form->Tabelle_SperrlisteTelefonnummer,
                    QString::number(i));
    form->show();
    QTest::mouseClick(form->Btn_Clear, Qt::LeftButton);
    EXPECT_EQ(form->logText(), "");
    LogZeile(form->cxMemo1, "neu", true);
    // The new line is the only one, so clearing leaves no old text or empty first line in front of
    // it. logZeilen cuts the stamp off, turning "<...>: neu" into "neu".
    EXPECT_EQ(logZeilen(), QStringList{"neu"});

    // Sent to the viewport, because a Qt item view receives its mouse events there and not on its
    // frame.
    QTest::mouseDClick(form->Tabelle_SperrlisteAnsicht->viewport(), Qt::LeftButton, {},
                       QPoint(60, 150));
    EXPECT_EQ(form->Tabelle_Sperrliste->anzahlZeilen(), 0);
    // The same double click on a list that is already empty must do no harm; the check of fehler
    // at the end covers this too.
    QTest::mouseDClick(form->Tabelle_SperrlisteAnsicht->viewport(), Qt::LeftButton, {},
                       QPoint(60, 150));
    EXPECT_EQ(form->Tabelle_Sperrliste->anzahlZeilen(), 0);

    // A row is put back so that the button has something to remove.
    ZelleSetzen(form->Tabelle_Sperrliste->anhaengen(), form->Tabelle_SperrlisteTelefonnummer, "1");
    QTest::mouseClick(form->Btn_RufnummernSperreClear, Qt::LeftButton);
    EXPECT_EQ(form->Tabelle_Sperrliste->anzahlZeilen(), 0);
    EXPECT_TRUE(fehler.isEmpty());
}

// A larger window gives the log the height it gains; the controls keep their places. The log's
// Clear button sits in the log's lower right corner beside the scroll bar, which keeps its full
// length, and covers no text: a click on the scroll bar's arrow never empties the log.
TEST_F(FensterFixture, ResizingGivesTheLogTheGainedHeightAndKeepsClearBesideTheScrollBar) {
    form->show();
    // Sixty long lines overflow the log at both sizes, so its vertical scroll bar appears; the
    // geometry checks below depend on it.
    for (int i = 0; i < 60; ++i)
        LogZeile(form->cxMemo1, QStringLiteral("Zeile %1 ").arg(i).repeated(20), true);
    // The design size first, then a window both wider and higher, with the same expectations for
    // each.
    for (const QSize groesse :
         {QSize(TForm1::DesignBreite, TForm1::DesignHoehe), QSize(1400, 600)}) {
        form->resize(groesse);
        QCoreApplication::processEvents();
        const int breite = groesse.width(), hoehe = groesse.height();
        // The log takes the full width from y = 336 down to the window's bottom edge; at 1400 x
        // 600 it is 264 pixels high.
        EXPECT_EQ(form->cxMemo1->geometry(), QRect(0, 336, breite, hoehe - 336));
        // The widgets compared have different parents, so their own geometry() values do not share
        // an origin. Mapping them all to the window makes them comparable.
        auto imFenster = [&](const QWidget* w) {
            return QRect(w->mapTo(form.get(), QPoint(0, 0)), w->size());
        };
        const QRect log = imFenster(form->cxMemo1);
        const QRect clear = imFenster(form->Btn_Clear);
        const QRect leiste = imFenster(form->cxMemo1->verticalScrollBar());
        const QRect text = imFenster(form->cxMemo1->viewport());
        ASSERT_TRUE(form->cxMemo1->verticalScrollBar()->isVisible());
        EXPECT_EQ(clear.size(), QSize(43, 15));
        EXPECT_TRUE(log.contains(clear)) << ::testing::PrintToString(clear);
        EXPECT_FALSE(clear.intersects(leiste)) << ::testing::PrintToString(leiste);
        EXPECT_FALSE(clear.intersects(text)) << ::testing::PrintToString(text);
        // QRect::right() is the last pixel inside, so touching neighbours differ by 1; a limit of
        // 4 allows a gap of up to three pixels.
        EXPECT_LE(leiste.left() - clear.right(), 4) << "beside the scroll bar";
        EXPECT_LE(log.bottom() - clear.bottom(), 4) << "at the log's bottom";
        // The frame is subtracted twice, for the top and the bottom edge. A bar shortened to make
        // room for the button would fail here.
        EXPECT_GE(leiste.height(), log.height() - 2 * form->cxMemo1->frameWidth())
            << "the scroll bar keeps its full length";
        EXPECT_EQ(text.right() + 1, leiste.left()) << "the text reaches the scroll bar";
        // What a click on the scroll bar's down arrow hits.
        EXPECT_EQ(form->childAt(leiste.bottomLeft() + QPoint(leiste.width() / 2, -3)),
                  form->cxMemo1->verticalScrollBar());
        // These rectangles are the same for both sizes, so the groups neither move nor grow. This
        // one ends at y = 333, three pixels above the log.
        EXPECT_EQ(imFenster(form->cxGroupBox10), QRect(0, 60, 897, 273));
        EXPECT_EQ(imFenster(form->whatsapp[3].gruppe), QRect(450, 76, 142, 254));
        EXPECT_EQ(imFenster(form->cxGroupBox3), QRect(903, 60, 154, 273));
    }
}

// Hours, minutes and seconds are padded to two digits and milliseconds to three, so 45 ms becomes
// "045" and stamps keep one width. LogZeile needs no window, just a text field.
TEST(LogZeile, StampAndFlag) {
    struct Fall {
        QTime zeit;
        const char* stempel;
    };
    const Fall faelle[] = {{QTime(9, 5, 3, 7), "09:05:03:007"},
                           {QTime(14, 3, 7, 45), "14:03:07:045"},
                           {QTime(0, 0, 0, 0), "00:00:00:000"},
                           {QTime(23, 59, 59, 999), "23:59:59:999"}};
    for (const Fall& f : faelle)
        EXPECT_EQ(LogStempel(f.zeit), f.stempel);

    QPlainTextEdit panel;
    // With the flag false the line is dropped entirely, without leaving an empty one.
    LogZeile(&panel, "aus", false);
    EXPECT_EQ(panel.toPlainText(), "");
    LogZeile(&panel, "UDP deaktiviert", true);
    LogZeile(&panel, "zweite", true);
    const QStringList zeilen = panel.toPlainText().split('\n');
    // Exactly two lines means no trailing line break; the assertion also guards the two index
    // accesses below.
    ASSERT_EQ(zeilen.size(), 2);
    // The time of the call is not known in advance, so a pattern checks its form. The anchors rule
    // out text before the stamp or after the message.
    EXPECT_TRUE(QRegularExpression("^<\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d>: UDP deaktiviert$")
                    .match(zeilen[0])
                    .hasMatch())
        << zeilen[0].toStdString();
    EXPECT_TRUE(zeilen[1].endsWith(">: zweite"));
}

// The window cannot be made so small that the log covers the slots; the keyboard starts on the
// first slot's steps, and Tab leaves the log instead of typing a tab into it.
TEST_F(FensterFixture, TheLogStaysBelowTheSlotsAndTheKeyboardStartsOnTheFirstSlot) {
    // Without an active window QApplication::focusWidget() is null, so the focus checks need this
    // to succeed first.
    ASSERT_TRUE(zeigen());
    EXPECT_EQ(QApplication::focusWidget(), form->whatsapp[0].ansicht);

    // Asks for less than the window allows; Qt raises the size to the window's minimum, and the
    // checks below show that this minimum leaves room for the groups.
    form->resize(700, 300);
    QCoreApplication::processEvents();
    EXPECT_GT(form->cxMemo1->geometry().top(), form->cxGroupBox10->geometry().bottom());
    EXPECT_GT(form->cxMemo1->geometry().top(), form->cxGroupBox3->geometry().bottom());
    EXPECT_GT(form->width(), form->cxGroupBox3->geometry().right());

    klicken(form->cxMemo1->viewport(), QPoint(30, 20));
    ASSERT_EQ(QApplication::focusWidget(), form->cxMemo1);
    // The letter proves that keys reach the log. Without it, an unchanged log would not show that
    // Tab inserts nothing.
    taste(Qt::Key_A);
    taste(Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), form->cxMemo1);
    EXPECT_EQ(form->logText(), "a");
}

// The group of the slot that the next call goes to is highlighted, its caption unchanged; with
// "Automatik" off or no slot active, none is.
TEST_F(FensterFixture, TheSlotOfTheNextCallIsMarked) {
    ASSERT_TRUE(zeigen());
    // Returns the numbers of the highlighted slots, counted from 1, and checks the captions on
    // every call, so each state below covers both.
    auto markiert = [&] {
        QList<int> m;
        for (int n = 1; n <= 6; ++n) {
            const QGroupBox* g = form->whatsapp[n - 1].gruppe;
            // Both conditions are needed: a Window colour in the palette is not painted as
            // background unless autoFillBackground is on.
            if (g->autoFillBackground() &&
                g->palette().color(QPalette::Window) == TForm1::NaechsterSlotFarbe)
                m << n;
            EXPECT_EQ(g->title(), QStringLiteral(" Whatsapp %1 ").arg(n));
        }
        return m;
    };
    auto ankreuzen = [&](CheckBox* box) { klicken(box, kaestchen(box)); };
    form->cxSpinEdit1->setValue(freierPort());
    ankreuzen(form->Check_PortAktiv);
    // If the listener did not start, each call below would just run into its timeout.
    ASSERT_TRUE(form->IdUDPServer1->aktiv());
    // Sends one datagram to the window's own listener and waits until the log names the expected
    // slot. The waiting runs the event loop, which the listener needs to receive anything; after
    // five seconds it gives up and returns false.
    auto anruf = [&](int erwarteterSlot) {
        QUdpSocket sender;
        sender.writeDatagram("1#2#3#4#5#6#0301", QHostAddress::LocalHost,
                             form->IdUDPServer1->portIPv4());
        return QTest::qWaitFor(
            [&] {
                // Compares whole log lines without stamps, so the slot number has to match
                // exactly.
                return logZeilen().contains("Aktives Whatsapp: " + QString::number(erwarteterSlot));
            },
            5000);
    };

    // Index 1 and 3 are slots 2 and 4; the gap between them shows that inactive slots are passed
    // over.
    ankreuzen(form->whatsapp[1].aktiv);
    ankreuzen(form->whatsapp[3].aktiv);
    EXPECT_EQ(markiert(), QList<int>{}) << "Automatik is off";
    ankreuzen(form->Check_Automatik);
    EXPECT_EQ(markiert(), QList<int>{2});
    // The call goes to slot 2, which was marked, and the mark then moves on to slot 4.
    ASSERT_TRUE(anruf(2));
    EXPECT_EQ(markiert(), QList<int>{4});
    // Empties the log so that the next wait sees just the lines of the second call.
    form->Btn_ClearClick();
    ASSERT_TRUE(anruf(4));
    // After slot 4 no higher slot is active, so the choice wraps round to slot 2.
    EXPECT_EQ(markiert(), QList<int>{2});
    // Switches off the very slot that is marked; the mark must move to slot 4 at once, without a
    // call in between.
    ankreuzen(form->whatsapp[1].aktiv);
    EXPECT_EQ(markiert(), QList<int>{4});
    ankreuzen(form->whatsapp[3].aktiv);
    EXPECT_EQ(markiert(), QList<int>{}) << "no slot active";
    EXPECT_TRUE(fehler.isEmpty());
}
