// A day at the desk through the real program, with the messenger under the customer database
// before every second call: the program brings the messenger forward each time and types every
// call into it, once, and the database gets nothing.
#include "E2eHilfen.h"
#include "FernwerkProzess.h"
#include "XFenster.h"
#include "support/Speicherordner.h"
#include "support/TargetApp.h"
#include "support/XTestClient.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

using namespace e2e;

TEST(VorholenTag, TheMessengerBehindAnotherWindowBeforeEverySecondCallGetsEveryCall) {
    XTestClient tasten;
    ASSERT_TRUE(tasten.heldKeys().empty()) << "a key is down before the day begins";
    XFenster x;
    TargetApp messenger, kunden;
    ASSERT_EQ(messenger.start(tasten).toStdString(), "");
    ASSERT_EQ(kunden.start(tasten, "Kunden", "Kunden – Datenbank").toStdString(), "");
    // The messenger at the top left, the database in the same place, the program below them.
    x.verschiebenAnfordern(messenger.window(), 0, 0);
    XTestClient::Rect innen{};
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            innen = tasten.area(messenger.window());
            return innen.x < 50 && innen.y < 60;
        },
        10000))
        << "the messenger was not moved";
    const XTestClient::Rect rahmen = tasten.frame(messenger.window());
    tasten.moveFrame(kunden.window(), rahmen.x, rahmen.y, innen.width + 40, innen.height + 40);
    const QPoint feld(innen.x + innen.width / 2, innen.y + 22);

    AnrufSpeicherordner speicher;
    ASSERT_TRUE(speicher.gueltig());
    const quint16 port = speicher.port();
    speicher.schreibeAnrufEinstellungen(520, {{"Checkboxen", "Check_WA1Aktiv", "1"},
                                              {"Editfelder", "EditSpinKeyDownKeyUpDelay", "5"},
                                              {"Editfelder", "EditSpinKey2KeyDelay", "5"}});
    speicher.schreibeSchritte(1, {{"Click", QString::number(feld.x()), QString::number(feld.y())},
                                  {"Warten", "250", std::nullopt},
                                  {"Paste", std::nullopt, std::nullopt}});
    // As the program recorded the click: with its place inside the messenger's window.
    QFile anwendungen(speicher.pfad("KlickAnwendungen.txt"));
    ASSERT_TRUE(anwendungen.open(QIODevice::WriteOnly));
    anwendungen.write(QStringLiteral("Fernwerk Klick-Anwendungen 3\n1\t%1\t%2\tfernwerk_target\t\t"
                                     "normal\tfernwerk_target – Fenster\t%3\t%4\n")
                          .arg(feld.x())
                          .arg(feld.y())
                          .arg(feld.x() - innen.x)
                          .arg(feld.y() - innen.y)
                          .toUtf8());
    anwendungen.close();

    FernwerkProzess fernwerk(speicher.datenOrdner());
    ASSERT_EQ(fernwerk.starten().toStdString(), "");
    ASSERT_NE(fernwerk.warteAufHauptfenster(x), 0u) << fernwerk.fehlerAusgabe().toStdString();

    for (int nr = 1; nr <= 10; ++nr) {
        const QString nummer = QStringLiteral("03020%1").arg(nr, 2, 10, QLatin1Char('0'));
        const std::string was = "call " + std::to_string(nr);
        if (nr % 2 == 0) {
            // The user works in the database, which lies over the messenger.
            tasten.activate(kunden.window());
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    const XTestClient::Rect k = tasten.area(kunden.window());
                    return tasten.activeWindow() == kunden.window() &&
                           QRect(k.x, k.y, k.width, k.height).contains(feld);
                },
                10000))
                << was << ": the database does not lie over the point";
        }
        // The program goes idle between calls, as at a real desk.
        QThread::msleep(400);
        ASSERT_TRUE(messenger.clear()) << was;
        QProcess anruf;
        anruf.start(QStringLiteral(FERNWERK_ANRUF_PATH),
                    {"--host", "127.0.0.1", "--port", QString::number(port), nummer});
        ASSERT_TRUE(anruf.waitForFinished(FernwerkProzess::WarteMs)) << was;
        ASSERT_EQ(anruf.exitCode(), 0) << was;
        EXPECT_TRUE(messenger.next("text " + nummer).has_value())
            << was << ": the messenger got\n"
            << messenger.reports().toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return zwischenablage() == nummer; }, 10000)) << was;
        QThread::msleep(200); // a second click or more digits would have arrived by now
        EXPECT_EQ(messenger.text(), nummer) << was << ": typed once";
        EXPECT_EQ(kunden.text(), "") << was << ": the database got nothing";
        EXPECT_FALSE(kunden.next([](const QString& l) { return l.startsWith("press "); }, 0))
            << was << ": the database was not clicked";
    }
    EXPECT_TRUE(fernwerk.laeuft()) << fernwerk.fehlerAusgabe().toStdString();
}
