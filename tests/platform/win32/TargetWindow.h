// The Windows tests' own target: a top-level window of the test's thread that records what
// reaches it, as the window a replay clicks and types into would receive it. Messages are taken
// from the thread's queue the way Qt's event dispatcher takes them: a hotkey message is answered
// through WinApi::hotkeyId and not dispatched, everything else is translated and dispatched.
#pragma once

#include "platform/win32/WinApi.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fernwerk::win32 {

class TargetWindow {
public:
    // Shows the window at that screen position and brings it to the front with the keyboard focus.
    // Windows of another class name stand for another application's windows.
    TargetWindow(int32_t x, int32_t y, int32_t width, int32_t height,
                 const std::u16string& className = u"FernwerkTestZiel",
                 const std::u16string& title = u"Fernwerk test target");
    ~TargetWindow();
    TargetWindow(const TargetWindow&) = delete;
    TargetWindow& operator=(const TargetWindow&) = delete;

    uintptr_t handle() const { return handle_; }

    struct Rect {
        int32_t x, y, width, height;
    };
    // The client area in screen coordinates.
    Rect clientArea() const;
    // The foreground window, holding the keyboard focus.
    bool inFront() const;

    // What arrived, in order: "down x y" and "up x y" for the left button (screen coordinates),
    // "key 0x6b ext" for a key press ("ext": with the extended-key flag), "char +" for a typed
    // character, "hotkey 49196" for a hotkey message, "posted 7" for a WM_APP message.
    const std::vector<std::string>& received() const { return received_; }
    // The typed characters alone.
    const std::u16string& typed() const { return typed_; }
    void clear();

private:
    friend struct TargetWindowAccess; // the window procedure and the pump record through it

    uintptr_t handle_ = 0;
    std::vector<std::string> received_;
    std::u16string typed_;
};

// Handles every message waiting for the test's thread, then returns.
void pumpMessages();

// Pumps the thread's messages until the condition holds; false when it does not within the
// time limit (in milliseconds).
bool pumpUntil(const std::function<bool()>& condition, uint32_t limit = 10000);

// The desktop the program's wait loop runs on here: the layer's tick counter, shifted by an
// offset the test chooses, the layer's SleepEx, and the thread's message pump.
struct WaitDesk {
    WinApi& api;
    uint32_t offset = 0;
    int pumps = 0;

    uint32_t ticks() { return api.GetTickCount() + offset; }
    void processEvents() {
        ++pumps;
        pumpMessages();
    }
    void sleep(uint32_t milliseconds) { api.SleepEx(milliseconds, false); }
    void waitForEvents(uint32_t milliseconds) { api.MsgWaitForMultipleObjectsEx(milliseconds); }
};

} // namespace fernwerk::win32
