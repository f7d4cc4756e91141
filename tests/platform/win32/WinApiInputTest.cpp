// Synthesised clicks and keys of the Win32 layer, as the test's own window receives them, and
// the key state they leave behind.
#include "TargetWindow.h"
#include "automation/WarteSchleife.h"
#include "platform/win32/WinApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <utility>

namespace fernwerk::win32 {
void PrintTo(const Point& p, std::ostream* os) {
    *os << "(" << p.x << "," << p.y << ")";
}
} // namespace fernwerk::win32

using namespace fernwerk;
using namespace fernwerk::win32;

namespace {

constexpr uint32_t LeftDown = 0x8002, LeftUp = 0x8004; // MOUSEEVENTF_ABSOLUTE with the button
constexpr uint32_t ExtendedKey = 1, KeyUp = 2;
constexpr uint32_t VkToScanCode = 0, VkToChar = 2;
constexpr int VkShift = 0x10, VkControl = 0x11, VkMenu = 0x12, VkRightControl = 0xA3;

std::string u8(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

// The key of a character as the program takes it: the low byte of VkKeyScanW and its scan code,
// and the shift state in the high byte.
struct Taste {
    uint8_t vk, scan;
    int16_t ganz;
};
Taste taste(WinApi& api, char16_t c) {
    const int16_t vk = api.VkKeyScanW(c);
    const uint32_t scan = api.MapVirtualKeyW(static_cast<uint8_t>(vk & 0xFF), VkToScanCode);
    return {static_cast<uint8_t>(vk & 0xFF), static_cast<uint8_t>(scan & 0xFF), vk};
}

// Shift, Ctrl and Alt as the shift state names them, pressed in that order and released in
// reverse, without the extended-key flag.
void umschalten(WinApi& api, int16_t ganz, bool druecken) {
    constexpr std::pair<int, int> tasten[] = {
        {0x100, VkShift}, {0x200, VkControl}, {0x400, VkMenu}};
    if (ganz == -1)
        return;
    auto eine = [&](int vk) {
        const auto v = static_cast<uint8_t>(vk);
        const auto scan = static_cast<uint8_t>(api.MapVirtualKeyW(v, VkToScanCode));
        api.keybd_event(v, scan, druecken ? 0 : KeyUp, 0);
    };
    if (druecken) {
        for (const auto& [bit, vk] : tasten)
            if (ganz & bit)
                eine(vk);
    } else {
        for (auto t = std::rbegin(tasten); t != std::rend(tasten); ++t)
            if (ganz & t->first)
                eine(t->second);
    }
}

// Types the text as the program does: each key pressed and released with the extended-key flag,
// inside the modifiers its shift state asks for, with the program's wait loop (pumping the
// messages) between the events.
void tippen(WinApi& api, const std::u16string& text, uint32_t downUp, uint32_t keyKey) {
    WaitDesk desk{api};
    for (char16_t c : text) {
        const Taste unten = taste(api, c);
        umschalten(api, unten.ganz, true);
        api.keybd_event(unten.vk, unten.scan, ExtendedKey, 0);
        WarteSchleife(desk, downUp);
        const Taste oben = taste(api, c);
        api.keybd_event(oben.vk, oben.scan, ExtendedKey | KeyUp, 0);
        umschalten(api, unten.ganz, false);
        WarteSchleife(desk, keyKey);
    }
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

        // The click as the program makes it: one uninterrupted sequence.
        api.SetCursorPos(p.x, p.y);
        EXPECT_EQ(api.GetCursorPos(), p);
        api.mouse_event(LeftDown, 0, 0, 0, 0);
        api.SetCursorPos(p.x, p.y);
        api.mouse_event(LeftUp, 0, 0, 0, 0);
        api.SetCursorPos(start.x, start.y);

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

        std::vector<std::string> presses;
        std::ranges::copy_if(target.received(), std::back_inserter(presses),
                             [](const std::string& r) { return r.starts_with("key "); });
        EXPECT_EQ(static_cast<size_t>(std::ranges::count(presses, std::string("key 0x10"))),
                  c.shifts);
        EXPECT_EQ(presses.size(), c.keys.size() + c.shifts);
        for (const std::string& press : presses)
            EXPECT_TRUE(press.ends_with(" ext") || press == "key 0x10") << press;
        ASSERT_TRUE(pumpUntil([&] { return api.GetKeyState(VkShift) >= 0; })) << "Shift released";
    }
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

        api.keybd_event(vk, scan, ExtendedKey | KeyUp, 0);
        ASSERT_TRUE(pumpUntil([&] { return api.GetKeyState(c.key) >= 0; }));
        for (int k : all)
            EXPECT_GE(api.GetKeyState(k), 0) << "key " << c.key << " released, state of " << k;
    }
}
