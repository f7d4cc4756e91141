// The window under a point, the focused window and held keys on X11 with openbox, against two
// applications with different WM_CLASS and a window of the test's own process.
#include "platform/x11/X11Desktop.h"
#include "support/TargetApp.h"
#include "support/XTestClient.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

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
        const FensterInfo inBeiden = desktop.WindowFromPoint(beide);
        EXPECT_EQ(inBeiden.fenster, aOben ? a.window() : b.window());
        EXPECT_EQ(inBeiden.anwendung, aOben ? "AnwendungA" : "AnwendungB");
        EXPECT_EQ(inBeiden.titel, "") << "not asked for where the application has a name";
        EXPECT_EQ(inBeiden.klasse, "");
        EXPECT_GT(inBeiden.prozess, 0);
        EXPECT_NE(inBeiden.prozess, QCoreApplication::applicationPid());
        EXPECT_EQ(desktop.WindowFromPoint(nurA).anwendung, "AnwendungA");
        EXPECT_EQ(desktop.WindowFromPoint(titelleisteA).fenster, a.window())
            << "the frame belongs to its window";

        const FensterInfo fokus = desktop.GetForegroundWindow();
        EXPECT_EQ(fokus.fenster, aOben ? a.window() : b.window());
        EXPECT_EQ(fokus.anwendung, aOben ? "AnwendungA" : "AnwendungB");
        EXPECT_EQ(fokus.titel, aOben ? "AnwendungA – Fenster" : "AnwendungB – Fenster");
    }
    EXPECT_EQ(desktop.WindowFromPoint({1200, 1000}).fenster, 0u) << "the bare desktop";

    // The test's own window over both: its window and process.
    QWidget eigenes;
    eigenes.setWindowTitle("eigenes");
    eigenes.setGeometry(rb.x, rb.y, 100, 100);
    eigenes.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&eigenes));
    const FensterInfo oben = desktop.WindowFromPoint(beide);
    EXPECT_EQ(oben.fenster, eigenes.winId());
    EXPECT_EQ(oben.prozess, QCoreApplication::applicationPid());
    EXPECT_EQ(desktop.GetForegroundWindow().fenster, eigenes.winId());
    eigenes.hide();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return desktop.WindowFromPoint(beide).fenster != eigenes.winId(); }, 10000));
}

TEST_F(Zwei, HeldModifiersAndButtonsAreSeen) {
    EXPECT_FALSE(desktop.EingabeGehalten());
    for (const char* taste :
         {"Shift_L", "Shift_R", "Control_L", "Control_R", "Alt_L", "Super_L", "ISO_Level3_Shift"}) {
        SCOPED_TRACE(taste);
        x.press(taste);
        EXPECT_TRUE(desktop.EingabeGehalten());
        x.release(taste);
        EXPECT_FALSE(desktop.EingabeGehalten());
    }
    x.press("a");
    EXPECT_FALSE(desktop.EingabeGehalten()) << "a plain key combines with nothing";
    x.release("a");
    x.setLock("Num_Lock", true);
    x.setLock("Caps_Lock", true);
    EXPECT_FALSE(desktop.EingabeGehalten()) << "locks are no held keys";
    x.setLock("Num_Lock", false);
    x.setLock("Caps_Lock", false);

    x.movePointer(1200, 1000);
    x.button1(true);
    EXPECT_TRUE(desktop.EingabeGehalten());
    x.button1(false);
    EXPECT_FALSE(desktop.EingabeGehalten());
}
