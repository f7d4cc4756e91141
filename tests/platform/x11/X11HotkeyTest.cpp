// The stop key on X11: Alt+1 as a key grab on the root window, delivered whichever application is
// active and whatever the lock keys say, and handed back to the application in front.
#include "platform/x11/X11Desktop.h"
#include "support/TargetApp.h"
#include "support/XTestClient.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace fernwerk;

TEST(X11Hotkey, AltOneReachesTheHandlerWhileAnotherApplicationIsActive) {
    XTestClient x;
    X11Desktop desktop;
    QWidget own;
    int received = 0;
    desktop.setStopKeyHandler([&] { ++received; });
    EXPECT_TRUE(desktop.stopKeyOnlyWhileNeeded());
    ASSERT_TRUE(desktop.holdStopKey(own.winId()));
    EXPECT_TRUE(desktop.holdStopKey(own.winId())) << "taken again, it stays the program's";
    TargetApp target;
    ASSERT_EQ(target.start(x).toStdString(), "");

    const std::vector<std::vector<std::string>> lockCases = {
        {}, {"Num_Lock"}, {"Caps_Lock"}, {"Num_Lock", "Caps_Lock"}};
    for (const auto& locks : lockCases) {
        const std::string label = locks.empty() ? "no lock" : locks.front() + "...";
        for (const auto& lock : locks) {
            x.setLock(lock, true);
            ASSERT_TRUE(x.lockOn(lock)) << lock;
        }
        ASSERT_EQ(x.activeWindow(), target.window());
        received = 0;
        x.chord({"Alt_L", "1"});
        EXPECT_TRUE(QTest::qWaitFor([&] { return received > 0; }, 10000)) << label;
        desktop.processEvents(); // a second call for the one press would come with the first
        EXPECT_EQ(received, 1) << label << ": once for the press, however often it was taken";
        for (const auto& lock : locks)
            x.setLock(lock, false);
    }

    // The grab ended with the key: the target still gets the keyboard, and never got the '1's.
    ASSERT_TRUE(target.active());
    x.chord({"7"});
    const auto typed = target.next([](const QString& l) { return l.startsWith("text "); });
    EXPECT_EQ(typed.value_or("(nothing)").toStdString(), "text 7")
        << target.reports().toStdString();

    // Handed back, Alt+1 reaches the application in front again, and the program no more.
    desktop.releaseStopKey();
    received = 0;
    x.chord({"Alt_L", "1"});
    EXPECT_TRUE(target.next(QStringLiteral("key Alt+1"))) << target.reports().toStdString();
    desktop.processEvents();
    EXPECT_EQ(received, 0);
    ASSERT_TRUE(desktop.holdStopKey(own.winId())) << "taken again after it was handed back";
    x.chord({"Alt_L", "1"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return received == 1; }, 10000));
}

// Another client holding Alt+1 (another copy of the program among them) makes the hold fail
// without an Xlib error ending the program; once that client lets go, the key can be taken.
TEST(X11Hotkey, AStopKeyAnotherClientHoldsIsRefusedQuietly) {
    QWidget own;
    {
        XTestClient other;
        ASSERT_TRUE(other.grabWithAlt("1"));
        X11Desktop desktop;
        bool held = true;
        EXPECT_TRUE(
            XTestClient::keepsErrorHandler([&] { held = desktop.holdStopKey(own.winId()); }));
        EXPECT_FALSE(held) << "held by another client";
    }

    X11Desktop first;
    ASSERT_TRUE(first.holdStopKey(own.winId()));
    X11Desktop secondCopy;
    EXPECT_FALSE(secondCopy.holdStopKey(own.winId())) << "held by the first copy";
    first.releaseStopKey();
    EXPECT_TRUE(secondCopy.holdStopKey(own.winId())) << "handed back by the first copy";
    secondCopy.releaseStopKey();
}
