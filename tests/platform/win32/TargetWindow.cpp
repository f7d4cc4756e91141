/*
 * Opens a real top-level window and keeps a text record of the mouse, key, character, hotkey and
 * posted messages that reach it, with the typed characters also kept on their own. The window's
 * user data points to its TargetWindow, which is how the window procedure and the message pump
 * find the object to record into. Nothing posted or typed arrives until the creating thread runs
 * pumpMessages or pumpUntil, so a caller pumps first and reads the record afterwards.
 */
#include "TargetWindow.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <stdexcept>

namespace fernwerk::win32 {

namespace {

// At least two digits: 13 gives 0x0d, 0x20ac gives 0x20ac.
std::string hex(uintptr_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%02llx", static_cast<unsigned long long>(v));
    return text;
}

} // namespace

struct TargetWindowAccess {
    static TargetWindow* of(HWND hwnd) {
        return reinterpret_cast<TargetWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }

    static void record(TargetWindow& t, std::string what) {
        t.received_.push_back(std::move(what));
    }

    // Takes one UTF-16 unit, so a character beyond U+FFFF comes as two calls. An a is recorded as
    // "char a", an ä as "char 0xe4"; typed_ keeps the unit itself.
    static void typed(TargetWindow& t, char16_t c) {
        t.typed_.push_back(c);
        record(t, c < 0x80 ? "char " + std::string(1, static_cast<char>(c)) : "char " + hex(c));
    }

    static std::string at(HWND hwnd, LPARAM lParam) {
        // The casts to short keep the sign: 0xfff6 is -10, a point left of or above the client
        // area, not 65526.
        POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ::ClientToScreen(hwnd, &p);
        return std::to_string(p.x) + " " + std::to_string(p.y);
    }

    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        TargetWindow* t = of(hwnd);
        // Messages sent while the window is being created or destroyed come without an object and
        // get the default handling.
        if (!t)
            return ::DefWindowProcW(hwnd, message, wParam, lParam);
        switch (message) {
        case WM_LBUTTONDOWN:
            record(*t, "down " + at(hwnd, lParam));
            return 0;
        case WM_LBUTTONUP:
            record(*t, "up " + at(hwnd, lParam));
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // Bit 24 marks an extended key, which tells the arrow keys from those on the number
            // pad with the same key code.
            record(*t, "key " + hex(wParam) + ((lParam & (1 << 24)) ? " ext" : ""));
            break;
        case WM_CHAR:
            typed(*t, static_cast<char16_t>(wParam));
            return 0;
        case WM_HOTKEY:
            record(*t, "hotkey dispatched " + std::to_string(wParam));
            return 0;
        case WM_APP:
            record(*t, "posted " + std::to_string(wParam));
            return 0;
        default:
            break;
        }
        // Alt pressed and released alone would open the system menu's modal loop.
        if (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP || message == WM_SYSCHAR)
            return 0;
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
};

TargetWindow::TargetWindow(int32_t x, int32_t y, int32_t width, int32_t height,
                           const std::u16string& className, const std::u16string& title) {
    const auto* ClassName = reinterpret_cast<const wchar_t*>(className.c_str());
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &TargetWindowAccess::procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = ClassName;
    ::RegisterClassExW(&windowClass); // already registered by an earlier window: fine

    const HWND hwnd = ::CreateWindowExW(
        0, ClassName, reinterpret_cast<const wchar_t*>(title.c_str()), WS_OVERLAPPEDWINDOW, x, y,
        width, height, nullptr, nullptr, instance, nullptr);
    if (!hwnd)
        throw std::runtime_error("CreateWindowExW failed");
    handle_ = reinterpret_cast<uintptr_t>(hwnd);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::ShowWindow(hwnd, SW_SHOW);
    ::UpdateWindow(hwnd);
    ::SetForegroundWindow(hwnd);
    ::SetFocus(hwnd);
    // Activation needs messages handled, so the wait pumps them; clearing afterwards keeps what
    // arrived during start-up out of the record.
    pumpUntil([this] { return inFront(); });
    clear();
}

TargetWindow::~TargetWindow() {
    // The pointer is taken away first, so that messages sent during destruction no longer reach
    // this object.
    const HWND hwnd = reinterpret_cast<HWND>(handle_);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    ::DestroyWindow(hwnd);
    pumpMessages();
}

TargetWindow::Rect TargetWindow::clientArea() const {
    const HWND hwnd = reinterpret_cast<HWND>(handle_);
    RECT r{};
    ::GetClientRect(hwnd, &r);
    // The client rectangle starts at 0,0, so its place on the screen comes from converting that
    // corner; clicks are recorded in the same coordinates.
    POINT origin{0, 0};
    ::ClientToScreen(hwnd, &origin);
    return {origin.x, origin.y, r.right - r.left, r.bottom - r.top};
}

bool TargetWindow::inFront() const {
    const HWND hwnd = reinterpret_cast<HWND>(handle_);
    return ::GetForegroundWindow() == hwnd && ::GetFocus() == hwnd;
}

void TargetWindow::clear() {
    received_.clear();
    typed_.clear();
}

void pumpMessages() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A message recognised as a hotkey is recorded here and not dispatched; "hotkey
        // dispatched" thus appears only for one that reached the window procedure.
        if (const auto id = WinApi::hotkeyId(&msg)) {
            if (TargetWindow* t = TargetWindowAccess::of(msg.hwnd))
                TargetWindowAccess::record(*t, "hotkey " + std::to_string(*id));
            continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// Pumps before each check and checks at least once, even with a limit of 0 ms. Between checks it
// sleeps until a message arrives or the time left runs out, then checks again.
bool pumpUntil(const std::function<bool()>& condition, uint32_t limit) {
    const ULONGLONG end = ::GetTickCount64() + limit;
    for (;;) {
        pumpMessages();
        if (condition())
            return true;
        const ULONGLONG now = ::GetTickCount64();
        if (now >= end)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    }
}

} // namespace fernwerk::win32
