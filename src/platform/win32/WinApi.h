// Every Windows desktop call the program makes, behind standard types only: no Qt and no Windows
// header here, so the layer builds and is tested on its own and Qt code can use it without
// seeing windows.h. The methods keep the names of the Win32 functions they call.
#pragma once

#include "platform/LetzteBenutzereingabe.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fernwerk::win32 {

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// What a top-level window is to its application, by its owner and its styles.
enum class WindowKind : uint8_t { Normal, Dialog, Popup };

// A top-level window: its handle (0 for none), window class, the file name of its process's
// executable (e.g. "WhatsApp.exe"), its title, its process and its kind.
struct WindowFacts {
    uintptr_t window = 0;
    std::u16string className;
    std::u16string exeName;
    std::u16string title;
    uint32_t processId = 0;
    WindowKind kind = WindowKind::Normal;
};

// Where a top-level window is: its client area in physical screen pixels (meaningless while it
// is minimised), whether it is minimised, and whether the system hides it on another virtual
// desktop (DWM cloaks such windows).
struct WindowPlace {
    WindowFacts facts;
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool iconic = false;
    bool cloaked = false;
};

// What the user holds and how long ago the user's own input was.
struct InputState {
    std::u16string key;  // a held key: its character, else its name; empty: none
    bool button = false; // a mouse button held
    uint32_t msSinceUserInput = UINT32_MAX;
};

class WinApi {
public:
    WinApi();
    ~WinApi();
    WinApi(const WinApi&) = delete;
    WinApi& operator=(const WinApi&) = delete;

    // (0, 0) when the desktop does not tell the position.
    Point GetCursorPos();
    bool SetCursorPos(int32_t x, int32_t y);
    void mouse_event(uint32_t flags, int32_t dx, int32_t dy, uint32_t data, uintptr_t extra);
    // One left click at the point, as one uninterrupted sequence: the pointer moves there, the
    // button goes down, the pointer is put there again and the button goes up; then the pointer
    // goes back to where it was.
    void click(Point p);

    // Low byte: virtual key, high byte: shift state; -1 when no key types the character. A
    // character that needs Shift on its main key but has a key of its own on the numeric keypad
    // ('+' on a US layout) is given the keypad key, which types it without Shift.
    int16_t VkKeyScanW(char16_t c);
    uint32_t MapVirtualKeyW(uint32_t code, uint32_t mapType);
    void keybd_event(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t extra);
    // Negative while the key is down, as the calling thread's messages have shown it so far.
    int16_t GetKeyState(int vk);

    uint32_t GetTickCount();
    void SleepEx(uint32_t milliseconds, bool alertable);
    // Until a message arrives in the thread's queue that was not there at its last look, or the
    // time has passed.
    void MsgWaitForMultipleObjectsEx(uint32_t milliseconds);

    // 0 when no atom can be made.
    uint16_t GlobalAddAtomW(const std::u16string& text);
    // The combination then posts WM_HOTKEY with the identifier to the window's thread; false
    // when it is taken (by this or another program) or the window is not one of this thread's.
    bool RegisterHotKey(uintptr_t window, int id, uint32_t modifiers, uint32_t vk);
    // The identifier of a WM_HOTKEY message; nothing for any other message. The argument is a
    // MSG as a native event filter receives it.
    static std::optional<uint32_t> hotkeyId(const void* nativeMessage);

    bool SetForegroundWindow(uintptr_t window);
    // Another program's window brought to the user: restored when minimised (ShowWindow with
    // SW_RESTORE), raised (BringWindowToTop) and made the foreground window
    // (SetForegroundWindow). The system may refuse the last step to a program that is not in
    // front and did not receive the user's last input (the foreground lock): then the window
    // stands raised without the focus, and the click on it activates it. True when it became
    // the foreground window.
    bool SwitchToThisWindow(uintptr_t window);
    // The visible top-level windows, the top of the stacking order first (EnumWindows' order).
    std::vector<WindowPlace> EnumWindows();
    // Nothing once the window has gone.
    std::optional<WindowPlace> placeOf(uintptr_t window);

    // The top-level window on top at a screen point in physical pixels (GetCursorPos's on any
    // scaling): WindowFromPoint and its root ancestor (GetAncestor with GA_ROOT).
    WindowFacts WindowFromPoint(Point p);
    // The foreground window, which has the keyboard focus.
    WindowFacts GetForegroundWindow();
    // Any key or mouse button down now, as GetAsyncKeyState tells it, and the time since the
    // last input (GetLastInputInfo) that is not this object's own keybd_event or mouse_event.
    InputState inputState();

    // The machine-wide application-data folder (CSIDL_COMMON_APPDATA) as the system writes it,
    // e.g. C:\ProgramData; empty when the system names none.
    std::u16string CommonAppDataFolder();

    // Replaces the clipboard's content with the text as CF_UNICODETEXT; throws
    // std::runtime_error when the clipboard cannot be opened or written.
    void SetClipboardText(const std::u16string& text);

private:
    uintptr_t clipboardOwner();
    template <class Send> void sendOwn(Send send);

    uintptr_t clipboardOwner_ = 0; // a message-only window of the calling thread
    LetzteBenutzereingabe userInput_;
};

} // namespace fernwerk::win32
