// Synthesised clicks and keys of the Win32 layer, as the test's own window receives them, and
// the key state they leave behind.
#include "TargetWindow.h"
#include "automation/WarteSchleife.h"
#include "platform/win32/BenannteTasten.h"
#include "platform/win32/Tastatur.h"
#include "platform/win32/WinApi.h"

#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <ostream>
#include <string_view>
#include <utility>

namespace fernwerk::win32 {
void PrintTo(const Point& p, std::ostream* os) {
    *os << "(" << p.x << "," << p.y << ")";
}
} // namespace fernwerk::win32

using namespace fernwerk;
using namespace fernwerk::win32;

namespace {

constexpr uint32_t ExtendedKey = 1, KeyUp = 2;
constexpr uint32_t VkToScanCode = 0, VkToChar = 2;
constexpr int VkShift = 0x10, VkControl = 0x11, VkRightControl = 0xA3;

std::string u8(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

// Types the text as the program does, with the program's wait loop (pumping the messages)
// between the events.
void tippen(WinApi& api, const std::u16string& text, uint32_t downUp, uint32_t keyKey) {
    WaitDesk desk{api};
    Tastatur tastatur(api);
    for (char16_t c : text) {
        ASSERT_TRUE(tastatur.pressCharacter(c)) << char(c);
        WarteSchleife(desk, downUp);
        tastatur.releaseCharacter(c);
        WarteSchleife(desk, keyKey);
    }
}

// The key presses that arrived, without the characters.
std::vector<std::string> tastendruecke(const TargetWindow& target) {
    std::vector<std::string> presses;
    std::ranges::copy_if(target.received(), std::back_inserter(presses),
                         [](const std::string& r) { return r.starts_with("key "); });
    return presses;
}

} // namespace

TEST(Win32Input, LeftClickArrivesAtThePointAndThePointerGoesBack) {
    WinApi api;
    TargetWindow target(100, 80, 420, 300);
    ASSERT_TRUE(target.inFront());
    const TargetWindow::Rect a = target.clientArea();
    const Point points[] = {
        {a.x + a.width / 2, a.y + a.height / 2},
        {a.x + 2, a.y + 2},
        {a.x + a.width - 3, a.y + a.height - 3},
    };
    for (const Point& p : points) {
        target.clear();
        ASSERT_TRUE(api.SetCursorPos(7, 9));
        const Point start = api.GetCursorPos();
        EXPECT_EQ(start, (Point{7, 9}));

        api.click(p);

        EXPECT_EQ(api.GetCursorPos(), start);
        const std::string at = " " + std::to_string(p.x) + " " + std::to_string(p.y);
        ASSERT_TRUE(pumpUntil([&] { return target.received().size() >= 2; }));
        EXPECT_EQ(target.received(), (std::vector<std::string>{"down" + at, "up" + at}));
        EXPECT_EQ(api.GetCursorPos(), start) << "the pointer stays where it went back to";
    }
}

// '+' needs Shift on the main keyboard of a US layout; the keypad's '+' key types it bare. On a
// German layout '+' has a main key of its own, and VkKeyScanW gives that.
TEST(Win32Input, EveryCharacterGetsAKeyThatTypesItWithoutShiftWhereThereIsOne) {
    WinApi api;
    for (char16_t c : std::u16string(u"+-*/0123456789")) {
        const int16_t vk = api.VkKeyScanW(c);
        ASSERT_NE(vk, -1) << char(c);
        EXPECT_EQ(vk >> 8, 0) << char(c) << " needs no Shift";
        EXPECT_EQ(api.MapVirtualKeyW(static_cast<uint32_t>(vk), VkToChar), c) << char(c);
        EXPECT_NE(api.MapVirtualKeyW(static_cast<uint32_t>(vk), VkToScanCode), 0u) << char(c);
    }
    EXPECT_EQ(api.VkKeyScanW(u'1'), 0x31);
    EXPECT_EQ(api.MapVirtualKeyW(0x31, VkToScanCode), 0x02u);

    // A character that only Shift gives keeps its shift state, for the program to hold Shift.
    EXPECT_EQ(api.VkKeyScanW(u'A'), 0x141);
    EXPECT_EQ(api.VkKeyScanW(u'a'), 0x41);
    // A whole result with a shift state is no virtual key: no scan code.
    EXPECT_EQ(api.MapVirtualKeyW(0x141, VkToScanCode), 0u);
    EXPECT_EQ(api.MapVirtualKeyW(0xFFFFFFFF, VkToScanCode), 0u);
}

// '!' and 'A' need Shift on this layout as the digits do on a French one: VkKeyScanW's shift
// state reaches the program, which holds Shift over their keys only.
TEST(Win32Input, KeysOfATextArriveAsThatTextInOrderWithShiftWhereNeeded) {
    WinApi api;
    TargetWindow target(100, 80, 420, 300);
    ASSERT_TRUE(target.inFront());
    const struct {
        std::u16string keys;
        uint32_t downUp, keyKey;
        size_t shifts;
    } cases[] = {
        {u"+49301234567", 30, 50, 0},
        {u"+49301234567", 0, 0, 0},
        {u"A1!b", 10, 10, 2},
    };
    for (const auto& c : cases) {
        target.clear();
        tippen(api, c.keys, c.downUp, c.keyKey);
        ASSERT_TRUE(pumpUntil([&] { return target.typed().size() >= c.keys.size(); }))
            << "typed so far: " << u8(target.typed());
        EXPECT_EQ(u8(target.typed()), u8(c.keys)) << c.downUp << "/" << c.keyKey;

        const std::vector<std::string> presses = tastendruecke(target);
        EXPECT_EQ(static_cast<size_t>(std::ranges::count(presses, std::string("key 0x10"))),
                  c.shifts);
        EXPECT_EQ(presses.size(), c.keys.size() + c.shifts);
        for (const std::string& press : presses)
            EXPECT_TRUE(press.ends_with(" ext") || press == "key 0x10") << press;
        ASSERT_TRUE(pumpUntil([&] { return api.GetKeyState(VkShift) >= 0; })) << "Shift released";
    }
}

// Each named key arrives as that key: its virtual key, with the extended-key flag the program
// sends every key with, without which the arrows, Home, End, the page keys and Delete would be
// the keypad's.
TEST(Win32Input, EveryNamedKeyArrivesAsThatKey) {
    const std::map<std::string_view, int> erwartet = {
        {"Return", VK_RETURN}, {"Tab", VK_TAB},   {"Escape", VK_ESCAPE}, {"BackSpace", VK_BACK},
        {"Delete", VK_DELETE}, {"Left", VK_LEFT}, {"Right", VK_RIGHT},   {"Up", VK_UP},
        {"Down", VK_DOWN},     {"Home", VK_HOME}, {"End", VK_END},       {"PageUp", VK_PRIOR},
        {"PageDown", VK_NEXT}, {"F1", VK_F1},     {"F2", VK_F2},         {"F3", VK_F3},
        {"F4", VK_F4},         {"F5", VK_F5},     {"F6", VK_F6},         {"F7", VK_F7},
        {"F8", VK_F8},         {"F9", VK_F9},     {"F10", VK_F10},       {"F11", VK_F11},
        {"F12", VK_F12},
    };
    ASSERT_EQ(erwartet.size(), BenannteTasten.size()) << "every named key once";
    WinApi api;
    TargetWindow target(100, 80, 420, 300);
    ASSERT_TRUE(target.inFront());
    Tastatur tastatur(api);
    for (const BenannteTaste& taste : BenannteTasten) {
        const auto e = erwartet.find(taste.wort);
        ASSERT_NE(e, erwartet.end()) << taste.wort;
        target.clear();
        tastatur.pressVirtualKey(taste.vk);
        tastatur.releaseVirtualKey(taste.vk);
        ASSERT_TRUE(pumpUntil([&] { return !tastendruecke(target).empty(); })) << taste.wort;
        char text[16];
        std::snprintf(text, sizeof text, "key 0x%02x ext", static_cast<unsigned>(e->second));
        EXPECT_EQ(tastendruecke(target), std::vector<std::string>{text}) << taste.wort;
        ASSERT_TRUE(pumpUntil([&] { return api.GetKeyState(taste.vk) >= 0; })) << taste.wort;
    }
}

// On a French layout every digit needs Shift: each arrives as its digit, inside Shift, which is
// let go of after it. Run on its own, with the X keyboard under Wine set to French.
TEST(Win32Franzoesisch, DigitsArriveWithShiftHeldAroundTheirKey) {
    WinApi api;
    ASSERT_EQ(api.VkKeyScanW(u'1'), 0x131) << "the layout is French: '1' is Shift with its key";
    TargetWindow target(100, 80, 420, 300);
    ASSERT_TRUE(target.inFront());
    tippen(api, u"0612", 10, 10);
    ASSERT_TRUE(pumpUntil([&] { return target.typed().size() >= 4; }))
        << "typed so far: " << u8(target.typed());
    EXPECT_EQ(u8(target.typed()), "0612");
    EXPECT_EQ(tastendruecke(target),
              (std::vector<std::string>{"key 0x10", "key 0x30 ext", "key 0x10", "key 0x36 ext",
                                        "key 0x10", "key 0x31 ext", "key 0x10", "key 0x32 ext"}));
    ASSERT_TRUE(pumpUntil([&] { return api.GetKeyState(VkShift) >= 0; })) << "Shift released";
}

TEST(Win32Input, KeyStateIsDownWhileKeybdEventHoldsTheKey) {
    WinApi api;
    TargetWindow target(100, 80, 420, 300);
    ASSERT_TRUE(target.inFront());
    const struct {
        int key;
        std::vector<int> down;
    } cases[] = {
        {VkRightControl, {VkRightControl, VkControl}},
        {'Q', {'Q'}},
    };
    const int all[] = {VkRightControl, VkControl, VkShift, 'Q'};
    for (const auto& c : cases) {
        target.clear();
        const auto vk = static_cast<uint8_t>(c.key);
        const auto scan = static_cast<uint8_t>(api.MapVirtualKeyW(vk, VkToScanCode));
        api.keybd_event(vk, scan, ExtendedKey, 0);
        // The key state follows the key messages the thread has taken.
        ASSERT_TRUE(pumpUntil([&] { return !target.received().empty(); }));
        for (int k : all)
            EXPECT_EQ(api.GetKeyState(k) < 0, std::ranges::count(c.down, k) == 1)
                << "key " << c.key << " held, state of " << k;
        EXPECT_EQ(Tastatur(api).rightControlHeld(), c.key == VkRightControl) << c.key;

        api.keybd_event(vk, scan, ExtendedKey | KeyUp, 0);
        ASSERT_TRUE(pumpUntil([&] { return api.GetKeyState(c.key) >= 0; }));
        for (int k : all)
            EXPECT_GE(api.GetKeyState(k), 0) << "key " << c.key << " released, state of " << k;
    }
}
