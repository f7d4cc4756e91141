// The replay on a real desktop tells the messenger's window from the other windows of its
// application: a second window of the same class with another page, its own dialog and its popup
// over the recorded point take nothing; an unread counter in its title changes nothing; a
// minimised messenger stops the call. Every stopped call is followed by one that is typed.
#include "FensterX11Fixture.h"

#include "fenster/Tools.h"
#include "storage/KlickAnwendungen.h"
#include "support/KlickAnwendungDrucken.h"
#include "support/QtDrucken.h"

#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace fernwerk;

namespace {

const QByteArray Anruf = "1#2#3#4#5#6#0301234";
const QString Seite = QStringLiteral("WhatsApp — Mozilla Firefox");

auto beginntMit(const QString& anfang) {
    return [anfang](const QString& l) { return l.startsWith(anfang); };
}

struct FensterWahlX11 : FensterX11Fixture {

    void SetUp() override {
        FensterX11Fixture::SetUp();
        automatikInsZiel();
        // The target plays a messenger in a browser.
        ASSERT_TRUE(target.command("title " + Seite, "titled"));
        // What lies at the point itself is checked here; the messenger is not brought forward.
        form->Check_FensterVorholen->setzeStatus(false);
    }
    // The recorded point's place inside the target's window.
    Punkt versatz() {
        const XTestClient::Rect innen = x.area(target.window());
        return {feld.x() - innen.x, feld.y() - innen.y};
    }
    // The click recorded with "Click" on the target's field, then a wait and the typing.
    void aufnehmen() {
        const WhatsappSlot& s = form->whatsapp[0];
        s.tabelle->leeren();
        Ablauf a = neuerAblauf();
        a.dann([&] { x.click(mitte(s.click).x(), mitte(s.click).y()); })
            .warteBis([&] { return form->AufnahmeLaeuft; }, "the recording to start")
            .dann([&] { x.click(feld.x(), feld.y()); });
        ASSERT_TRUE(ablaufen(a, [&] { return clickZurueck[0] == 1; }));
        ASSERT_EQ(zeile(s, 0), clickZeile(feld));
        ZelleSetzen(s.tabelle->anhaengen(), s.befehl, "Warten");
        ZelleSetzen(s.tabelle->zeile(1), s.x, "300");
        ZelleSetzen(s.tabelle->anhaengen(), s.befehl, "Paste");
        ASSERT_TRUE(target.next(beginntMit("release ")));
    }
    // Lays the window over the recorded point and waits until the desktop shows it there.
    ::testing::AssertionResult darueber(unsigned long fenster) {
        x.moveFrame(fenster, feld.x() - 100, feld.y() - 80, 400, 200);
        x.activate(fenster);
        if (!QTest::qWaitFor(
                [&] {
                    return desktop.windowAt({feld.x(), feld.y()}).fenster == fenster;
                },
                10000))
            return ::testing::AssertionFailure() << "the window is not on top at the point";
        return nachVorn();
    }
    // A call whose replay stops with this reason, nothing clicked or typed into the target.
    void verweigert(const QString& grund) {
        ASSERT_TRUE(target.clear());
        form->IdUDPServer1UDPRead(Anruf);
        EXPECT_EQ(letzteZeile().toStdString(),
                  ("Whatsapp 1: Schritt 1 abgebrochen, " + grund).toStdString());
        QTest::qWait(500); // whatever was sent has arrived by now
        EXPECT_FALSE(target.next(beginntMit("press "), 0));
        EXPECT_EQ(target.text(), "");
        EXPECT_FALSE(form->logText().split(u'\n').last().contains("eingetippt"));
    }
    // The call is clicked and typed into the target.
    ::testing::AssertionResult gehtInsZiel() {
        if (!nachVorn())
            return ::testing::AssertionFailure() << "the window did not come to the front";
        if (!target.clear())
            return ::testing::AssertionFailure() << "the target did not empty its field";
        form->IdUDPServer1UDPRead(Anruf);
        const bool ok = target.next(beginntMit("press ")) ==
                            QStringLiteral("press %1 %2").arg(feld.x()).arg(feld.y()) &&
                        target.next("text 0301234").has_value();
        if (!ok)
            return ::testing::AssertionFailure() << letzteZeile().toStdString() << "\n"
                                                 << target.reports().toStdString();
        return ::testing::AssertionSuccess();
    }
    QString unter() const { return QStringLiteral("unter %1,%2 ").arg(feld.x()).arg(feld.y()); }
};

} // namespace

// A second window of the browser over the point: with another page it takes nothing; with the
// messenger's own title it is the messenger by every sign the desktop gives (class, kind, title),
// and the call is typed there.
TEST_F(FensterWahlX11, ASecondWindowOfTheSameClassIsToldApartByItsTitle) {
    aufnehmen();
    EXPECT_EQ(form->klickAnwendungen,
              (KlickAnwendungen{{{1, feld.x(), feld.y()},
                                 {"fernwerk_target", {}, FensterArt::Normal, Seite, versatz()}}}));
    {
        TargetApp kunden;
        ASSERT_EQ(kunden.start(x, {}, "Kunden — Mozilla Firefox").toStdString(), "");
        ASSERT_TRUE(darueber(kunden.window()));
        verweigert(unter() +
                   "liegt das Fenster „Kunden — Mozilla Firefox“ statt „WhatsApp — Mozilla "
                   "Firefox“. Das Fenster des Messengers an den Klickpunkt holen oder den Klick "
                   "neu aufnehmen.");
        EXPECT_FALSE(kunden.next(beginntMit("press "), 0));
        EXPECT_EQ(kunden.text(), "");
    }
    EXPECT_TRUE(gehtInsZiel());
    {
        TargetApp zweite;
        ASSERT_EQ(zweite.start(x, {}, "(1) " + Seite).toStdString(), "");
        ASSERT_TRUE(darueber(zweite.window()));
        ASSERT_TRUE(zweite.clear());
        form->IdUDPServer1UDPRead(Anruf);
        EXPECT_TRUE(zweite.next("text 0301234")) << letzteZeile().toStdString();
    }
    EXPECT_TRUE(gehtInsZiel());
}

// The messenger's own dialog and its popup over the point take nothing; an unread counter that
// came into its title after the recording changes nothing.
TEST_F(FensterWahlX11, TheMessengersDialogAndPopupTakeNothingAndItsCounterChangesNothing) {
    aufnehmen();
    const struct {
        const char* befehl;
        const char* grund;
    } faelle[] = {
        {"dialog", "liegt ein Dialog von „fernwerk_target“ statt eines normalen Fensters"},
        {"popup", "liegt ein Popup von „fernwerk_target“ statt eines normalen Fensters"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.befehl);
        const QString wort = QString::fromUtf8(f.befehl);
        const auto antwort = target.command(
            QStringLiteral("%1 %2 %3").arg(wort).arg(feld.x()).arg(feld.y()), wort + u' ');
        ASSERT_TRUE(antwort) << target.reports().toStdString();
        const WindowHandle neues = antwort->section(u' ', 1).toULong();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return desktop.windowAt({feld.x(), feld.y()}).fenster == neues;
            },
            10000));
        ASSERT_TRUE(nachVorn());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return desktop.windowAt({feld.x(), feld.y()}).fenster == neues;
            },
            10000))
            << "still over the point with the main window in front";
        verweigert(unter() + QString::fromUtf8(f.grund) +
                   ". Den Dialog oder das Menü des Messengers schließen oder den Klick neu "
                   "aufnehmen.");
        EXPECT_FALSE(target.next(beginntMit(wort + " press"), 0));
        EXPECT_FALSE(target.next(beginntMit(wort + " text"), 0));
        ASSERT_TRUE(target.command("close", "closed"));
        EXPECT_TRUE(gehtInsZiel());
    }

    for (const char* titel : {"(3) WhatsApp — Mozilla Firefox", "[12] WhatsApp — Mozilla Firefox",
                              "* WhatsApp – Mozilla Firefox"}) {
        SCOPED_TRACE(titel);
        ASSERT_TRUE(target.command(QStringLiteral("title ") + QString::fromUtf8(titel), "titled"));
        EXPECT_TRUE(gehtInsZiel());
    }
}

// Minimised, the messenger is not at the point: the call stops and is never typed; shown again,
// the next call is typed.
TEST_F(FensterWahlX11, AMinimisedMessengerStopsTheCall) {
    aufnehmen();
    ASSERT_TRUE(target.command("minimize", "minimized"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return desktop.windowAt({feld.x(), feld.y()}).fenster != target.window();
        },
        10000));
    ASSERT_TRUE(nachVorn());
    const qsizetype zeilenVorher = form->logText().split(u'\n').size();
    verweigert(unter() + "liegt kein Fenster statt „fernwerk_target“. Das verdeckende Fenster "
                         "wegschieben oder den Klick neu aufnehmen.");
    EXPECT_TRUE(form->logText().split(u'\n').mid(zeilenVorher).filter("eingetippt").isEmpty());
    EXPECT_EQ(benachrichtigungen.size(), 1);

    ASSERT_TRUE(target.command("restore", "restored"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return desktop.windowAt({feld.x(), feld.y()}).fenster == target.window();
        },
        10000));
    EXPECT_TRUE(gehtInsZiel());
}

// A table from before click points were recorded: the first call that reaches the messenger
// records its window with kind and title, a save writes them, and from then on another page of
// the browser over the point takes nothing.
TEST_F(FensterWahlX11, AnOlderTableLearnsTheMessengersWindowAndKeepsIt) {
    QTemporaryDir daten;
    const QByteArray vorher = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", daten.path().toLocal8Bit());
    const auto zurueck = qScopeGuard([&] { qputenv("XDG_DATA_HOME", vorher); });
    form->EinstellungenLaden(); // from an empty folder: Automatik and the slot are off
    form->Check_Automatik->setzeStatus(true);
    form->whatsapp[0].aktiv->setzeStatus(true);
    form->Check_FensterVorholen->setzeStatus(false); // on by default
    const QString datei = daten.filePath("Fernwerke/KlickAnwendungen.txt");
    ASSERT_FALSE(QFile::exists(datei));
    setzen(form->whatsapp[0], {clickZeile(feld), {"Warten", "300"}, {"Paste"}});

    EXPECT_TRUE(gehtInsZiel());
    const XTestClient::Rect innen = x.area(target.window());
    const Punkt versatz{feld.x() - innen.x, feld.y() - innen.y};
    EXPECT_EQ(form->klickAnwendungen,
              (KlickAnwendungen{{{1, feld.x(), feld.y()},
                                 {"fernwerk_target", {}, FensterArt::Normal, Seite, versatz}}}));
    bool darf = false;
    form->FormCloseQuery(darf);
    ASSERT_TRUE(darf);
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QStringLiteral("Fernwerk Klick-Anwendungen 3\n1\t%1\t%2\tfernwerk_target"
                                          "\t\tnormal\t%3\t%4\t%5\n")
                               .arg(feld.x())
                               .arg(feld.y())
                               .arg(Seite)
                               .arg(versatz.x)
                               .arg(versatz.y)
                               .toUtf8());

    {
        TargetApp kunden;
        ASSERT_EQ(kunden.start(x, {}, "Kunden — Mozilla Firefox").toStdString(), "");
        ASSERT_TRUE(darueber(kunden.window()));
        verweigert(unter() +
                   "liegt das Fenster „Kunden — Mozilla Firefox“ statt „WhatsApp — Mozilla "
                   "Firefox“. Das Fenster des Messengers an den Klickpunkt holen oder den Klick "
                   "neu aufnehmen.");
        EXPECT_EQ(kunden.text(), "");
    }
    EXPECT_TRUE(gehtInsZiel());
}
