// The window under a point by the stacking order, its class, executable, title and kind, the
// foreground window, and keys and buttons held by keybd_event and mouse_event.
#include "TargetWindow.h"
#include "platform/win32/WinApi.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <gtest/gtest.h>

using namespace fernwerk::win32;

namespace {

std::string u8(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

} // namespace

TEST(Win32Fenster, TheWindowUnderAPointFollowsTheStackingOrder) {
    WinApi api;
    TargetWindow a(100, 100, 320, 240, u"FernwerkZielA", u"Anwendung A");
    TargetWindow b(260, 160, 320, 240, u"FernwerkZielB", u"Anwendung B");
    const TargetWindow::Rect ra = a.clientArea(), rb = b.clientArea();
    const Point beide{rb.x + 20, rb.y + 20};
    const Point nurA{ra.x + 20, ra.y + ra.height / 2};
    ASSERT_LT(beide.x, ra.x + ra.width);
    ASSERT_LT(beide.y, ra.y + ra.height);

    // A control inside A: its top-level window is A.
    const HWND knopf = ::CreateWindowExW(0, L"BUTTON", L"Knopf", WS_CHILD | WS_VISIBLE, 5, 5, 60,
                                         30, reinterpret_cast<HWND>(a.handle()), nullptr,
                                         ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(knopf, nullptr);
    pumpMessages();

    for (const bool aVorn : {false, true}) {
        SCOPED_TRACE(aVorn ? "A in front" : "B in front");
        if (aVorn) {
            // Without a window manager Wine activates a window without raising it.
            ::SetWindowPos(reinterpret_cast<HWND>(a.handle()), HWND_TOP, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE);
            ASSERT_TRUE(api.SetForegroundWindow(a.handle()));
            ASSERT_TRUE(pumpUntil([&] { return a.inFront(); }));
        }
        const TargetWindow& oben = aVorn ? a : b;
        const WindowFacts w = api.WindowFromPoint(beide);
        EXPECT_EQ(w.window, oben.handle());
        EXPECT_EQ(u8(w.className), aVorn ? "FernwerkZielA" : "FernwerkZielB");
        EXPECT_EQ(u8(w.title), aVorn ? "Anwendung A" : "Anwendung B");
        EXPECT_EQ(u8(w.exeName), "win32_desktop_tests.exe");
        EXPECT_EQ(w.processId, ::GetCurrentProcessId());
        EXPECT_EQ(api.WindowFromPoint(nurA).window, a.handle());
        EXPECT_EQ(api.WindowFromPoint({ra.x + 10, ra.y + 10}).window, a.handle())
            << "a control counts as its top-level window";

        const WindowFacts fokus = api.GetForegroundWindow();
        EXPECT_EQ(fokus.window, oben.handle());
        EXPECT_EQ(u8(fokus.className), aVorn ? "FernwerkZielA" : "FernwerkZielB");
    }
}

// A window over the target tells its kind by its owner and styles, and the target its title.
TEST(Win32Fenster, TheWindowUnderAPointTellsItsKind) {
    WinApi api;
    TargetWindow ziel(100, 100, 420, 300, u"FernwerkZielA", u"(3) WhatsApp - Mozilla Firefox");
    const TargetWindow::Rect r = ziel.clientArea();
    const Point p{r.x + r.width / 2, r.y + r.height / 2};
    ASSERT_EQ(api.WindowFromPoint(p).window, ziel.handle());
    EXPECT_EQ(u8(api.WindowFromPoint(p).title), "(3) WhatsApp - Mozilla Firefox");
    EXPECT_EQ(api.WindowFromPoint(p).kind, WindowKind::Normal);

    WNDCLASSEXW klasse{};
    klasse.cbSize = sizeof klasse;
    klasse.lpfnWndProc = ::DefWindowProcW;
    klasse.hInstance = ::GetModuleHandleW(nullptr);
    klasse.lpszClassName = L"FernwerkArtTest";
    ::RegisterClassExW(&klasse);
    const struct {
        const char* was;
        DWORD stil, exStil;
        bool besessen; // owned by the target
        WindowKind art;
    } faelle[] = {
        {"a dialog box", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, true,
         WindowKind::Dialog},
        {"an owned window with a frame", WS_OVERLAPPEDWINDOW, 0, true, WindowKind::Dialog},
        {"a menu", WS_POPUP | WS_BORDER, 0, true, WindowKind::Popup},
        {"a tooltip", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, false, WindowKind::Popup},
        {"a palette with a caption", WS_OVERLAPPEDWINDOW, WS_EX_TOOLWINDOW, false,
         WindowKind::Popup},
        {"a main window without the system's caption", WS_POPUP | WS_THICKFRAME, 0, false,
         WindowKind::Normal},
        {"another main window", WS_OVERLAPPEDWINDOW, 0, false, WindowKind::Normal},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        const HWND w = ::CreateWindowExW(
            f.exStil, L"FernwerkArtTest", L"Fenster", f.stil | WS_VISIBLE, p.x - 60, p.y - 60, 120,
            120, f.besessen ? reinterpret_cast<HWND>(ziel.handle()) : nullptr, nullptr,
            ::GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(w, nullptr);
        ::SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ASSERT_TRUE(pumpUntil(
            [&] { return api.WindowFromPoint(p).window == reinterpret_cast<uintptr_t>(w); }));
        EXPECT_EQ(api.WindowFromPoint(p).kind, f.art);
        EXPECT_EQ(u8(api.WindowFromPoint(p).title), "Fenster");
        ::DestroyWindow(w);
        ASSERT_TRUE(pumpUntil([&] { return api.WindowFromPoint(p).window == ziel.handle(); }));
    }
}

// Any key is seen: by the character it types unshifted, else by the layout's name for it.
TEST(Win32Fenster, HeldKeysAndButtonsAreSeenByName) {
    WinApi api;
    TargetWindow target(100, 80, 420, 300);
    EXPECT_EQ(u8(api.inputState().key), "");
    const struct {
        uint8_t vk;
        uint32_t flags;
        const char* name; // nullptr: any name that is no single character
    } tasten[] = {
        {'A', 0, "a"},           {'1', 0, "1"},
        {VK_SHIFT, 0, nullptr},  {VK_RCONTROL, KEYEVENTF_EXTENDEDKEY, nullptr},
        {VK_RETURN, 0, nullptr},
    };
    for (const auto& t : tasten) {
        SCOPED_TRACE(t.vk);
        api.keybd_event(t.vk, 0, t.flags, 0);
        pumpMessages();
        const InputState gehalten = api.inputState();
        if (t.name)
            EXPECT_EQ(u8(gehalten.key), t.name);
        else
            EXPECT_GT(gehalten.key.size(), 1u) << u8(gehalten.key);
        EXPECT_FALSE(gehalten.button);
        api.keybd_event(t.vk, 0, t.flags | KEYEVENTF_KEYUP, 0);
        pumpMessages();
        EXPECT_EQ(u8(api.inputState().key), "");
    }

    const TargetWindow::Rect r = target.clientArea();
    api.SetCursorPos(r.x + 10, r.y + 10);
    api.mouse_event(0x8002, 0, 0, 0, 0);
    pumpMessages();
    EXPECT_TRUE(api.inputState().button);
    api.mouse_event(0x8004, 0, 0, 0, 0);
    pumpMessages();
    EXPECT_FALSE(api.inputState().button);
}

// GetLastInputInfo counts every input. What the object sends itself leaves the user's last input
// where it was; input from elsewhere (the user, played here by the system's own keybd_event)
// counts, also right after Fernwerk's.
TEST(Win32Fenster, OwnInputIsNotTheUsers) {
    WinApi api;
    TargetWindow target(100, 80, 420, 300);
    const auto benutzerTippt = [](uint8_t vk) {
        ::keybd_event(vk, 0, 0, 0);
        ::keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
        pumpMessages();
    };
    DWORD vorher = ::GetTickCount();
    benutzerTippt('B');
    const uint32_t nachDemBenutzer = api.inputState().msSinceUserInput;
    EXPECT_LE(nachDemBenutzer, ::GetTickCount() - vorher) << "the user's key is the last input";

    ::Sleep(100); // the user pauses; then Fernwerk clicks and types
    const TargetWindow::Rect r = target.clientArea();
    api.SetCursorPos(r.x + 10, r.y + 10);
    api.mouse_event(0x8002, 0, 0, 0, 0);
    api.mouse_event(0x8004, 0, 0, 0, 0);
    api.keybd_event('1', 0, 0, 0);
    api.keybd_event('1', 0, KEYEVENTF_KEYUP, 0);
    pumpMessages();
    EXPECT_GE(api.inputState().msSinceUserInput, nachDemBenutzer + 100)
        << "Fernwerk's own input is left out";

    ::Sleep(100); // longer than the system may take to take in Fernwerk's input
    vorher = ::GetTickCount();
    benutzerTippt('C');
    EXPECT_LE(api.inputState().msSinceUserInput, ::GetTickCount() - vorher)
        << "the user's key after Fernwerk's counts";
}
