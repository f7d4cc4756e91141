// Synthesised clicks and keys of the X11 backend, as received by another application and as the
// server holds them.
#include "platform/x11/X11Desktop.h"
#include "support/TargetApp.h"
#include "support/XTestClient.h"
#include "support/ZeichenTippen.h"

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

// The test's own connection sees a key down once the server has taken in the press.
bool unten(XTestClient& x, const std::string& keysym, bool down = true) {
    return QTest::qWaitFor([&] { return x.held(keysym) == down; }, 5000);
}

} // namespace

// The click sends its moves without waiting for each: another client sees the pointer back as
// soon as it returns.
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
    for (const Punkt& p : points) {
        x.movePointer(7, 9);
        const Punkt start = desktop.pointer();
        EXPECT_EQ(start, (Punkt{7, 9}));

        desktop.click(p);
        EXPECT_EQ(x.pointer(), std::make_pair(7, 9));
        EXPECT_EQ(desktop.pointer(), start);
        const std::string at = " " + std::to_string(p.x) + " " + std::to_string(p.y);
        EXPECT_EQ(text(target.next(startsWith("press "))), "press" + at);
        EXPECT_EQ(text(target.next(startsWith("release "))), "release" + at);
    }
}

// The key that types a character on the US layout: digits, letters and '=' bare on their own
// keys, a capital with the left Shift, '+' bare on the keypad rather than with Shift on '='.
TEST(X11Input, CharactersArePressedOnTheirKeysOfTheUsLayout) {
    XTestClient x;
    X11Desktop desktop;
    const struct {
        char16_t c;
        const char* key; // the keysym of the key held for it
        bool shift;
    } cases[] = {
        {u'1', "1", false},      {u'0', "0", false},     {u'a', "a", false}, {u'A', "a", true},
        {u'+', "KP_Add", false}, {u'=', "equal", false}, {u'&', "7", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString(QChar(c.c)).toStdString());
        for (int mal = 0; mal < 2; ++mal) { // the same key every time
            ASSERT_TRUE(desktop.pressCharacter(QChar(c.c)));
            desktop.sleep(0); // sends the press, as the typing delay does
            EXPECT_TRUE(unten(x, c.key));
            EXPECT_EQ(x.held("Shift_L"), c.shift);
            EXPECT_EQ(x.heldKeys().size(), c.shift ? 2u : 1u) << "no other key";
            desktop.releaseCharacter(QChar(c.c));
            EXPECT_TRUE(x.heldKeys().empty());
        }
    }
    EXPECT_FALSE(desktop.pressCharacter(u'ж'));
    desktop.releaseCharacter(u'ж');
    EXPECT_FALSE(desktop.pressCharacter(QChar(0x2603)));
    desktop.sleep(0);
    EXPECT_TRUE(x.heldKeys().empty()) << "no key types it: nothing is pressed";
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
        ZeichenTippen(desktop, c.keys);
        const auto line = target.next([&](const QString& l) {
            return l.startsWith("text ") && l.size() >= 5 + qsizetype(c.typed.size());
        });
        EXPECT_EQ(text(line), "text " + c.typed) << target.reports().toStdString();
        EXPECT_TRUE(x.heldKeys().empty()) << "Shift is released with its character";
    }
    x.setLock("Caps_Lock", false);
}

// The start looks for the right Ctrl key alone: the left one, Shift and Alt do not count, and the
// left one held with it does not hide it.
TEST(X11Input, RightControlIsHeldOnlyWhileTheRightCtrlKeyIsDown) {
    XTestClient x;
    X11Desktop desktop;
    const struct {
        std::vector<std::string> keys;
        bool held;
    } cases[] = {
        {{"Control_R"}, true},
        {{"Control_L"}, false},
        {{"Shift_L"}, false},
        {{"Shift_R"}, false},
        {{"Alt_L"}, false},
        {{"Control_L", "Control_R"}, true},
        {{"Control_R", "Control_L"}, true},
    };
    EXPECT_FALSE(desktop.rightControlHeld());
    for (const auto& c : cases) {
        const std::string label = c.keys.front() + (c.keys.size() > 1 ? "+" + c.keys.back() : "");
        for (const auto& key : c.keys)
            x.press(key);
        EXPECT_EQ(desktop.rightControlHeld(), c.held) << label << " held";
        x.release(c.keys.back());
        EXPECT_EQ(desktop.rightControlHeld(), c.keys.size() > 1 && c.keys.front() == "Control_R")
            << label << " with " << c.keys.back() << " released";
        if (c.keys.size() > 1)
            x.release(c.keys.front());
        EXPECT_FALSE(desktop.rightControlHeld()) << label << " released";
    }
}

// A press may wait in the output buffer for its release; it must still reach the server before
// the program waits out a typing delay or handles events, or the key would not be down meanwhile.
TEST(X11Input, APressIsSentBeforeTheProgramWaitsOrHandlesEvents) {
    XTestClient x; // reads the key state over a connection of its own
    X11Desktop desktop;
    const std::pair<const char*, std::function<void()>> pausen[] = {
        {"sleep", [&] { desktop.sleep(1); }},
        {"waitForEvents", [&] { desktop.waitForEvents(1); }},
        {"processEvents", [&] { desktop.processEvents(); }},
    };
    for (const auto& [name, pause] : pausen) {
        for (const bool folge : {false, true}) {
            SCOPED_TRACE(std::string(name) + (folge ? " while typing a number" : ""));
            if (folge)
                desktop.typingBegins();
            ASSERT_TRUE(desktop.pressCharacter(u'7'));
            pause();
            EXPECT_TRUE(unten(x, "7")) << "the press was held back";
            desktop.releaseCharacter(u'7');
            pause();
            EXPECT_TRUE(unten(x, "7", false)) << "the release was held back";
            if (folge)
                desktop.typingEnds();
        }
    }
}

// The X server keeps a synthesised key down after its client has gone, and repeats it into
// whatever window has the focus; and while the backend holds a key, its autorepeat is off. A
// backend that goes, or is told to let go, releases what it holds and puts the autorepeat back,
// also in the middle of typing a number.
TEST(X11Input, HeldKeysDoNotRepeatAndAreReleasedWhenTheBackendLetsGo) {
    XTestClient x;
    ASSERT_TRUE(x.heldKeys().empty());
    ASSERT_TRUE(x.repeats("7"));
    ASSERT_TRUE(x.repeats("Home"));
    const std::string vorher = x.autoRepeatState();
    struct Fall {
        const char* was;
        std::function<void(std::unique_ptr<X11Desktop>&)> loslassen;
    };
    const Fall faelle[] = {
        {"releaseAll", [](std::unique_ptr<X11Desktop>& d) { d->releaseAll(); }},
        {"the backend destroyed", [](std::unique_ptr<X11Desktop>& d) { d.reset(); }},
    };
    for (const Fall& f : faelle) {
        for (const bool folge : {false, true}) {
            SCOPED_TRACE(std::string(f.was) + (folge ? " while typing a number" : ""));
            auto desktop = std::make_unique<X11Desktop>();
            if (folge)
                desktop->typingBegins();
            // '&' is Shift with the 7 key on the US layout: the modifier is let go of as well.
            ASSERT_TRUE(desktop->pressCharacter(u'&'));
            desktop->pressKey(Taste::Home);
            desktop->sleep(0);
            EXPECT_TRUE(unten(x, "Home"));
            EXPECT_TRUE(x.held("7"));
            EXPECT_TRUE(x.held("Shift_L"));
            EXPECT_FALSE(x.repeats("7")) << "a held key is not repeated";
            EXPECT_FALSE(x.repeats("Home")) << "a held key is not repeated";
            EXPECT_TRUE(x.repeats("8")) << "the other keys keep their autorepeat";
            f.loslassen(desktop);
            EXPECT_TRUE(x.heldKeys().empty());
            EXPECT_EQ(x.autoRepeatState(), vorher);
            if (desktop) {
                // A release after the backend let go changes nothing.
                desktop->releaseCharacter(u'&');
                desktop->releaseKey(Taste::Home);
                if (folge)
                    desktop->typingEnds();
                desktop->sleep(0);
                EXPECT_TRUE(x.heldKeys().empty());
                EXPECT_EQ(x.autoRepeatState(), vorher);
            }
        }
    }
}
