// The window under a point, the focused window and held keys on X11 with openbox, against two
// applications with different WM_CLASS and a window of the test's own process.
#include "platform/x11/X11Desktop.h"
#include "support/TargetApp.h"
#include "support/XTestClient.h"
#include "support/ZeichenTippen.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <chrono>

#include <gtest/gtest.h>

using namespace fernwerk;

namespace {

struct Zwei : ::testing::Test {
    XTestClient x;
    X11Desktop desktop;
    TargetApp a, b;

    void SetUp() override {
        ASSERT_EQ(a.start(x, "AnwendungA").toStdString(), "");
        ASSERT_EQ(b.start(x, "AnwendungB").toStdString(), "");
        // A at the left, B over A's right half.
        x.moveFrame(a.window(), 40, 40, 400, 300);
        x.moveFrame(b.window(), 240, 80, 400, 300);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return x.area(a.window()).x > 40 && x.area(b.window()).x > 240; }, 10000));
    }
    // Activates the window and waits until it is on top and focused.
    void vorn(unsigned long fenster) {
        x.activate(fenster);
        ASSERT_TRUE(QTest::qWaitFor([&] { return x.activeWindow() == fenster; }, 10000));
        QTest::qWait(50); // the raise follows the activation
    }
};

} // namespace

TEST_F(Zwei, TheWindowUnderAPointFollowsTheStackingOrder) {
    const XTestClient::Rect ra = x.area(a.window()), rb = x.area(b.window());
    const Punkt nurA{ra.x + 20, ra.y + ra.height / 2};
    const Punkt beide{rb.x + 20, rb.y + 20};
    const Punkt titelleisteA{ra.x + 20, ra.y - 8};
    ASSERT_LT(beide.x, ra.x + ra.width);

    for (const bool aOben : {false, true}) {
        SCOPED_TRACE(aOben ? "A on top" : "B on top");
        vorn(aOben ? a.window() : b.window());
        const FensterInfo inBeiden = desktop.windowAt(beide);
        EXPECT_EQ(inBeiden.fenster, aOben ? a.window() : b.window());
        EXPECT_EQ(inBeiden.anwendung, aOben ? "AnwendungA" : "AnwendungB");
        EXPECT_EQ(inBeiden.titel, aOben ? "AnwendungA – Fenster" : "AnwendungB – Fenster");
        EXPECT_EQ(inBeiden.art, FensterArt::Normal);
        EXPECT_EQ(inBeiden.klasse, "");
        EXPECT_GT(inBeiden.prozess, 0);
        EXPECT_NE(inBeiden.prozess, QCoreApplication::applicationPid());
        EXPECT_EQ(desktop.windowAt(nurA).anwendung, "AnwendungA");
        EXPECT_EQ(desktop.windowAt(titelleisteA).fenster, a.window())
            << "the frame belongs to its window";

        const FensterInfo fokus = desktop.focusedWindow();
        EXPECT_EQ(fokus.fenster, aOben ? a.window() : b.window());
        EXPECT_EQ(fokus.anwendung, aOben ? "AnwendungA" : "AnwendungB");
        EXPECT_EQ(fokus.titel, aOben ? "AnwendungA – Fenster" : "AnwendungB – Fenster");
    }
    EXPECT_EQ(desktop.windowAt({1200, 1000}).fenster, 0u) << "the bare desktop";

    // The test's own window over both: its window and process.
    QWidget eigenes;
    eigenes.setWindowTitle("eigenes");
    eigenes.setGeometry(rb.x, rb.y, 100, 100);
    eigenes.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&eigenes));
    const FensterInfo oben = desktop.windowAt(beide);
    EXPECT_EQ(oben.fenster, eigenes.winId());
    EXPECT_EQ(oben.prozess, QCoreApplication::applicationPid());
    EXPECT_EQ(desktop.focusedWindow().fenster, eigenes.winId());
    eigenes.hide();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return desktop.windowAt(beide).fenster != eigenes.winId(); }, 10000));
}

// A window's title is read at every question (a messenger changes it), its kind from its hints:
// a transient dialog and an override-redirect popup of A over B's point are A's, each of its kind.
TEST_F(Zwei, TheWindowUnderAPointHasItsCurrentTitleAndItsKind) {
    const XTestClient::Rect rb = x.area(b.window());
    const Punkt p{rb.x + rb.width / 2, rb.y + rb.height / 2};
    vorn(b.window());
    EXPECT_EQ(desktop.windowAt(p).titel, "AnwendungB – Fenster");
    ASSERT_TRUE(b.command("title (3) Bürotelefon | AnwendungB", "titled"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return desktop.windowAt(p).titel == "(3) Bürotelefon | AnwendungB"; }, 10000))
        << desktop.windowAt(p).titel.toStdString();

    const struct {
        const char* befehl;
        FensterArt art;
    } faelle[] = {{"dialog", FensterArt::Dialog}, {"popup", FensterArt::Popup}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.befehl);
        const auto antwort = a.command(QStringLiteral("%1 %2 %3").arg(f.befehl).arg(p.x).arg(p.y),
                                       QString::fromUtf8(f.befehl) + u' ');
        ASSERT_TRUE(antwort) << a.reports().toStdString();
        const WindowHandle neues = antwort->section(u' ', 1).toULong();
        ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.windowAt(p).fenster == neues; }, 10000));
        const FensterInfo oben = desktop.windowAt(p);
        EXPECT_EQ(oben.anwendung, "AnwendungA");
        EXPECT_EQ(oben.art, f.art);
        ASSERT_TRUE(a.command("close", "closed"));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return desktop.windowAt(p).fenster == b.window(); }, 10000));
        EXPECT_EQ(desktop.windowAt(p).art, FensterArt::Normal);
    }
}

// Any key is seen, named as it types or by its keysym; locks only while they are held.
TEST_F(Zwei, HeldKeysAndButtonsAreSeenByName) {
    EXPECT_EQ(desktop.userInput().taste, std::nullopt);
    const struct {
        const char* keysym;
        const char* name;
    } tasten[] = {
        {"a", "a"},
        {"1", "1"},
        {"Shift_L", "Shift_L"},
        {"Control_R", "Control_R"},
        {"Super_L", "Super_L"},
        {"Return", "Return"},
        {"space", "space"},
        {"ISO_Level3_Shift", "ISO_Level3_Shift"},
    };
    for (const auto& t : tasten) {
        SCOPED_TRACE(t.keysym);
        x.press(t.keysym);
        const EingabeZustand gehalten = desktop.userInput();
        EXPECT_EQ(gehalten.taste, QString::fromUtf8(t.name));
        EXPECT_FALSE(gehalten.maustaste);
        x.release(t.keysym);
        EXPECT_EQ(desktop.userInput().taste, std::nullopt);
    }
    x.setLock("Num_Lock", true);
    x.setLock("Caps_Lock", true);
    EXPECT_EQ(desktop.userInput().taste, std::nullopt) << "a lock that is on is not held";
    x.setLock("Num_Lock", false);
    x.setLock("Caps_Lock", false);

    x.movePointer(1200, 1000);
    x.button1(true);
    const EingabeZustand knopf = desktop.userInput();
    EXPECT_TRUE(knopf.maustaste);
    EXPECT_EQ(knopf.taste, std::nullopt);
    x.button1(false);
    EXPECT_FALSE(desktop.userInput().maustaste);
}

// The server's idle time is reset by every XTest client. Fernwerk's own clicks and keys leave the
// user's last input where it was; the user's input after them counts.
TEST_F(Zwei, OwnInputIsNotTheUsers) {
    using Clock = std::chrono::steady_clock;
    // The server counts whole milliseconds with boundaries of its own: one more is allowed.
    const auto msSeit = [](Clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
    };
    auto vorher = Clock::now();
    x.press("a");
    x.release("a");
    const uint32_t nachDemBenutzer = desktop.userInput().msSeitBenutzereingabe;
    EXPECT_LE(nachDemBenutzer, msSeit(vorher) + 1) << "the user's key is the last input";

    QTest::qWait(100); // the user pauses; then Fernwerk clicks and types
    const XTestClient::Rect ra = x.area(a.window());
    desktop.click({ra.x + 20, ra.y + 20});
    for (const QChar c : {u'1', u'2'}) { // each key waited for on its own
        ASSERT_TRUE(desktop.pressCharacter(c));
        desktop.releaseCharacter(c);
    }
    ZeichenTippen(desktop, QStringLiteral("3+")); // waited for once, at the end
    desktop.click({ra.x + 30, ra.y + 30});
    EXPECT_GE(desktop.userInput().msSeitBenutzereingabe, nachDemBenutzer + 100)
        << "Fernwerk's own input is left out";
    EXPECT_TRUE(a.next(QStringLiteral("text 123+"))) << a.reports().toStdString();

    // A moment later the user types again: the server's clock counts whole milliseconds, so input
    // in the same millisecond as Fernwerk's own cannot be told from it.
    QTest::qWait(20);
    vorher = Clock::now();
    x.press("b");
    // Asked first: the time since the press is taken after the answer, not before it.
    const uint32_t nachFernwerk = desktop.userInput().msSeitBenutzereingabe;
    EXPECT_LE(nachFernwerk, msSeit(vorher) + 1) << "the user's key after Fernwerk's counts";
    x.release("b");
}
