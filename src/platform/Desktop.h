// The desktop operations the program's own logic calls, named after the Win32 calls they stand
// for, with portable types. One backend per platform (X11 here, Win32 at home) plus a recording
// fake for tests. No X11 or Windows types appear in this header.
#pragma once

#include "model/Fenster.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace fernwerk {

// Where a top-level window is: its client area on the screen (where it last stood while minimised
// or on another desktop), and whether the user can see it at all.
struct FensterLage {
    FensterInfo info;
    Rechteck innen;
    bool minimiert = false;
    bool andererDesktop = false; // on a virtual desktop other than the current one
};

// What the user is doing with keyboard and mouse, Fernwerk's own input left out.
struct EingabeZustand {
    std::optional<QString> taste; // a key held down, by its character or its name ("a", "Shift_L")
    bool maustaste = false;       // a mouse button held down
    // Since the user's last key or button went down or up (pointer motion counts where the desktop
    // does not tell it apart); UINT32_MAX when the desktop cannot tell.
    uint32_t msSeitBenutzereingabe = UINT32_MAX;
    friend bool operator==(const EingabeZustand&, const EingabeZustand&) = default;
};

// Values the program passes to the desktop calls.
constexpr uint32_t MOUSEEVENTF_LEFTDOWN_ABSOLUTE = 0x8002;
constexpr uint32_t MOUSEEVENTF_LEFTUP_ABSOLUTE = 0x8004;
constexpr uint32_t KEYEVENTF_EXTENDEDKEY = 0x0001;
constexpr uint32_t KEYEVENTF_KEYUP = 0x0002;
constexpr uint32_t MAPVK_VK_TO_VSC = 0;
constexpr uint8_t VK_SHIFT = 0x10;
constexpr uint8_t VK_CONTROL = 0x11;
constexpr uint8_t VK_MENU = 0x12;
constexpr int VK_RCONTROL = 0xA3;
constexpr uint32_t MOD_ALT = 1;
constexpr uint32_t MOD_CONTROL = 2;
constexpr uint32_t MOD_SHIFT = 4;

// Thrown by an input call (mouse_event, keybd_event, SetCursorPos) where the desktop refused the
// input or did not answer: the input did not arrive, and the replay must not read as done. X11
// and Windows take synthesised input without an answer and never throw it.
class EingabeFehler : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Desktop {
public:
    virtual ~Desktop() = default;

    // While true the program may type at any moment (its Automatik is on): a desktop that needs
    // a session for synthesised input keeps one open and ready, and may close it when false.
    virtual void KeepInputReady(bool /*ready*/) {}

    // Pointer and synthesised input.
    virtual Punkt GetCursorPos() = 0;
    virtual void SetCursorPos(int32_t x, int32_t y) = 0;
    virtual void mouse_event(uint32_t flags, int32_t dx, int32_t dy, uint32_t data,
                             uintptr_t extra) = 0;
    // Low byte: virtual key, high byte: shift state; -1 when no key types the character.
    virtual int16_t VkKeyScanW(char16_t c) = 0;
    virtual uint32_t MapVirtualKeyW(uint32_t code, uint32_t mapType) = 0;
    virtual void keybd_event(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t extra) = 0;
    // Releases every key pressed through keybd_event and not released yet, and undoes what
    // holding it changed. For an end of the program in the middle of typing: a display server
    // keeps a synthesised key down after its client has gone, and repeats it.
    virtual void ReleaseHeldKeys() {}
    // Around the keys of one number or named key. Between the two a backend may settle once what
    // every key would cost (reading the lock state, waiting for the server, switching a key's
    // autorepeat), as long as each key still arrives as it would alone. Nested pairs count as
    // the outermost one.
    virtual void TypingBegins() {}
    virtual void TypingEnds() {}
    // Around the moves and button changes of one click. Between the two a backend may send them
    // without waiting for the server after each move, as long as they arrive in their order and
    // the server has taken all of them in when ClickEnds returns.
    virtual void ClickBegins() {}
    virtual void ClickEnds() {}
    // Negative (high bit set) while the key is held down.
    virtual int16_t GetKeyState(int vk) = 0;

    // Time.
    virtual uint32_t GetTickCount() = 0;
    virtual void SleepEx(uint32_t milliseconds, bool alertable) = 0;
    // Sleeps until an event for the window's thread arrives or the milliseconds have passed,
    // whichever comes first, handling what arrives on the way; returns at once for 0. A wait
    // does not poll: a replay's Warten row keeps no core busy.
    virtual void MsgWaitForMultipleObjectsEx(uint32_t milliseconds) = 0;

    // Handles every event waiting for the window's thread, then returns.
    virtual void ProcessMessages() = 0;

    // Stop hotkey. A registered combination is delivered to the hotkey handler, on the window's
    // thread, with the identifier given here, whichever application is in front.
    virtual uint16_t GlobalAddAtomW(const QString& text) = 0;
    virtual bool RegisterHotKey(WindowHandle window, int id, uint32_t modifiers, uint32_t vk) = 0;
    virtual void setHotkeyHandler(std::function<void(uint32_t id)> handler) = 0;
    // Whether the program registers its hotkey only while it needs it and unregisters it after.
    // On X11 a registered combination is grabbed from every application, and Alt+1 switches
    // browser tabs there; on Windows the stop hotkey stays registered for the program's life.
    virtual bool hotkeyOnlyWhileNeeded() const { return false; }
    // Called only where hotkeyOnlyWhileNeeded() is true; a desktop that keeps its hotkeys for
    // the program's life never releases one.
    virtual bool UnregisterHotKey(WindowHandle /*window*/, int /*id*/) { return false; }

    // Runs the handler, on the window's thread, whenever another application becomes active.
    virtual void setDeactivationHandler(std::function<void()> handler) = 0;

    virtual bool SetForegroundWindow(WindowHandle window) = 0;
    // Another application's window brought to the user as a click on it in a task bar would:
    // restored when minimised, the desktop switched to its own, raised and activated. True when
    // the request went out; whether the window comes is for the caller to see.
    virtual bool SwitchToThisWindow(WindowHandle /*window*/) { return false; }
    // The application windows the desktop shows or keeps minimised, the top of the stacking order
    // first. A desktop that cannot list them gives none.
    virtual std::vector<FensterLage> EnumWindows() { return {}; }
    // The place of one of them; nothing once it has gone or where the desktop cannot tell.
    virtual std::optional<FensterLage> GetWindowPlacement(WindowHandle /*window*/) {
        return std::nullopt;
    }
    // Where the window's client area begins on the screen; a desktop may answer this in fewer
    // round trips than the whole placement.
    virtual std::optional<Punkt> ClientToScreen(WindowHandle window) {
        const auto lage = GetWindowPlacement(window);
        return lage ? std::optional<Punkt>(Punkt{lage->innen.x, lage->innen.y}) : std::nullopt;
    }

    // The top-level window on top at a screen point in the pointer's own coordinates (those of
    // GetCursorPos: device pixels on every scaling), as the screen shows it.
    virtual FensterInfo WindowFromPoint(Punkt p) = 0;
    // The top-level window that has the keyboard focus.
    virtual FensterInfo GetForegroundWindow() = 0;
    // Which key or mouse button the user holds, and how long ago the user last typed or clicked.
    // Input Fernwerk sends itself through keybd_event and mouse_event does not count as the
    // user's; the user's input after it does.
    virtual EingabeZustand Benutzereingabe() = 0;

    // The per-user (Linux) or machine-wide (Windows) application-data folder, without a trailing
    // separator; empty when the desktop cannot name one.
    virtual QString ApplicationDataFolder() = 0;

    // Replaces the clipboard's content with the text; throws std::runtime_error on failure.
    virtual void SetClipboardText(const QString& text) = 0;
};

// Decodes bytes as US-ASCII: 0x00-0x7F map to the same code; any other byte becomes '?', as the
// Windows code page 20127 decoder does.
QString DecodeUsAscii(const QByteArray& bytes);

} // namespace fernwerk
