/*
 * Takes a window through startup and closing with real files in a temporary folder. Startup
 * restores the settings first, then the block list, then the six step tables in order, and stops
 * at the first file it cannot read; tables not reached are locked and left out of later saves.
 * Closing runs FormCloseQuery, which writes the files again. The tests put their files in place
 * before the start, since that is when they are read, and judge the outcome by the files, the log
 * and the errors collected in fehler.
 */
#include "SpeicherFixture.h"

#include "intake/UdpEmpfaenger.h"
#include "storage/TabellenDatei.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

using namespace fernwerk;

namespace {

using StartFixture = SpeicherFixture;

} // namespace

TEST_F(StartFixture, FirstStartSavesAtOnceAndCompletesEveryStep) {
    // A value other than the expected one, so that the 0 checked below shows that startup resets
    // it.
    form->AktivesWhatsapp = 4;
    EXPECT_TRUE(form->starten());
    EXPECT_TRUE(fehler.isEmpty());
    EXPECT_EQ(form->windowTitle(), "Fernwerk V" FERNWERK_PROJECT_VERSION);
    EXPECT_EQ(form->VersionsNummer, " V" FERNWERK_PROJECT_VERSION);
    EXPECT_EQ(form->AktivesWhatsapp, 0);
    EXPECT_TRUE(desktop.stopTasteGehalten);
    const auto dateien = alleDateien();
    // The settings, the block list and the six step tables, all written although nothing was
    // stored before.
    EXPECT_EQ(dateien.size(), 8u);
    EXPECT_TRUE(lesen("Einstellungen.ini").contains("cxSpinEdit1=100"));
    EXPECT_EQ(lesen("TabelleWA6.txt").size(), 107);
    EXPECT_EQ(desktop.aufrufe.filter("processEvents").size(), 0) << "startup pumps no events";
    // Each of the two calls is made exactly once, the stop key being taken before the right Ctrl
    // key is asked for.
    EXPECT_EQ(desktop.aufrufe.filter(QRegularExpression("^(holdStopKey|rightControlHeld)")),
              (QStringList{"holdStopKey", "rightControlHeld"}));

    // The deactivation handler is hooked: switching applications ends a recording.
    desktop.beimPumpen([&] { desktop.deaktivieren(); });
    form->Btn_TabelleWA1ClickClick(form->whatsapp[0].click);
    EXPECT_FALSE(form->AufnahmeLaeuft);
}

TEST_F(StartFixture, RightCtrlHeldPutsTheWindowTopLeft) {
    struct Fall {
        bool gehalten;
        QPoint erwartet;
    };
    const Fall faelle[] = {{false, QPoint(60, 50)}, {true, QPoint(0, 0)}};
    for (const Fall& f : faelle) {
        // Written anew for each case, because a start also saves and the second case would
        // otherwise read what the first window left. Left is the x value and Top the y value,
        // hence QPoint(60, 50).
        schreiben("Einstellungen.ini", "[Hauptfenster]\nTop=50\nLeft=60\n");
        desktop.rechteStrgGehalten = f.gehalten;
        TForm1 fenster(desktop);
        fenster.fehlerAnzeige = [this](const QString& t) { fehler << t; };
        EXPECT_TRUE(fenster.starten());
        EXPECT_EQ(fenster.pos(), f.erwartet) << f.gehalten;
    }
}

TEST_F(StartFixture, AFailedStartupShowsTheErrorAndLeavesTheStoredFilesAlone) {
    // Files as an earlier run left them, and then a block list that cannot be read.
    {
        // A separate window makes the stored state: its start creates the files, and its close
        // query saves the added step and the ticked box.
        TForm1 frueher(desktop);
        ASSERT_TRUE(frueher.starten());
        ZelleSetzen(frueher.whatsapp[0].tabelle->anhaengen(), frueher.whatsapp[0].befehl, "Click");
        frueher.Check_DebugNachrichten->setzeStatus(true);
        bool darf = false;
        frueher.FormCloseQuery(darf);
    }
    schreiben("TabelleSperrliste.txt", "kein Tabellenformat");
    // The earlier window has already taken the stop key on this shared desktop. Resetting the flag
    // makes the later check speak for the failed start alone.
    desktop.stopTasteGehalten = false;
    const auto vorher = alleDateien();

    EXPECT_FALSE(form->starten());
    EXPECT_EQ(fehler.size(), 1);
    // The title has no version, unlike after a completed start.
    EXPECT_EQ(form->windowTitle(), "Fernwerk");
    EXPECT_EQ(alleDateien(), vorher) << "no save after a failed restore";
    // The block list comes before the step tables, so a failure there leaves all seven tables
    // unloaded.
    EXPECT_EQ(logZeilen(), QStringList{"Start abgebrochen beim Laden von " + ordner +
                                       "TabelleSperrliste.txt; nicht geladen und gesperrt: "
                                       "Rufnummern Sperre, Whatsapp 1, Whatsapp 2, Whatsapp 3, "
                                       "Whatsapp 4, Whatsapp 5, Whatsapp 6"});
    EXPECT_FALSE(form->Tabelle_SperrlisteAnsicht->isEnabled());
    for (const WhatsappSlot& s : form->whatsapp)
        EXPECT_FALSE(s.ansicht->isEnabled() || s.paste->isEnabled());

    // The stop key and the deactivation handler are there all the same.
    EXPECT_TRUE(desktop.stopTasteGehalten);
    desktop.beimPumpen([&] { desktop.stopTasteDruecken(); });
    form->Btn_TabelleWA1ClickClick(form->whatsapp[1].click);
    EXPECT_FALSE(form->AufnahmeLaeuft);
    desktop.beimPumpen([&] { desktop.deaktivieren(); });
    form->Btn_TabelleWA1ClickClick(form->whatsapp[1].click);
    EXPECT_FALSE(form->AufnahmeLaeuft);

    // A close request then keeps what was never restored.
    bool darf = false;
    form->FormCloseQuery(darf);
    EXPECT_TRUE(darf);
    // The settings were restored and are saved again; the offscreen platform moves an unshown
    // window by its frame, so only the position may differ.
    auto ohneLage = [](std::map<QString, QByteArray> dateien) {
        // The map is passed by value, so the cut touches only a copy. Everything from this section
        // to the end of the file is dropped; whatever stands before it, and every table file, is
        // still compared byte for byte.
        QByteArray& ini = dateien["Einstellungen.ini"];
        ini.truncate(ini.indexOf("[Hauptfenster]"));
        return dateien;
    };
    EXPECT_EQ(ohneLage(alleDateien()), ohneLage(vorher));
}

TEST_F(StartFixture, ADatagramWaitsUntilTheStartupIsOver) {
    QUdpSocket probe;
    // Port 0 lets the system pick a free port. The probe is closed again so that the window can
    // listen on that number.
    ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
    const quint16 port = probe.localPort();
    probe.close();
    schreiben("Einstellungen.ini", "[Checkboxen]\nCheck_PortAktiv=1\n[Editfelder]\ncxSpinEdit1=" +
                                       QByteArray::number(port) + "\n");
    desktop.beiJedemPumpen = [&] { ADD_FAILURE() << "events were processed during startup"; };
    form->EinstellungenLaden(); // the listener is on from here
    QUdpSocket sender;
    // Sent before FormCreate, so the datagram already waits in the socket while startup runs.
    // Handling it needs the event loop, which startup must not enter.
    sender.writeDatagram("1#2#3#4#5#6#0301", QHostAddress::LocalHost, port);
    sender.waitForBytesWritten(1000);
    form->FormCreate();
    desktop.beiJedemPumpen = nullptr;
    EXPECT_FALSE(logZeilen().join('|').contains("UDP: "));
    // qWaitFor processes events, so the waiting datagram is handled now, and its last field, 0301,
    // appears as the number.
    EXPECT_TRUE(QTest::qWaitFor([&] { return logZeilen().contains("Rufnummer: 0301"); }, 5000));
}

TEST_F(StartFixture, ACloseRequestSavesAndAFailingSaveKeepsTheWindowOpen) {
    ASSERT_TRUE(form->starten());
    form->show();
    form->EditSpin_WarteZeit1->setValue(42);
    form->close();
    EXPECT_TRUE(lesen("Einstellungen.ini").contains("EditSpin_WarteZeit1=42"));
    EXPECT_TRUE(form->isVisible()) << "the window stays until the program ends";

    QDir(ordner).removeRecursively();
    // With a plain file under the folder's name the storage folder cannot be created, which makes
    // the save fail.
    QFile sperre(daten.path() + "/Fernwerke"); // a file where the folder belongs
    ASSERT_TRUE(sperre.open(QIODevice::WriteOnly));
    sperre.close();
    bool darf = true;
    // Called directly, the query lets the exception out. close() catches it and reports it
    // instead, so exactly one error is listed after both calls.
    EXPECT_THROW(form->FormCloseQuery(darf), std::exception);
    form->close();
    ASSERT_EQ(fehler.size(), 1);
    EXPECT_TRUE(fehler[0].startsWith("In ")) << fehler[0].toStdString();
    EXPECT_TRUE(form->isVisible());

    QFile::remove(daten.path() + "/Fernwerke");
    form->close();
    EXPECT_EQ(fehler.size(), 1) << "a later close tries again and succeeds";
    EXPECT_TRUE(lesen("Einstellungen.ini").contains("EditSpin_WarteZeit1=42"));
}

TEST_F(StartFixture, ACloseDuringARecordingSavesAtOnceAndEndsTheProgramAfterIt) {
    ASSERT_TRUE(form->starten());
    form->show();
    WhatsappSlot& s = form->whatsapp[0];
    const QPoint aussen = form->frameGeometry().bottomRight();
    // Beyond the right edge of the frame, since points on the window are not recorded. If the
    // frame ends at x = 499, the file must hold 510 and the table finally 532.
    desktop.zeiger = {aussen.x() + 11, 22};
    // The close request arrives in the middle of the recording, after the first point was written.
    // The save happens at once, but the main loop can end only when the recording call has
    // returned.
    desktop.beimPumpen([&] { form->close(); });
    desktop.beimPumpen([&] {
        desktop.zeiger = {aussen.x() + 33, 44};
        EXPECT_TRUE(form->AufnahmeLaeuft) << "the recording goes on after the close request";
    });
    desktop.beimPumpen([&] { desktop.stopTasteDruecken(); });
    bool aufnahmeZuEnde = false;
    // Starts the recording from within exec(), as a real click would, so that the close request
    // has a main loop to end.
    QTimer::singleShot(0, form.get(), [&] {
        form->Btn_TabelleWA1ClickClick(s.click);
        aufnahmeZuEnde = true;
    });
    // Turns a hang into a failure: if nothing ends the loop within ten seconds, exec() returns 1
    // instead of 0.
    QTimer notbremse;
    notbremse.callOnTimeout([] { QCoreApplication::exit(1); });
    notbremse.start(10000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(aufnahmeZuEnde) << "the main loop ended only after the recording";

    Tabelle gespeichert("t", {"a", "b", "c"}, {"a", "b", "c"});
    LoadFromFile(gespeichert, ordner + "TabelleWA1.txt");
    EXPECT_EQ(ZelleText(gespeichert.zeile(0), gespeichert.spalte(1)),
              QString::number(aussen.x() + 11))
        << "saved at the moment of the close request";
    EXPECT_EQ(ZelleText(s.tabelle->zeile(0), s.x), QString::number(aussen.x() + 33));
}

// A table file that cannot be read stops the startup there: the log names the file and the
// tables not loaded, and those cannot be edited, so nothing is typed into a table whose rows
// would never be saved. The tables loaded before it work as usual.
TEST_F(StartFixture, AfterABadTableFileTheTablesNotLoadedAreLockedAndNamed) {
    schreiben("TabelleWA3.txt", "kein Tabellenformat");
    EXPECT_FALSE(form->starten());
    ASSERT_EQ(fehler.size(), 1);
    ASSERT_TRUE(zeigen());
    EXPECT_EQ(logZeilen(), QStringList{"Start abgebrochen beim Laden von " + ordner +
                                       "TabelleWA3.txt; nicht geladen und gesperrt: Whatsapp 3, "
                                       "Whatsapp 4, Whatsapp 5, Whatsapp 6"});

    // The same input goes to each slot. Slots 1 and 2 gain a Paste and a Warten row, and the key 7
    // goes into a cell of the first row; from slot 3 on the locked controls ignore clicks and key,
    // and the tables stay empty.
    for (int n = 1; n <= 6; ++n) {
        const WhatsappSlot& s = form->whatsapp[n - 1];
        klicken(s.paste);
        klicken(s.warten);
        klicken(s.ansicht->viewport(), QPoint(20, 5));
        taste(Qt::Key_7);
        EXPECT_EQ(s.tabelle->anzahlZeilen(), n <= 2 ? 2 : 0) << n;
    }
    EXPECT_TRUE(form->Tabelle_SperrlisteAnsicht->isEnabled());
    EXPECT_EQ(ZelleText(form->whatsapp[0].tabelle->zeile(0), form->whatsapp[0].befehl), "7");

    bool darf = false;
    form->FormCloseQuery(darf);
    // The close query saves without an error and leaves the unreadable file as it was found.
    EXPECT_EQ(lesen("TabelleWA3.txt"), "kein Tabellenformat");
    EXPECT_EQ(fehler.size(), 1);
}

// After a start that stopped at a table file, the settings restored before it are saved as the
// user leaves them: a changed field is written, an unchanged one keeps its stored value.
TEST_F(StartFixture, AfterAnEarlyStopTheFieldsTheUserChangesAreSaved) {
    schreiben("TabelleWA2.txt", "kein Tabellenformat");
    schreiben("Einstellungen.ini", "[Checkboxen]\r\nCheck_VorneAnstellen=1\r\n"
                                   "Check_DebugNachrichten=1\r\n[Editfelder]\r\n"
                                   "EditText_RufnummernPrafix=+49\r\n"
                                   "EditSpinKey2KeyDelay=30\r\n");
    EXPECT_FALSE(form->starten());
    ASSERT_EQ(form->EditText_RufnummernPrafix->text(), "+49") << "restored before the tables";

    form->EditText_RufnummernPrafix->setText("+43");
    form->Check_VorneAnstellen->setzeStatus(false);
    bool darf = false;
    form->FormCloseQuery(darf);
    EXPECT_TRUE(darf);
    const QString ini = QString::fromUtf8(lesen("Einstellungen.ini"));
    // The expected texts include the line end so that the whole value has to match: "=30" alone
    // would also be found in "=300".
    EXPECT_TRUE(ini.contains("EditText_RufnummernPrafix=+43\r\n")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("Check_DebugNachrichten=1\r\n")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("Check_VorneAnstellen=0\r\n")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("EditSpinKey2KeyDelay=30\r\n")) << ini.toStdString();
}

// A cell's text typed but not confirmed is the cell's text when the program ends. The close
// button sends a close request; a signal and the end of the session ask the close query itself.
// After each, the table is edited as usual.
TEST_F(StartFixture, AnOpenCellEditorIsTakenIntoTheSaveWhicheverWayTheProgramEnds) {
    ASSERT_TRUE(form->starten());
    ASSERT_TRUE(zeigen());
    ZelleSetzen(form->Tabelle_Sperrliste->anhaengen(), form->Tabelle_SperrlisteTelefonnummer,
                "0301");
    schritte(2, {{"Warten", "500", nullptr}});
    // Both ways of ending are tried on a step's second column and on the block list's only tested
    // column, each with the file the table is saved to.
    const struct {
        const char* weg;
        bool schliessenAnfordern; // else the close query
        TabellenAnsicht* ansicht;
        int spalte;
        const char* datei;
    } faelle[] = {
        {"close request, a step", true, form->whatsapp[1].ansicht, 1, "TabelleWA2.txt"},
        {"close query, a step", false, form->whatsapp[1].ansicht, 1, "TabelleWA2.txt"},
        {"close request, the block list", true, form->Tabelle_SperrlisteAnsicht, 0,
         "TabelleSperrliste.txt"},
        {"close query, the block list", false, form->Tabelle_SperrlisteAnsicht, 0,
         "TabelleSperrliste.txt"},
    };
    int n = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.weg);
        TabellenAnsicht* a = f.ansicht;
        // Gives 701 to 704. Each case types a different number, so a file left by the case before
        // cannot pass for this one's save.
        const QString getippt = QString::number(700 + ++n);
        klicken(a->viewport(), a->visualRect(a->model()->index(0, f.spalte)).center());
        ASSERT_TRUE(a->editorOffen());
        // No Return follows: the text exists only in the open editor when the program is asked to
        // end. The check for an open editor comes first because the keys go to whichever widget
        // has the focus.
        QTest::keyClicks(QApplication::focusWidget(), getippt);
        if (f.schliessenAnfordern) {
            // As in the program: the request ends the main loop.
            QTimer::singleShot(0, form.get(), [&] { form->close(); });
            QTimer notbremse;
            notbremse.callOnTimeout([] { QCoreApplication::exit(1); });
            notbremse.start(10000);
            EXPECT_EQ(QCoreApplication::exec(), 0);
        } else {
            bool darf = false;
            form->FormCloseQuery(darf);
            EXPECT_TRUE(darf);
        }
        EXPECT_FALSE(a->editorOffen());
        EXPECT_EQ(ZelleText(a->tabelle()->zeile(0), a->tabelle()->spalte(f.spalte)), getippt);
        const QStringList spalten = a->tabelle()->spaltenNamen();
        // Reads the file into a fresh table with the same columns, so the check sees what was
        // stored and not what the view holds.
        Tabelle gespeichert("t", spalten, spalten);
        LoadFromFile(gespeichert, ordner + f.datei);
        ASSERT_EQ(gespeichert.anzahlZeilen(), 1);
        EXPECT_EQ(ZelleText(gespeichert.zeile(0), gespeichert.spalte(f.spalte)), getippt);

        // The saved table stays editable. Typing replaces the cell's old text, so 701 becomes 5
        // and not 7015.
        klicken(a->viewport(), a->visualRect(a->model()->index(0, f.spalte)).center());
        taste(Qt::Key_5);
        taste(Qt::Key_Return);
        EXPECT_EQ(ZelleText(a->tabelle()->zeile(0), a->tabelle()->spalte(f.spalte)), "5");
    }
    EXPECT_TRUE(fehler.isEmpty());
}
