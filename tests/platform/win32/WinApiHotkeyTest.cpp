// The stop hotkey on Windows: the atom that names it, its registration, and the WM_HOTKEY message
// that a synthesised Alt+1 posts to the registered window while another window is in front.
#include "TargetWindow.h"
#include "platform/win32/WinApi.h"

#include <gtest/gtest.h>

using namespace fernwerk::win32;

namespace {

constexpr uint32_t ModAlt = 1, ModControl = 2;
constexpr uint8_t VkMenu = 0x12;
constexpr uint32_t KeyUp = 2;

void altUnd(WinApi& api, uint8_t key) {
    api.keybd_event(VkMenu, 0, 0, 0);
    api.keybd_event(key, 0, 0, 0);
    api.keybd_event(key, 0, KeyUp, 0);
    api.keybd_event(VkMenu, 0, KeyUp, 0);
}

} // namespace

TEST(Win32Hotkey, AtomsAreTheSameForTheSameTextFrom0xC000) {
    WinApi api;
    const uint16_t atom = api.GlobalAddAtomW(u"MyHotKey_1");
    EXPECT_GE(atom, 0xC000);
    EXPECT_EQ(api.GlobalAddAtomW(u"MyHotKey_1"), atom);
    EXPECT_EQ(api.GlobalAddAtomW(u"myhotkey_1"), atom) << "atoms ignore case";
    const uint16_t other = api.GlobalAddAtomW(u"MyHotKey_2");
    EXPECT_GE(other, 0xC000);
    EXPECT_NE(other, atom);
    EXPECT_EQ(api.GlobalAddAtomW(u""), 0) << "no atom for an empty text";
}

TEST(Win32Hotkey, AltOneReachesTheRegisteredWindowWhileAnotherIsInFront) {
    WinApi api;
    TargetWindow own(40, 40, 300, 200);
    const uint16_t id = api.GlobalAddAtomW(u"MyHotKey_1");
    ASSERT_TRUE(api.RegisterHotKey(own.handle(), id, ModAlt, 0x31));

    TargetWindow front(380, 40, 300, 200);
    ASSERT_TRUE(front.inFront());
    for (int mal = 0; mal < 2; ++mal) {
        own.clear();
        front.clear();
        altUnd(api, 0x31);
        ASSERT_TRUE(pumpUntil([&] { return !own.received().empty(); })) << "press " << mal;
        // Let the rest of the combination arrive before looking at the window in front.
        ASSERT_TRUE(pumpUntil([&] { return api.GetKeyState(VkMenu) >= 0; }));
        EXPECT_EQ(own.received(), std::vector<std::string>{"hotkey " + std::to_string(id)});
        EXPECT_EQ(front.typed(), u"") << "the combination's '1' belongs to the hotkey";
    }

    // Other keys with Alt, and Alt+1 with another modifier, are no hotkey.
    own.clear();
    altUnd(api, 0x32);
    ASSERT_TRUE(pumpUntil([&] { return front.received().size() >= 2; }));
    api.keybd_event(0x11, 0, 0, 0);
    altUnd(api, 0x31);
    api.keybd_event(0x11, 0, KeyUp, 0);
    ASSERT_TRUE(pumpUntil([&] { return api.GetKeyState(0x11) >= 0; }));
    EXPECT_EQ(own.received(), std::vector<std::string>{});
}

TEST(Win32Hotkey, ACombinationCanBeRegisteredOnlyOnce) {
    WinApi api;
    TargetWindow first(40, 40, 300, 200);
    TargetWindow second(380, 40, 300, 200);
    EXPECT_TRUE(api.RegisterHotKey(first.handle(), 1, ModAlt, 0x33));
    EXPECT_FALSE(api.RegisterHotKey(first.handle(), 2, ModAlt, 0x33)) << "registered already";
    EXPECT_FALSE(api.RegisterHotKey(second.handle(), 1, ModAlt, 0x33)) << "held by another window";
    EXPECT_TRUE(api.RegisterHotKey(second.handle(), 1, ModAlt | ModControl, 0x33));

    // The one registration that holds it gets the combination.
    altUnd(api, 0x33);
    ASSERT_TRUE(pumpUntil([&] { return !first.received().empty(); }));
    ASSERT_TRUE(pumpUntil([&] { return api.GetKeyState(VkMenu) >= 0; }));
    EXPECT_EQ(first.received(), std::vector<std::string>{"hotkey 1"});
    EXPECT_EQ(second.received(), std::vector<std::string>{"key 0x12"}) << "Alt alone, in front";
}

TEST(Win32Window, SetForegroundWindowBringsAWindowToTheFront) {
    WinApi api;
    TargetWindow a(40, 40, 300, 200);
    TargetWindow b(380, 40, 300, 200);
    ASSERT_TRUE(b.inFront());
    for (const TargetWindow* w : {&a, &b, &a}) {
        EXPECT_TRUE(api.SetForegroundWindow(w->handle()));
        EXPECT_TRUE(pumpUntil([&] { return w->inFront(); }));
    }
}
