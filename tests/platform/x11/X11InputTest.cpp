// Synthesised clicks and keys of the X11 backend, as received by another application.
#include "automation/Eingabe.h"
#include "platform/x11/X11Desktop.h"
#include "support/TargetApp.h"
#include "support/XTestClient.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace fernwerk {
void PrintTo(const Punkt& p, std::ostream* os) {
    *os << "(" << p.x << "," << p.y << ")";
}
} // namespace fernwerk

using namespace fernwerk;

namespace {

auto startsWith(const QString& prefix) {
    return [prefix](const QString& line) { return line.startsWith(prefix); };
}

std::string text(const std::optional<QString>& line) {
    return line ? line->toStdString() : "(nothing)";
}

// Types the text key by key as the program does, without pauses.
void tippen(Desktop& desktop, const QString& text) {
    NummerTippen(desktop, text, {[] { return int64_t{0}; }, [] { return int64_t{0}; }},
                 {[](const QString&) {}, [](const QString&) {}});
}

} // namespace

TEST(X11Input, LeftClickArrivesAtThePointAndThePointerGoesBack) {
    XTestClient x;
    X11Desktop desktop;
    TargetApp target;
    ASSERT_EQ(target.start(x).toStdString(), "");
    const XTestClient::Rect a = x.area(target.window());
    const Punkt points[] = {
        {a.x + a.width / 2, a.y + a.height / 2},
        {a.x + 2, a.y + 2},
        {a.x + a.width - 3, a.y + a.height - 3},
    };
    // Each call on its own, and the program's click, which sends the moves of one click without
    // waiting for each: another client sees the pointer back as soon as it returns.
    for (const Punkt& p : points) {
        x.movePointer(7, 9);
        const Punkt start = desktop.GetCursorPos();
        EXPECT_EQ(start, (Punkt{7, 9}));

        desktop.SetCursorPos(p.x, p.y);
        EXPECT_EQ(desktop.GetCursorPos(), p);
        desktop.mouse_event(MOUSEEVENTF_LEFTDOWN_ABSOLUTE, 0, 0, 0, 0);
        desktop.SetCursorPos(p.x, p.y);
        desktop.mouse_event(MOUSEEVENTF_LEFTUP_ABSOLUTE, 0, 0, 0, 0);
        desktop.SetCursorPos(start.x, start.y);

        const std::string at = " " + std::to_string(p.x) + " " + std::to_string(p.y);
        EXPECT_EQ(text(target.next(startsWith("press "))), "press" + at);
        EXPECT_EQ(text(target.next(startsWith("release "))), "release" + at);
        EXPECT_EQ(desktop.GetCursorPos(), start);
        EXPECT_EQ(x.pointer(), std::make_pair(7, 9));

        Mausclick(desktop, p.x, p.y);
        EXPECT_EQ(x.pointer(), std::make_pair(7, 9));
        EXPECT_EQ(text(target.next(startsWith("press "))), "press" + at);
        EXPECT_EQ(text(target.next(startsWith("release "))), "release" + at);
    }
}

// Scan codes are the kernel's key codes, which match the Windows ones for these keys.
TEST(X11Input, CharactersMapToTheirUnshiftedKeysOnTheUsLayout) {
    X11Desktop desktop;
    const struct {
        char16_t c;
        int shift;
        uint32_t scan;
    } cases[] = {
        {u'1', 0, 2}, {u'0', 0, 11}, {u'a', 0, 30}, {u'A', 1, 30}, {u'+', 0, 78}, {u'=', 0, 13},
    };
    for (const auto& c : cases) {
        const int16_t vk = desktop.VkKeyScanW(c.c);
        EXPECT_EQ(vk >> 8, c.shift) << char(c.c);
        EXPECT_EQ(desktop.MapVirtualKeyW(static_cast<uint32_t>(vk), MAPVK_VK_TO_VSC), c.scan)
            << char(c.c);
        EXPECT_EQ(desktop.VkKeyScanW(c.c), vk) << "same key every time: " << char(c.c);
    }
    EXPECT_EQ(desktop.VkKeyScanW(u'1'), 0x31);
    EXPECT_EQ(desktop.VkKeyScanW(u'a'), 0x41);
    EXPECT_NE(desktop.VkKeyScanW(u'+') & 0xFF, desktop.VkKeyScanW(u'=') & 0xFF);

    EXPECT_EQ(desktop.VkKeyScanW(u'ж'), -1);
    EXPECT_EQ(desktop.MapVirtualKeyW(0xFFFFFFFF, MAPVK_VK_TO_VSC), 0u);
    EXPECT_EQ(desktop.MapVirtualKeyW(0x31, 1), 0u);
}

TEST(X11Input, KeysOfATextArriveAsThatText) {
    XTestClient x;
    X11Desktop desktop;
    TargetApp target;
    ASSERT_EQ(target.start(x).toStdString(), "");
    const struct {
        QString keys;
        std::string typed;
        bool capsLock = false;
    } cases[] = {
        {"0301234", "0301234"},
        {"+49", "+49"},
        {"A1b", "A1b"},              // Shift held for the capital only
        {"A1b", "A1b", true},        // with Caps Lock the bare key types 'A', Shift the 'b'
        {QStringLiteral("ж2"), "2"}, // no key: nothing is sent
    };
    for (const auto& c : cases) {
        x.setLock("Caps_Lock", c.capsLock);
        ASSERT_TRUE(target.clear());
        tippen(desktop, c.keys);
        const auto line = target.next([&](const QString& l) {
            return l.startsWith("text ") && l.size() >= 5 + qsizetype(c.typed.size());
        });
        EXPECT_EQ(text(line), "text " + c.typed) << target.reports().toStdString();
        EXPECT_TRUE(x.heldKeys().empty()) << "Shift is released with its character";
    }
}

// Keys that type no character are named by their virtual key and reach the target as that key.
TEST(X11Input, NamedKeysArriveAsTheirKeys) {
    XTestClient x;
    X11Desktop desktop;
    TargetApp target;
    ASSERT_EQ(target.start(x).toStdString(), "");
    const struct {
        uint8_t vk;
        const char* key;
    } cases[] = {{0x0D, "key Return"},
                 {0x09, "key Tab"}}; // VK_RETURN, VK_TAB; Tab leaves the field
    for (const auto& c : cases) {
        const auto scan = static_cast<uint8_t>(desktop.MapVirtualKeyW(c.vk, MAPVK_VK_TO_VSC));
        EXPECT_NE(scan, 0) << c.key;
        desktop.keybd_event(c.vk, scan, KEYEVENTF_EXTENDEDKEY, 0);
        desktop.keybd_event(c.vk, scan, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0);
        EXPECT_EQ(text(target.next(startsWith("key "))), c.key) << target.reports().toStdString();
    }
}

TEST(X11Input, KeyStateIsDownOnlyWhileTheKeyIsHeld) {
    XTestClient x;
    X11Desktop desktop;
    const int VK_LSHIFT = 0xA0, VK_LCONTROL = 0xA2, VK_LMENU = 0xA4;
    const int all[] = {VK_RCONTROL, VK_LCONTROL, VK_CONTROL, VK_SHIFT,
                       VK_LSHIFT,   VK_MENU,     VK_LMENU};
    const struct {
        const char* key;
        std::vector<int> down;
    } cases[] = {
        {"Control_R", {VK_RCONTROL, VK_CONTROL}},
        {"Control_L", {VK_LCONTROL, VK_CONTROL}},
        {"Shift_L", {VK_SHIFT, VK_LSHIFT}},
        {"Alt_L", {VK_MENU, VK_LMENU}},
    };
    for (const auto& c : cases) {
        x.press(c.key);
        for (int vk : all)
            EXPECT_EQ(desktop.GetKeyState(vk) < 0, std::ranges::count(c.down, vk) == 1)
                << c.key << " held, vk " << vk;
        x.release(c.key);
        for (int vk : all)
            EXPECT_GE(desktop.GetKeyState(vk), 0) << c.key << " released, vk " << vk;
    }
}

// A press may wait in the output buffer for its release; it must still reach the server before
// the program waits out a typing delay or handles events, or the key would not be down meanwhile.
TEST(X11Input, APressIsSentBeforeTheProgramWaitsOrHandlesEvents) {
    XTestClient x;
    X11Desktop desktop;
    X11Desktop andere; // reads the key state over a connection of its own
    const int16_t vk = desktop.VkKeyScanW(u'7');
    const auto vkByte = static_cast<uint8_t>(vk & 0xFF);
    const auto scan = static_cast<uint8_t>(desktop.MapVirtualKeyW(static_cast<uint32_t>(vk), 0));
    auto zustand = [&](bool unten) {
        return QTest::qWaitFor([&] { return (andere.GetKeyState(vkByte) < 0) == unten; }, 5000);
    };
    const std::pair<const char*, std::function<void()>> pausen[] = {
        {"SleepEx", [&] { desktop.SleepEx(1, false); }},
        {"ProcessMessages", [&] { desktop.ProcessMessages(); }},
    };
    for (const auto& [name, pause] : pausen) {
        desktop.keybd_event(vkByte, scan, KEYEVENTF_EXTENDEDKEY, 0);
        pause();
        EXPECT_TRUE(zustand(true)) << "the press was held back over " << name;
        desktop.keybd_event(vkByte, scan, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0);
        EXPECT_TRUE(zustand(false)) << "the release was held back after " << name;
    }
}

// The X server keeps a synthesised key down after its client has gone, and repeats it into
// whatever window has the focus; and while the backend holds a key, its autorepeat is off. A
// backend that goes, or is told to let go, releases what it holds and puts the autorepeat back.
TEST(X11Input, HeldKeysDoNotRepeatAndAreReleasedWhenTheBackendLetsGo) {
    XTestClient x;
    ASSERT_TRUE(x.heldKeys().empty());
    ASSERT_TRUE(x.repeats("7"));
    const std::string vorher = x.autoRepeatState();
    struct Fall {
        const char* was;
        std::function<void(std::unique_ptr<X11Desktop>&)> loslassen;
    };
    const Fall faelle[] = {
        {"ReleaseHeldKeys", [](std::unique_ptr<X11Desktop>& d) { d->ReleaseHeldKeys(); }},
        {"the backend destroyed", [](std::unique_ptr<X11Desktop>& d) { d.reset(); }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        auto desktop = std::make_unique<X11Desktop>();
        const int16_t vk = desktop->VkKeyScanW(u'7');
        const auto scan = static_cast<uint8_t>(desktop->MapVirtualKeyW(vk, 0));
        desktop->keybd_event(VK_SHIFT, 0, 0, 0); // a modifier is let go of as well
        desktop->keybd_event(static_cast<uint8_t>(vk), scan, KEYEVENTF_EXTENDEDKEY, 0);
        desktop->SleepEx(0, false);
        EXPECT_TRUE(desktop->GetKeyState(vk) < 0);
        EXPECT_TRUE(desktop->GetKeyState(VK_SHIFT) < 0);
        EXPECT_FALSE(x.repeats("7")) << "a held key is not repeated";
        EXPECT_TRUE(x.repeats("8")) << "the other keys keep their autorepeat";
        f.loslassen(desktop);
        EXPECT_TRUE(x.heldKeys().empty());
        EXPECT_EQ(x.autoRepeatState(), vorher);
        if (desktop) {
            // A release after the backend let go changes nothing.
            desktop->keybd_event(static_cast<uint8_t>(vk), scan,
                                 KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0);
            desktop->SleepEx(0, false);
            EXPECT_EQ(x.autoRepeatState(), vorher);
        }
    }
}
