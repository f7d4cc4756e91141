// The Win32 layer's time, clipboard and storage folder.
#include "platform/win32/WinApi.h"
#include "TargetWindow.h"
#include "automation/WarteSchleife.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace fernwerk;
using namespace fernwerk::win32;

namespace {

// The clipboard's Unicode text as any other program reads it; "(none)" when it holds none.
std::u16string zwischenablage(uintptr_t window) {
    // The two failure texts differ so that a failed comparison shows whether the clipboard could
    // not be opened or held no Unicode text.
    if (!::OpenClipboard(reinterpret_cast<HWND>(window)))
        return u"(not opened)";
    std::u16string text = u"(none)";
    if (const HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const char16_t*>(::GlobalLock(data))) {
            // The handle stays the clipboard's own, so the characters are copied up to their
            // terminating null before the unlock and the close.
            text = chars;
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

std::string u8(const std::u16string& text) {
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? std::string(1, static_cast<char>(c)) : "\\u" + std::to_string(c);
    return out;
}

} // namespace

// The program's wait loop on the real SleepEx and message pump, with the layer's tick counter
// shifted so that it wraps to 0 during the wait.
TEST(Win32Time, AWaitAcrossTheTickCounterWrapEndsAfterItsTime) {
    WinApi api;
    TargetWindow target(40, 40, 300, 200);
    // Each wait is longer than its beforeWrap, so the wrap falls inside it: {10, 100} passes 0
    // after 10 ticks and has 90 to go.
    const struct {
        uint32_t beforeWrap; // ticks from the start of the wait to the wrap
        uint32_t ms;
    } cases[] = {{10, 100}, {5, 30}, {50, 60}};
    for (const auto& c : cases) {
        WaitDesk desk{api};
        // With beforeWrap 10 the desk's counter now reads 0xFFFFFFF6, ten ticks short of 0; the
        // subtraction of the real counter may itself wrap without harm.
        desk.offset = (0xFFFFFFFFu - c.beforeWrap + 1) - api.GetTickCount();
        const ULONGLONG begin = ::GetTickCount64();
        ::PostMessageW(reinterpret_cast<HWND>(target.handle()), WM_APP, c.ms, 0);
        // The message posted above is still in the queue, because nothing has pumped since; only
        // what was recorded earlier goes.
        target.clear();

        WarteSchleife(desk, c.ms);

        // The 64-bit counter does not wrap here, so it measures the wait independently of the
        // shifted one.
        const ULONGLONG took = ::GetTickCount64() - begin;
        const uint32_t end = desk.ticks();
        EXPECT_GE(took, c.ms) << "not at once";
        EXPECT_LT(took, 60000u) << "not after the wrap period";
        // 0u - 10 is the starting value 0xFFFFFFF6; with end at 95 the unsigned difference is 105,
        // the true time across the wrap.
        EXPECT_GE(static_cast<uint32_t>(end - (0u - c.beforeWrap)), c.ms);
        EXPECT_LT(end, 0x80000000u) << "the counter wrapped during the wait";
        EXPECT_GT(desk.pumps, 0);
        EXPECT_EQ(target.received(), std::vector<std::string>{"posted " + std::to_string(c.ms)})
            << "messages are handled while waiting";
    }

    WaitDesk desk{api};
    desk.offset = 0u - api.GetTickCount() - 5;
    WarteSchleife(desk, 0);
    EXPECT_EQ(desk.pumps, 0) << "no wait, no pumping";
}

// The counter is the system's millisecond count cut to 32 bits.
TEST(Win32Time, TickCountIsTheLow32BitsOfTheSystemsMilliseconds) {
    WinApi api;
    const ULONGLONG before = ::GetTickCount64();
    const uint32_t tick = api.GetTickCount();
    const ULONGLONG after = ::GetTickCount64();
    // Unsigned differences hold even if the low 32 bits wrap between the readings: from 0xFFFFFFFE
    // to 1 is 3.
    EXPECT_LE(static_cast<uint32_t>(tick - static_cast<uint32_t>(before)),
              static_cast<uint32_t>(after - before));
}

TEST(Win32Clipboard, HoldsTheUnicodeTextForOtherPrograms) {
    TargetWindow reader(40, 40, 300, 200);
    const std::u16string texts[] = {u"+4930123456", u"+49 30 äöüß €", u"0"};
    {
        // The inner scope destroys the WinApi object before the last read, which shows that the
        // text does not depend on it.
        WinApi api;
        for (const std::u16string& text : texts) {
            api.SetClipboardText(text);
            EXPECT_EQ(u8(zwischenablage(reader.handle())), u8(text));
        }
    }
    EXPECT_EQ(u8(zwischenablage(reader.handle())), u8(texts[2])) << "stays after the program";
}

TEST(Win32Clipboard, FailsWhileAnotherWindowHasItOpen) {
    TargetWindow other(40, 40, 300, 200);
    WinApi api;
    api.SetClipboardText(u"vorher");
    ASSERT_TRUE(::OpenClipboard(reinterpret_cast<HWND>(other.handle())));
    EXPECT_THROW(api.SetClipboardText(u"+4930"), std::runtime_error);
    ::CloseClipboard();
    // The helper opens the clipboard itself, so it can read only after the close above; the old
    // text shows that the failed call did not empty it.
    EXPECT_EQ(u8(zwischenablage(other.handle())), "vorher");
    api.SetClipboardText(u"+4930");
    EXPECT_EQ(u8(zwischenablage(other.handle())), "+4930");
}

TEST(Win32Storage, CommonAppDataIsTheSystemsProgramDataFolder) {
    WinApi api;
    const std::u16string folder = api.CommonAppDataFolder();
    wchar_t expected[MAX_PATH + 1] = {};
    ASSERT_NE(::GetEnvironmentVariableW(L"ProgramData", expected, MAX_PATH + 1), 0u);
    EXPECT_EQ(u8(folder), u8(reinterpret_cast<const char16_t*>(expected)));
    const DWORD attributes = ::GetFileAttributesW(reinterpret_cast<const wchar_t*>(folder.c_str()));
    // The invalid value has all bits set and would pass the directory test below, so it is ruled
    // out first.
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
}
