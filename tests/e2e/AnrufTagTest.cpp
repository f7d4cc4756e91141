// A day at the desk through the real programs: calls one by one with idle pauses between them,
// over IPv4 and IPv6, into two other applications in turn, with a blocked repeat, "Automatik"
// switched off and on by a click on the window, and at the end calls that overlap. Every call must
// end on the clipboard and, where due, typed once into the right application.
#include "FernwerkProzess.h"
#include "XFenster.h"
#include "support/FreierPort.h"
#include "support/Speicherordner.h"
#include "support/TargetApp.h"
#include "support/XTestClient.h"

#include <QProcess>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

QString zwischenablage() {
    QProcess p;
    p.start(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"});
    if (!p.waitForFinished(5000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct Anruf {
    QString nummer;
    int ziel; // 0: nothing typed, else the slot (1 or 2) whose application receives it
    enum { Nichts, AutomatikAus, AutomatikEin } vorher = Nichts;
};

} // namespace

TEST(AnrufTag, TwentyTwoCallsWithPausesAllEndWhereTheyBelong) {
    XTestClient tasten;
    // A key left down by an earlier program would repeat into the first call's field.
    ASSERT_TRUE(tasten.heldKeys().empty()) << "a key is down before the day begins";
    XFenster x;
    TargetApp ziele[2];
    XTestClient::Rect flaechen[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(ziele[i].start(tasten).toStdString(), "") << "target " << i + 1;
        flaechen[i] = tasten.area(ziele[i].window());
    }
    // Side by side in the upper half of the screen, the program's window below them.
    x.verschiebenAnfordern(ziele[0].window(), 0, 0);
    x.verschiebenAnfordern(ziele[1].window(), 600, 0);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                flaechen[i] = tasten.area(ziele[i].window());
                return flaechen[i].x >= (i == 0 ? 0 : 600) && flaechen[i].x < (i == 0 ? 100 : 700);
            },
            10000))
            << "target " << i + 1 << " was not moved";

    AnrufSpeicherordner speicher;
    ASSERT_TRUE(speicher.gueltig());
    const quint16 port = speicher.port();
    speicher.schreibeAnrufEinstellungen(520, {{"Checkboxen", "Check_WA1Aktiv", "1"},
                                              {"Checkboxen", "Check_WA2Aktiv", "1"},
                                              {"Checkboxen", "Check_RufnummernSperren", "1"},
                                              {"Editfelder", "EditSpinKeyDownKeyUpDelay", "5"},
                                              {"Editfelder", "EditSpinKey2KeyDelay", "5"}});
    for (int slot = 1; slot <= 2; ++slot) {
        const XTestClient::Rect& f = flaechen[slot - 1];
        speicher.schreibeSchritte(
            slot, {{"Click", QString::number(f.x + f.width / 2), QString::number(f.y + 22)},
                   {"Warten", "250", std::nullopt},
                   {"Paste", std::nullopt, std::nullopt}});
    }

    FernwerkProzess fernwerk(speicher.datenOrdner());
    ASSERT_EQ(fernwerk.starten().toStdString(), "");
    const unsigned long fenster = fernwerk.warteAufHauptfenster(x);
    ASSERT_NE(fenster, 0u) << fernwerk.fehlerAusgabe().toStdString();
    // "Automatik" sits at 183, 8 in the window's inside.
    auto automatikKlicken = [&] {
        const XTestClient::Rect innen = tasten.area(fenster);
        tasten.click(innen.x + 183 + 8, innen.y + 8 + 10);
    };

    // Slots 1 and 2 in turn; a blocked repeat does not advance the rotation.
    const std::vector<Anruf> tag = {
        {"0301001", 1},
        {"0301002", 2},
        {"0301003", 1},
        {"0301004", 2},
        {"0301005", 1},
        {"0301006", 2},
        {"0301005", 0},
        {"0301007", 1},
        {"0301008", 2},
        {"0301009", 1},
        {"0301010", 0, Anruf::AutomatikAus},
        {"0301011", 0},
        {"0301012", 0},
        {"0301013", 0},
        {"0301014", 2, Anruf::AutomatikEin},
        {"0301015", 1},
        {"0301016", 2},
        {"0301014", 0},
        {"0301017", 1},
        {"0301018", 2},
        {"0301019", 1},
        {"0301020", 2},
    };
    const bool mitIPv6 = ipv6Vorhanden();
    QString erwartet[2]; // each application's field as it must read
    int nr = 0;
    for (const Anruf& a : tag) {
        ++nr;
        const std::string was = "call " + std::to_string(nr) + " (" + a.nummer.toStdString() + ")";
        if (a.vorher != Anruf::Nichts)
            automatikKlicken();
        // The event loop of the program goes idle between calls, as at a real desk.
        QThread::msleep(400);
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(ziele[i].text(), erwartet[i])
                << was << ": target " << i + 1 << " holds something it should not";
        if (a.ziel) {
            ASSERT_TRUE(ziele[a.ziel - 1].clear()) << was;
            erwartet[a.ziel - 1].clear();
        }
        const bool ueberIPv6 = mitIPv6 && nr % 2 == 0;
        QProcess anruf;
        anruf.start(
            QStringLiteral(FERNWERK_ANRUF_PATH),
            {"--host", ueberIPv6 ? "::1" : "127.0.0.1", "--port", QString::number(port), a.nummer});
        ASSERT_TRUE(anruf.waitForFinished(FernwerkProzess::WarteMs)) << was;
        ASSERT_EQ(anruf.exitCode(), 0) << was << anruf.readAllStandardError().toStdString();

        EXPECT_TRUE(QTest::qWaitFor([&] { return zwischenablage() == a.nummer; }, 10000))
            << was << ": clipboard holds " << zwischenablage().toStdString();
        if (a.ziel) {
            erwartet[a.ziel - 1] = a.nummer;
            EXPECT_TRUE(ziele[a.ziel - 1].next("text " + a.nummer).has_value())
                << was << ": target " << a.ziel << " got\n"
                << ziele[a.ziel - 1].reports().toStdString();
        }
    }

    // Dual-stack senders: a call arrives over the other address family while the one before
    // still waits in its replay. It is typed only once that number is complete, into its own
    // slot's application.
    auto senden = [&](const QString& nummer, bool ueberIPv6) {
        QProcess anruf;
        anruf.start(QStringLiteral(FERNWERK_ANRUF_PATH), {"--host", ueberIPv6 ? "::1" : "127.0.0.1",
                                                          "--port", QString::number(port), nummer});
        return anruf.waitForFinished(FernwerkProzess::WarteMs) && anruf.exitCode() == 0;
    };
    const struct {
        QString erste, zweite;
        bool ersteUeberIPv6;
    } ueberlappend[] = {{"0301021", "0301022", false}, {"0301023", "0301024", true}};
    for (const auto& paar : ueberlappend) {
        const std::string was =
            "overlap " + paar.erste.toStdString() + "/" + paar.zweite.toStdString();
        if (paar.ersteUeberIPv6 && !mitIPv6)
            continue;
        QThread::msleep(400);
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(ziele[i].clear()) << was;
            erwartet[i].clear();
        }
        ASSERT_TRUE(senden(paar.erste, paar.ersteUeberIPv6)) << was;
        // The first call's click has arrived: its replay waits now.
        ASSERT_TRUE(ziele[0].next([](const QString& l) { return l.startsWith("press "); }))
            << was << "\n"
            << ziele[0].reports().toStdString();
        ASSERT_TRUE(senden(paar.zweite, mitIPv6 && !paar.ersteUeberIPv6)) << was;
        erwartet[0] = paar.erste;
        erwartet[1] = paar.zweite;
        EXPECT_TRUE(ziele[0].next("text " + paar.erste).has_value())
            << was << ": target 1 got\n"
            << ziele[0].reports().toStdString();
        EXPECT_TRUE(ziele[1].next("text " + paar.zweite).has_value())
            << was << ": target 2 got\n"
            << ziele[1].reports().toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return zwischenablage() == paar.zweite; }, 10000)) << was;
    }

    QThread::msleep(400);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(ziele[i].text(), erwartet[i]) << "target " << i + 1 << " at the end of the day";
    EXPECT_TRUE(fernwerk.laeuft()) << fernwerk.fehlerAusgabe().toStdString();
}
