// The desktop operations on X11, on a display connection of the backend's own: XTest input,
// virtual keys emulated on the keymap's keycodes, the hotkey as a key grab on the root window.
#pragma once

#include "platform/AtomTabelle.h"
#include "platform/Desktop.h"

#include <QObject>

#include <map>
#include <memory>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace fernwerk {

namespace x11 {
class XConnection;
}

class X11Desktop : public Desktop {
public:
    // Needs the application object for the hotkey and deactivation events; throws
    // std::runtime_error when no X display can be opened.
    X11Desktop();
    ~X11Desktop() override;

    // Whether an X display can be opened, before any QApplication exists; if not, why.
    static bool displayAvailable(QString* why);

    Punkt GetCursorPos() override;
    void SetCursorPos(int32_t x, int32_t y) override;
    void mouse_event(uint32_t flags, int32_t dx, int32_t dy, uint32_t data,
                     uintptr_t extra) override;
    int16_t VkKeyScanW(char16_t c) override;
    uint32_t MapVirtualKeyW(uint32_t code, uint32_t mapType) override;
    // A held key does not repeat: the server's autorepeat is off for its key while it is held
    // and set back as it was at the release, or within a typing sequence at its end.
    void keybd_event(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t extra) override;
    void ReleaseHeldKeys() override;
    void TypingBegins() override;
    void TypingEnds() override;
    void ClickBegins() override;
    void ClickEnds() override;
    int16_t GetKeyState(int vk) override;
    uint32_t GetTickCount() override;
    void SleepEx(uint32_t milliseconds, bool alertable) override;
    void MsgWaitForMultipleObjectsEx(uint32_t milliseconds) override;
    void ProcessMessages() override;
    uint16_t GlobalAddAtomW(const QString& text) override;
    bool RegisterHotKey(WindowHandle window, int id, uint32_t modifiers, uint32_t vk) override;
    bool UnregisterHotKey(WindowHandle window, int id) override;
    bool hotkeyOnlyWhileNeeded() const override { return true; }
    void setHotkeyHandler(std::function<void(uint32_t id)> handler) override;
    void setDeactivationHandler(std::function<void()> handler) override;
    bool SetForegroundWindow(WindowHandle window) override;
    // As a pager: to the window's desktop, then the activation request, on which the window
    // manager restores, raises and focuses it.
    bool SwitchToThisWindow(WindowHandle window) override;
    std::vector<FensterLage> EnumWindows() override;
    std::optional<FensterLage> GetWindowPlacement(WindowHandle window) override;
    std::optional<Punkt> ClientToScreen(WindowHandle window) override;
    FensterInfo WindowFromPoint(Punkt p) override;
    FensterInfo GetForegroundWindow() override;
    EingabeZustand Benutzereingabe() override;
    QString ApplicationDataFolder() override;
    void SetClipboardText(const QString& text) override;

private:
    unsigned keycodeOf(uint8_t vk);
    uint8_t virtualKeyOf(char16_t c, unsigned keycode);
    void takeEvents();

    struct Hotkey {
        unsigned keycode;
        uint32_t modifiers;
        int id;
    };

    std::unique_ptr<x11::XConnection> x_;
    QObject context_; // owns the Qt connections; they end with the backend
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<QTimer> wecker_;        // ends a wait for events at its time
    std::map<uint8_t, unsigned> tableKeys_; // virtual keys handed out for keys without one
    std::map<unsigned, bool> heldKeys_;     // keycode -> its autorepeat before it was pressed
    int typing_ = 0;                        // open TypingBegins
    std::map<unsigned, bool> sequenceKeys_; // keycode -> its autorepeat before the sequence
    void restoreSequenceKeys();
    std::vector<Hotkey> hotkeys_;
    std::function<void(uint32_t)> hotkeyHandler_;
    std::function<void()> deactivationHandler_;
    AtomTabelle atoms_;
};

} // namespace fernwerk
