// The desktop operations on a GNOME Wayland session. The program's own window runs on XWayland,
// so time, waits, the event loop, the clipboard and the data folder stay the X11 backend's; input
// goes through mutter's RemoteDesktop, typed by keysym, and what the gate and the recording need
// to know of other windows, the pointer and the stop key comes from Fernwerk's shell extension.
#pragma once

#include "platform/LetzteBenutzereingabe.h"
#include "platform/gnome/Keysyms.h"
#include "platform/gnome/MutterFernsteuerung.h"
#include "platform/gnome/ShellErweiterung.h"
#include "platform/x11/X11Desktop.h"

#include <set>

namespace fernwerk {

class GnomeDesktop : public X11Desktop {
public:
    GnomeDesktop();
    ~GnomeDesktop() override;

    // Mutter offers RemoteDesktop and the extension answers this program; if not, why.
    static bool verfuegbar(QString* warum);

    void KeepInputReady(bool ready) override;

    Punkt GetCursorPos() override;
    void SetCursorPos(int32_t x, int32_t y) override;
    void mouse_event(uint32_t flags, int32_t dx, int32_t dy, uint32_t data,
                     uintptr_t extra) override;
    int16_t VkKeyScanW(char16_t c) override;
    uint32_t MapVirtualKeyW(uint32_t code, uint32_t mapType) override;
    void keybd_event(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t extra) override;
    void ReleaseHeldKeys() override;
    bool RegisterHotKey(WindowHandle window, int id, uint32_t modifiers, uint32_t vk) override;
    bool UnregisterHotKey(WindowHandle window, int id) override;
    void setHotkeyHandler(std::function<void(uint32_t id)> handler) override;
    bool SetForegroundWindow(WindowHandle window) override;
    bool SwitchToThisWindow(WindowHandle window) override;
    std::vector<FensterLage> EnumWindows() override;
    std::optional<FensterLage> GetWindowPlacement(WindowHandle window) override;
    FensterInfo WindowFromPoint(Punkt p) override;
    FensterInfo GetForegroundWindow() override;
    EingabeZustand Benutzereingabe() override;

    // For the measurements: whether a fresh session is primed, and how many were opened.
    gnome::MutterFernsteuerung& fernsteuerung() { return mutter_; }

private:
    LetzteBenutzereingabe benutzer_;
    gnome::MutterFernsteuerung mutter_;
    gnome::ShellErweiterung shell_;
    gnome::Tastenzuordnung tasten_;
    std::set<uint32_t> gedrueckt_; // keysyms pressed and not released yet
    std::optional<int> stopTaste_; // the hotkey id while the extension holds Alt+1
    std::function<void(uint32_t)> hotkeyHandler_;
    Punkt zeiger_;              // the last pointer position the shell told
    bool zeigerBewegt_ = false; // moved since the last button change
};

} // namespace fernwerk
