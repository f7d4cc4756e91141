// What the user and the session do while the real program replays a call into another
// application: "Port Aktiv" switched off and on, a close request with calls waiting, a signal
// while a key is held. The program neither crashes nor types a call it should not, and leaves
// no key down in the X server.
#include "E2eHilfen.h"
#include "FernwerkProzess.h"
#include "XFenster.h"
#include "support/Speicherordner.h"
#include "support/TargetApp.h"
#include "support/XTestClient.h"

#include <QProcess>
#include <QThread>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <csignal>

using namespace e2e;

namespace {

struct WaehrendDesAbspielens : ::testing::Test {
    XTestClient tasten;
    XFenster x;
    TargetApp ziel;
    AnrufSpeicherordner speicher;
    const quint16 port = speicher.port();
    std::unique_ptr<FernwerkProzess> fernwerk;
    unsigned long fenster = 0;
    QString feldX, feldY; // the target's field, where the steps click

    // The target below the program's window, the program at the top left corner listening, its
    // slot 1 clicking into the target's field and going on with the given steps; a "Click" among
    // them without a point clicks into the field as well.
    void starten(const std::vector<Schritt>& danach, int tasteMs) {
        ASSERT_TRUE(tasten.heldKeys().empty()) << "a key is down before the test begins";
        ASSERT_TRUE(speicher.gueltig());
        ASSERT_EQ(ziel.start(tasten).toStdString(), "");
        x.verschiebenAnfordern(ziel.window(), 0, 560);
        XTestClient::Rect f{};
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                f = tasten.area(ziel.window());
                return f.y >= 560 && f.y < 660;
            },
            10000));
        feldX = QString::number(f.x + f.width / 2);
        feldY = QString::number(f.y + 22);
        std::vector<Schritt> schritte = {{"Click", feldX, feldY}};
        for (Schritt s : danach) {
            if (s[0] == u"Click")
                s = {"Click", feldX, feldY};
            schritte.push_back(s);
        }
        speicher.schreibeSchritte(1, schritte);
        speicher.schreibeAnrufEinstellungen(
            0, {{"Checkboxen", "Check_WA1Aktiv", "1"},
                {"Editfelder", "EditSpinKeyDownKeyUpDelay", QString::number(tasteMs)},
                {"Editfelder", "EditSpinKey2KeyDelay", "5"}});
        fernwerk = std::make_unique<FernwerkProzess>(speicher.datenOrdner());
        ASSERT_EQ(fernwerk->starten().toStdString(), "");
        fenster = fernwerk->warteAufHauptfenster(x);
        ASSERT_NE(fenster, 0u) << fernwerk->fehlerAusgabe().toStdString();
        const XFenster::Rahmen r = rahmenBei(x, fenster, 0, 0);
        ASSERT_EQ(std::make_pair(r.x, r.y), std::make_pair(0, 0));
    }

    void anruf(const QByteArray& nummer) {
        QUdpSocket sender;
        ASSERT_GT(sender.writeDatagram("1#2#3#4#5#6#" + nummer, QHostAddress::LocalHost, port), 0);
    }
    // The replay has clicked into the target: it waits now. The release is waited for too: a
    // user's click between the replay's press and release would move its release away.
    ::testing::AssertionResult klickAngekommen() {
        if (ziel.next("press " + feldX + " " + feldY).has_value() &&
            ziel.next("release " + feldX + " " + feldY).has_value())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no click in the target:\n"
                                             << ziel.reports().toStdString() << "\n"
                                             << fernwerk->fehlerAusgabe().toStdString();
    }
    // "Port Aktiv" sits at 94, 15 in the " UDP Port " group at 0, 4 of the window's inside.
    void portAktivKlicken() {
        const XTestClient::Rect innen = tasten.area(fenster);
        tasten.click(innen.x + 94 + 8, innen.y + 4 + 15 + 10);
    }
};

} // namespace

// Unticking "Port Aktiv", or unticking and ticking it again, while a call's replay waits: the
// program lives on, finishes the replay, and hears the next call (once ticked again).
TEST_F(WaehrendDesAbspielens, PortAktivOffAndOnInsideAReplayWaitKeepsTheProgramListening) {
    // The second click brings the focus back to the target after the user's clicks.
    starten({{"Warten", "1500", std::nullopt},
             {"Click", std::nullopt, std::nullopt},
             {"Warten", "250", std::nullopt},
             {"Paste", std::nullopt, std::nullopt}},
            5);
    const struct {
        const char* was;
        int klicks;
        QByteArray nummer, danach;
    } faelle[] = {{"off", 1, "0301001", "0301002"}, {"off and on", 2, "0301003", "0301004"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        ASSERT_TRUE(ziel.clear());
        anruf(f.nummer);
        ASSERT_TRUE(klickAngekommen());
        for (int i = 0; i < f.klicks; ++i) {
            portAktivKlicken();
            zwischenablage(); // the program has handled the click
        }
        EXPECT_TRUE(ziel.next("text " + f.nummer).has_value()) << ziel.reports().toStdString();
        ASSERT_TRUE(fernwerk->laeuft()) << fernwerk->fehlerAusgabe().toStdString();
        if (f.klicks == 1) {
            portAktivKlicken();
            zwischenablage();
        }
        QThread::msleep(300); // idle, as between calls at a desk
        ASSERT_TRUE(ziel.clear());
        anruf(f.danach);
        EXPECT_TRUE(ziel.next("text " + f.danach).has_value()) << ziel.reports().toStdString();
        EXPECT_TRUE(fernwerk->laeuft()) << fernwerk->fehlerAusgabe().toStdString();
    }
}

// A close request while a replay waits and two more calls are waiting behind it: the program
// saves, finishes the running replay, types no further call and ends.
TEST_F(WaehrendDesAbspielens, ACloseRequestDuringAReplayTypesNoWaitingCallAndEndsAfterIt) {
    starten({{"Warten", "1500", std::nullopt}, {"Paste", std::nullopt, std::nullopt}}, 5);
    anruf("0302001");
    ASSERT_TRUE(klickAngekommen());
    anruf("0302002");
    anruf("0302003");
    QThread::msleep(100);
    x.schliessenAnfordern(fenster);
    EXPECT_EQ(fernwerk->warteAufEnde(), std::optional<int>(0))
        << fernwerk->fehlerAusgabe().toStdString();
    QTest::qWait(200);
    EXPECT_EQ(ziel.text(), "0302001") << ziel.reports().toStdString();
    EXPECT_EQ(ziel.reports().count(QStringLiteral("press ")), 1) << ziel.reports().toStdString();
}

// A signal ends the program while the replay holds a key down ("Key down Key up" 3 s): the key
// is released before the program ends, it was not repeated while held, and the server's
// autorepeat is as it was.
TEST_F(WaehrendDesAbspielens, ASignalWhileAKeyIsHeldLeavesNoKeyDownAndTheAutorepeatAsItWas) {
    ASSERT_TRUE(tasten.repeats("0")) << "the test needs the server's autorepeat on";
    const std::string autorepeatVorher = tasten.autoRepeatState();
    starten({{"Warten", "250", std::nullopt}, {"Paste", std::nullopt, std::nullopt}}, 3000);
    anruf("0303001");
    ASSERT_TRUE(klickAngekommen());
    ASSERT_TRUE(ziel.next("key 0").has_value()) << ziel.reports().toStdString();
    EXPECT_FALSE(tasten.repeats("0")) << "the held key's autorepeat is on";
    EXPECT_FALSE(tasten.heldKeys().empty());

    fernwerk->signal(SIGTERM);
    EXPECT_EQ(fernwerk->warteAufEnde(), std::optional<int>(0))
        << fernwerk->fehlerAusgabe().toStdString();
    EXPECT_TRUE(tasten.heldKeys().empty());
    EXPECT_EQ(tasten.autoRepeatState(), autorepeatVorher);
    // Longer than the autorepeat delay: a key left down would repeat by now.
    EXPECT_FALSE(ziel.next([](const QString& l) { return l.startsWith("key "); }, 1000))
        << ziel.reports().toStdString();
    EXPECT_EQ(ziel.text(), "0");
}
