// The desktop operations on Windows: the Win32 calls of WinApi, with QString conversion, the
// hotkey message taken from Qt's native event stream, and the application's deactivation as Qt
// reports it.
#pragma once

#include "platform/Desktop.h"
#include "platform/win32/WinApi.h"

#include <QObject>

#include <memory>
#include <vector>

namespace fernwerk {

class Win32Desktop : public Desktop {
public:
    // Needs the application object for the hotkey and deactivation events.
    Win32Desktop();
    ~Win32Desktop() override;

    // A Windows session always has its desktop; kept for the program entry, which asks every
    // backend before the application object exists.
    static bool displayAvailable(QString* why);

    Punkt GetCursorPos() override;
    void SetCursorPos(int32_t x, int32_t y) override;
    void mouse_event(uint32_t flags, int32_t dx, int32_t dy, uint32_t data,
                     uintptr_t extra) override;
    int16_t VkKeyScanW(char16_t c) override;
    uint32_t MapVirtualKeyW(uint32_t code, uint32_t mapType) override;
    // Windows does not repeat injected keys: a key held for any time types once.
    void keybd_event(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t extra) override;
    void ReleaseHeldKeys() override;
    int16_t GetKeyState(int vk) override;
    uint32_t GetTickCount() override;
    void SleepEx(uint32_t milliseconds, bool alertable) override;
    void MsgWaitForMultipleObjectsEx(uint32_t milliseconds) override;
    void ProcessMessages() override;
    uint16_t GlobalAddAtomW(const QString& text) override;
    bool RegisterHotKey(WindowHandle window, int id, uint32_t modifiers, uint32_t vk) override;
    void setHotkeyHandler(std::function<void(uint32_t id)> handler) override;
    void setDeactivationHandler(std::function<void()> handler) override;
    bool SetForegroundWindow(WindowHandle window) override;
    bool SwitchToThisWindow(WindowHandle window) override;
    std::vector<FensterLage> EnumWindows() override;
    std::optional<FensterLage> GetWindowPlacement(WindowHandle window) override;
    FensterInfo WindowFromPoint(Punkt p) override;
    FensterInfo GetForegroundWindow() override;
    EingabeZustand Benutzereingabe() override;
    QString ApplicationDataFolder() override;
    // The same folder without a backend, for the command-line tools.
    static QString commonAppDataFolder();
    void SetClipboardText(const QString& text) override;

private:
    class HotkeyFilter;
    bool takeHotkey(const void* nativeMessage);

    win32::WinApi api_;
    QObject context_; // owns the Qt connections; they end with the backend
    std::unique_ptr<HotkeyFilter> filter_;
    std::vector<uint32_t> hotkeyIds_; // registered through this backend
    struct HeldKey {
        uint8_t vk, scan;
        uint32_t flags;
    };
    std::vector<HeldKey> heldKeys_; // pressed through keybd_event, not released yet
    std::function<void(uint32_t)> hotkeyHandler_;
    std::function<void()> deactivationHandler_;
};

} // namespace fernwerk
