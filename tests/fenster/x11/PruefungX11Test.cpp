// The replay on a real desktop: it clicks only where the recorded application is on top, types
// only where its click went, waits for keys the user holds, and a call after every stopped
// replay is handled as usual. Ctrl+Delete in an open cell editor asks for the row; a recording
// without a point is not saved.
#include "FensterX11Fixture.h"

#include "fenster/Tools.h"
#include "storage/TabellenDatei.h"
#include "support/KlickAnwendungDrucken.h"
#include "support/QtDrucken.h"

#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>

using namespace fernwerk;

namespace {

using Clock = std::chrono::steady_clock;

const QByteArray Anruf = "1#2#3#4#5#6#0301234";

auto beginntMit(const QString& anfang) {
    return [anfang](const QString& l) { return l.startsWith(anfang); };
}

// The Befehl cells of a slot, top to bottom.
QStringList befehle(const WhatsappSlot& s) {
    QStringList l;
    for (int i = 0; i < s.tabelle->anzahlZeilen(); ++i)
        l << ZelleText(s.tabelle->zeile(i), s.befehl);
    return l;
}

struct PruefungX11 : FensterX11Fixture {

    void SetUp() override {
        FensterX11Fixture::SetUp();
        automatikInsZiel();
    }
    void schritteInsZiel() {
        setzen(form->whatsapp[0], {clickZeile(feld), {"Warten", "300"}, {"Paste"}});
        form->klickAnwendungen[{1, feld.x(), feld.y()}] = {"fernwerk_target", {}};
    }
    // The call is clicked and typed into the target (typed first where the steps say so).
    ::testing::AssertionResult gehtInsZiel(bool getipptVorDemKlick = false) {
        if (!target.clear())
            return ::testing::AssertionFailure() << "the target did not empty its field";
        form->IdUDPServer1UDPRead(Anruf);
        const auto klick = [&] {
            return target.next(beginntMit("press ")) ==
                   QStringLiteral("press %1 %2").arg(feld.x()).arg(feld.y());
        };
        const auto getippt = [&] { return target.next("text 0301234").has_value(); };
        const bool ok = getipptVorDemKlick ? getippt() && klick() : klick() && getippt();
        if (!ok)
            return ::testing::AssertionFailure() << letzteZeile().toStdString() << "\n"
                                                 << target.reports().toStdString();
        return ::testing::AssertionSuccess();
    }
};

} // namespace

// Recorded into the target, with the point's place inside it; then another application lies over
// the point: with the messenger not brought forward, nothing is clicked or typed, and the line
// names that application. Once it has moved away, calls go through again.
TEST_F(PruefungX11, AnotherApplicationOverTheRecordedPointStopsTheCall) {
    const WhatsappSlot& s = form->whatsapp[0];
    s.tabelle->leeren();
    Ablauf a = neuerAblauf();
    a.dann([&] { x.click(mitte(s.click).x(), mitte(s.click).y()); })
        .warteBis([&] { return form->AufnahmeLaeuft; }, "the recording to start")
        .dann([&] { x.click(feld.x(), feld.y()); });
    ASSERT_TRUE(ablaufen(a, [&] { return clickZurueck[0] == 1; }));
    ASSERT_EQ(zeile(s, 0), clickZeile(feld));
    const XTestClient::Rect innen = x.area(target.window());
    EXPECT_EQ(form->klickAnwendungen,
              (KlickAnwendungen{{{1, feld.x(), feld.y()},
                                 {"fernwerk_target",
                                  {},
                                  FensterArt::Normal,
                                  "fernwerk_target – Fenster",
                                  Punkt{feld.x() - innen.x, feld.y() - innen.y}}}}));
    form->Check_FensterVorholen->setzeStatus(false);
    ZelleSetzen(s.tabelle->anhaengen(), s.befehl, "Warten");
    ZelleSetzen(s.tabelle->zeile(1), s.x, "300");
    ZelleSetzen(s.tabelle->anhaengen(), s.befehl, "Paste");
    ASSERT_TRUE(target.next(beginntMit("release ")));

    TargetApp fremd;
    ASSERT_EQ(fremd.start(x, "Fremd").toStdString(), "");
    x.moveFrame(fremd.window(), feld.x() - 100, feld.y() - 80, 400, 200);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const XTestClient::Rect r = x.area(fremd.window());
            return QRect(r.x, r.y, r.width, r.height).contains(feld);
        },
        10000));
    ASSERT_TRUE(nachVorn());
    ASSERT_TRUE(target.clear());
    form->IdUDPServer1UDPRead(Anruf);
    EXPECT_EQ(
        letzteZeile(),
        QStringLiteral(
            "Whatsapp 1: Schritt 1 abgebrochen, unter %1,%2 liegt „Fremd“ statt "
            "„fernwerk_target“. Das verdeckende Fenster wegschieben oder den Klick neu aufnehmen.")
            .arg(feld.x())
            .arg(feld.y()));
    QTest::qWait(500); // whatever was sent has arrived by now
    EXPECT_FALSE(fremd.next(beginntMit("press "), 0));
    EXPECT_FALSE(target.next(beginntMit("press "), 0));
    EXPECT_EQ(fremd.text(), "");
    EXPECT_EQ(target.text(), "");

    x.moveFrame(fremd.window(), 800, 700);
    ASSERT_TRUE(QTest::qWaitFor([&] { return x.area(fremd.window()).y > 700; }, 10000));
    ASSERT_TRUE(nachVorn());
    EXPECT_TRUE(gehtInsZiel());
}

// The window is large and lies behind the target at the point: what the screen shows counts,
// not the window's rectangle.
TEST_F(PruefungX11, TheWindowBehindTheApplicationDoesNotStopTheClick) {
    schritteInsZiel();
    const XTestClient::Rect t = x.area(target.window());
    form->resize(std::min(1270, t.x + t.width + 20), t.y + t.height + 20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->frameGeometry().contains(feld); }, 10000));
    x.activate(target.window());
    ASSERT_TRUE(QTest::qWaitFor([&] { return x.activeWindow() == target.window(); }, 10000));
    EXPECT_TRUE(gehtInsZiel());
    EXPECT_FALSE(form->logText().contains("abgebrochen"));
}

// Two clicks on the "Befehl" header sort the steps to Warten, Paste, Click. With the window in
// front, typing would open a cell editor and write the number into the step table: nothing is
// typed, every cell stays, the log says why. With the target in front the same steps type there.
TEST_F(PruefungX11, ASortThatPutsPasteFirstTypesNothingIntoTheWindow) {
    schritteInsZiel();
    const WhatsappSlot& s = form->whatsapp[0];
    QHeaderView* kopf = s.ansicht->horizontalHeader();
    const QPoint befehl =
        punkt(kopf, QPoint(kopf->sectionViewportPosition(0) + 10, kopf->height() / 2));
    for (int i = 0; i < 2; ++i) {
        x.click(befehl.x(), befehl.y());
        QTest::qWait(QApplication::doubleClickInterval() + 50); // two clicks, no double click
    }
    ASSERT_EQ(befehle(s), (QStringList{"Warten", "Paste", "Click"}));
    const QStringList vorher = alleZellen(*form);
    ASSERT_TRUE(nachVorn());
    s.ansicht->setFocus();
    ASSERT_TRUE(target.clear());

    form->IdUDPServer1UDPRead(Anruf);
    EXPECT_EQ(letzteZeile(),
              "Whatsapp 1: Schritt 2 abgebrochen, Fokus liegt auf dem Fernwerk-Fenster. Vor "
              "„Paste“ einen Klick in das Eingabefeld des Messengers aufnehmen.");
    QTest::qWait(500);
    EXPECT_EQ(alleZellen(*form), vorher);
    EXPECT_FALSE(s.ansicht->editorOffen());
    EXPECT_EQ(target.text(), "");

    x.activate(target.window());
    ASSERT_TRUE(QTest::qWaitFor([&] { return x.activeWindow() == target.window(); }, 10000));
    EXPECT_TRUE(gehtInsZiel(true));
    EXPECT_EQ(alleZellen(*form), vorher);
}

// A call arrives while a recording runs: its click into the target ends the recording, and its
// number goes to the target, none of it into the window.
TEST_F(PruefungX11, ACallDuringARecordingTypesNothingIntoTheWindow) {
    schritteInsZiel();
    const WhatsappSlot& s2 = form->whatsapp[1];
    const XTestClient::Rect t = x.area(target.window());
    const QPoint unterwegs(t.x + 30, t.y + t.height - 30);
    const QStringList vorher = alleZellen(*form);
    ASSERT_TRUE(target.clear());
    Ablauf a = neuerAblauf();
    a.dann([&] { x.click(mitte(s2.click).x(), mitte(s2.click).y()); })
        .warteBis([&] { return form->AufnahmeLaeuft; }, "the recording to start")
        .dann([&] { x.movePointer(unterwegs.x(), unterwegs.y()); })
        .warteBis([&] { return zeile(s2, 0) == clickZeile(unterwegs); }, "the row to follow")
        .dann([&] { form->IdUDPServer1UDPRead(Anruf); });
    ASSERT_TRUE(ablaufen(a, [&] { return clickZurueck[1] == 1; }));

    EXPECT_FALSE(form->AufnahmeLaeuft);
    EXPECT_EQ(alleZellen(*form), vorher + clickZeile(unterwegs));
    EXPECT_EQ(target.next(beginntMit("press ")).value_or("(none)"),
              QStringLiteral("press %1 %2").arg(feld.x()).arg(feld.y()));
    EXPECT_TRUE(target.next("text 0301234")) << target.reports().toStdString();
    EXPECT_TRUE(istVorn()) << "the window comes back once the recording ends";
    QTest::qWait(300);
    EXPECT_EQ(alleZellen(*form), vorher + clickZeile(unterwegs));
}

// Shift held when the call arrives: nothing happens until it is released, then the digits arrive
// as digits. Held past five seconds: nothing is typed and the log says why; the next call goes
// through.
TEST_F(PruefungX11, AHeldShiftDelaysTheCallUntilItIsReleased) {
    schritteInsZiel();
    ASSERT_TRUE(target.clear());
    x.press("Shift_L");
    QTimer::singleShot(800, [&] { x.release("Shift_L"); });
    auto start = Clock::now();
    form->IdUDPServer1UDPRead(Anruf);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(800));
    EXPECT_EQ(target.next(beginntMit("press ")).value_or("(none)"),
              QStringLiteral("press %1 %2").arg(feld.x()).arg(feld.y()));
    EXPECT_TRUE(target.next("text 0301234")) << target.reports().toStdString();

    ASSERT_TRUE(nachVorn());
    ASSERT_TRUE(target.clear());
    x.press("Shift_L");
    start = Clock::now();
    form->IdUDPServer1UDPRead(Anruf);
    EXPECT_GE(Clock::now() - start, std::chrono::seconds(5));
    x.release("Shift_L");
    EXPECT_EQ(letzteZeile(), "Whatsapp 1: Schritt 1 abgebrochen, Taste „Shift_L“ gehalten. Während "
                             "ein Anruf eingetippt wird, keine Taste gedrückt halten.");
    QTest::qWait(300);
    EXPECT_FALSE(target.next(beginntMit("press "), 0));
    EXPECT_EQ(target.text(), "");

    ASSERT_TRUE(nachVorn());
    EXPECT_TRUE(gehtInsZiel());
}

// The user works in another application when the call arrives. A letter held there would repeat
// into the messenger once the click has moved the focus, and a word being typed would go on there:
// the call waits until the user's hands are off the keyboard, and the messenger gets the number
// alone, once, and the other application the user's letters alone.
TEST_F(PruefungX11, TheUsersTypingInAnotherApplicationStaysOutOfTheNumber) {
    schritteInsZiel();
    TargetApp notizen;
    ASSERT_EQ(notizen.start(x, "Notizen").toStdString(), "");
    x.moveFrame(notizen.window(), 800, 700, 400, 200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return x.area(notizen.window()).y > 700; }, 10000));
    ASSERT_TRUE(x.repeats("a")) << "the scenario needs a key that repeats";

    const struct {
        const char* was;
        std::function<void()> haende; // begins before the call, ends in it
        const char* notizen;          // what the other application receives, as a pattern
    } faelle[] = {
        {"a letter held 2 s",
         [&] {
             x.press("a");
             QTimer::singleShot(2000, [&] { x.release("a"); });
         },
         "^aa+$"},
        {"a word typed",
         [&] {
             x.chord({"h"});
             int i = 0;
             for (const char* buchstabe : {"a", "l", "l", "o"})
                 QTimer::singleShot(150 * ++i, [&x = x, buchstabe] { x.chord({buchstabe}); });
         },
         "^hallo$"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        x.activate(notizen.window());
        ASSERT_TRUE(QTest::qWaitFor([&] { return x.activeWindow() == notizen.window(); }, 10000));
        ASSERT_TRUE(notizen.clear());
        ASSERT_TRUE(target.clear());
        f.haende();
        form->IdUDPServer1UDPRead(Anruf);
        EXPECT_TRUE(target.next("text 0301234")) << target.reports().toStdString();
        QTest::qWait(300); // anything that would follow has arrived by now
        EXPECT_EQ(target.text(), "0301234") << letzteZeile().toStdString();
        EXPECT_TRUE(QRegularExpression(f.notizen).match(notizen.text()).hasMatch())
            << notizen.text().toStdString();

        ASSERT_TRUE(nachVorn());
        EXPECT_TRUE(gehtInsZiel());
    }
}

// Ctrl+Delete in the editor a click opened asks "Delete record(s)?" for its row: Cancel keeps
// the row with its text, OK deletes it.
TEST_F(PruefungX11, CtrlDeleteInAnOpenEditorAsksForTheRow) {
    const WhatsappSlot& s = form->whatsapp[0];
    setzen(s, {{"Click", "10", "20"}, {"Paste"}, {"Warten", "500"}});
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        const QPoint zelle =
            punkt(s.ansicht->viewport(), s.ansicht->visualRect(s.tabelle->index(0, 0)).center());
        QString frage;
        QPointer<QMessageBox> box;
        // Should the question not go away, it is closed, so that the test fails instead of
        // waiting in it forever.
        Ablauf a([&] {
            if (box)
                box->reject();
        });
        a.dann([&] { x.click(zelle.x(), zelle.y()); })
            .warteBis([&] { return s.ansicht->editorOffen(); }, "the editor to open")
            .dann([&] {
                x.chord({"Control_L", "Delete"});
            })
            .warteBis(
                [&] {
                    box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    return box && box->isVisible() && box->isActiveWindow();
                },
                "the question")
            .dann([&] {
                frage = box->text();
                QAbstractButton* knopf = box->button(ok ? QMessageBox::Ok : QMessageBox::Cancel);
                const XTestClient::Rect r = x.area(box->winId());
                const QPointF innen =
                    QPointF(knopf->mapTo(box, knopf->rect().center())) * box->devicePixelRatioF();
                x.click(r.x + qRound(innen.x()), r.y + qRound(innen.y()));
            });
        ASSERT_TRUE(ablaufen(a, [&] { return !QApplication::activeModalWidget(); }));
        EXPECT_EQ(frage, "Delete record(s)?");
        EXPECT_FALSE(s.ansicht->editorOffen());
        if (ok) {
            EXPECT_EQ(befehle(s), (QStringList{"Paste", "Warten"}));
        } else {
            EXPECT_EQ(zeile(s, 0), (QStringList{"Click", "10", "20"}));
        }
    }
}

// On a scaled desktop the pointer and the clicks count device pixels while the window lays
// itself out in its own, larger pixels. Neither a recording nor a replay takes a point on the
// window's own buttons for one outside it; points on the target work as anywhere. This test runs
// also with the window scaled twice (Xft.dpi 192, or QT_SCALE_FACTOR=2).
TEST_F(PruefungX11, OwnButtonsAreRecognisedInDevicePixelsOnEveryScaling) {
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ||
        qEnvironmentVariableIsSet("FERNWERK_TEST_XFT_DPI")) {
        ASSERT_EQ(form->devicePixelRatioF(), 2.0) << "the scaled run is scaled";
    }
    const WhatsappSlot& s1 = form->whatsapp[0];
    const WhatsappSlot& s6 = form->whatsapp[5];
    s1.tabelle->leeren();
    const QPoint eigenerKnopf = mitte(s6.paste);
    Ablauf a = neuerAblauf();
    a.dann([&] { x.click(mitte(s1.click).x(), mitte(s1.click).y()); })
        .warteBis([&] { return form->AufnahmeLaeuft; }, "the recording to start")
        .dann([&] { x.movePointer(eigenerKnopf.x(), eigenerKnopf.y()); })
        .warteBis([&] { return x.pointer() == std::make_pair(eigenerKnopf.x(), eigenerKnopf.y()); },
                  "the pointer on the window's own button")
        .warteBis([&] { return s6.paste->underMouse(); }, "the window to see the pointer there")
        .dann([&] { x.movePointer(feld.x(), feld.y()); })
        .warteBis([&] { return zeile(s1, 0) == clickZeile(feld); }, "the row to take the point")
        .dann([&] { x.movePointer(eigenerKnopf.x(), eigenerKnopf.y()); })
        .warteBis([&] { return s6.paste->underMouse(); }, "the pointer back on the button")
        .dann([&] {
            x.chord({"Alt_L", "1"});
        });
    ASSERT_TRUE(ablaufen(a, [&] { return clickZurueck[0] == 1; }));
    EXPECT_EQ(s1.tabelle->anzahlZeilen(), 1);
    EXPECT_EQ(zeile(s1, 0), clickZeile(feld)) << "the button's point was never taken";
    const XTestClient::Rect innen = x.area(target.window());
    EXPECT_EQ(form->klickAnwendungen,
              (KlickAnwendungen{{{1, feld.x(), feld.y()},
                                 {"fernwerk_target",
                                  {},
                                  FensterArt::Normal,
                                  "fernwerk_target – Fenster",
                                  Punkt{feld.x() - innen.x, feld.y() - innen.y}}}}));

    // Replayed: the window's own button is not pressed (slot 6 would gain a Paste row), the
    // target's field is.
    setzen(s1, {clickZeile(eigenerKnopf)});
    ASSERT_TRUE(nachVorn());
    form->IdUDPServer1UDPRead(Anruf);
    EXPECT_EQ(letzteZeile(), "Whatsapp 1: Schritt 1 abgebrochen, Punkt liegt auf dem "
                             "Fernwerk-Fenster. Das Fernwerk-Fenster vom Klickpunkt wegschieben.");
    QTest::qWait(300);
    EXPECT_EQ(s6.tabelle->anzahlZeilen(), 0);
    EXPECT_EQ(x.pointer(), std::make_pair(eigenerKnopf.x(), eigenerKnopf.y()))
        << "the pointer never moved";
    schritteInsZiel();
    EXPECT_TRUE(gehtInsZiel());
    EXPECT_EQ(s6.tabelle->anzahlZeilen(), 0);
}

// A close request arrives while a recording has not yet had a point outside the window: the
// tables are saved without its row, and once the recording ends there is no row on screen either.
TEST_F(PruefungX11, ACloseRequestDuringARecordingWithoutAPointSavesNoRow) {
    QTemporaryDir daten;
    const QByteArray vorher = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", daten.path().toLocal8Bit());
    const auto zurueck = qScopeGuard([&] { qputenv("XDG_DATA_HOME", vorher); });
    const QString datei = daten.filePath("Fernwerke/TabelleWA1.txt");
    form->EinstellungenLaden(); // from then on a close request saves the tables
    ASSERT_TRUE(nachVorn());
    const WhatsappSlot& s = form->whatsapp[0];
    setzen(s, {{"Paste"}});

    Ablauf a = neuerAblauf();
    a.dann([&] { x.click(mitte(s.click).x(), mitte(s.click).y()); })
        .warteBis([&] { return form->AufnahmeLaeuft && s.tabelle->anzahlZeilen() == 2; },
                  "the recording to start")
        .dann([&] { x.requestClose(form->winId()); })
        .warteBis([&] { return QFile::exists(datei); }, "the save of the close request")
        .dann([&] {
            x.chord({"Alt_L", "1"});
        });
    ASSERT_TRUE(ablaufen(a, [&] { return clickZurueck[0] == 1; }));

    Tabelle gespeichert("t", {"Befehl", "X", "Y"}, {"Befehl", "X", "Y"});
    LoadFromFile(gespeichert, datei);
    ASSERT_EQ(gespeichert.anzahlZeilen(), 1);
    EXPECT_EQ(ZelleText(gespeichert.zeile(0), gespeichert.spalte(0)), "Paste");
    EXPECT_EQ(befehle(s), QStringList{"Paste"});
    EXPECT_FALSE(form->AufnahmeLaeuft);
}
