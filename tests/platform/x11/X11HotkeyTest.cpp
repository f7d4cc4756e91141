// The stop hotkey on X11: a key grab on the root window, delivered whichever application is
// active and whatever the lock keys say.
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
    std::vector<uint32_t> received;
    desktop.setHotkeyHandler([&](uint32_t id) { received.push_back(id); });
    const uint16_t id = desktop.GlobalAddAtomW(QStringLiteral("MyHotKey_1"));
    ASSERT_TRUE(desktop.RegisterHotKey(own.winId(), id, MOD_ALT, 0x31));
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
        received.clear();
        x.chord({"Alt_L", "1"});
        EXPECT_TRUE(QTest::qWaitFor([&] { return !received.empty(); }, 10000)) << label;
        EXPECT_EQ(received, std::vector<uint32_t>{id}) << label;
        for (const auto& lock : locks)
            x.setLock(lock, false);
    }

    // The grab ended with the key: the target still gets the keyboard, and never got the '1's.
    ASSERT_TRUE(target.active());
    x.chord({"7"});
    const auto typed = target.next([](const QString& l) { return l.startsWith("text "); });
    EXPECT_EQ(typed.value_or("(nothing)").toStdString(), "text 7")
        << target.reports().toStdString();
}

TEST(X11Hotkey, ACombinationThatIsTakenIsRefusedQuietly) {
    XTestClient other;
    ASSERT_TRUE(other.grabWithAlt("2"));
    X11Desktop desktop;
    QWidget own;
    bool registered = true;
    EXPECT_TRUE(XTestClient::keepsErrorHandler(
        [&] { registered = desktop.RegisterHotKey(own.winId(), 1, MOD_ALT, 0x32); }));
    EXPECT_FALSE(registered) << "held by another client";

    EXPECT_TRUE(desktop.RegisterHotKey(own.winId(), 2, MOD_ALT, 0x33));
    EXPECT_FALSE(desktop.RegisterHotKey(own.winId(), 3, MOD_ALT, 0x33)) << "registered already";
    X11Desktop secondCopy;
    EXPECT_FALSE(secondCopy.RegisterHotKey(own.winId(), 2, MOD_ALT, 0x33))
        << "held by the first copy";
    EXPECT_TRUE(secondCopy.RegisterHotKey(own.winId(), 2, MOD_ALT | MOD_CONTROL, 0x33));
}
