// A desktop for tests: records every call in order with its arguments, lets the test set the
// tick counter, the pointer and held keys, and can run test actions while the program pumps
// events (to inject a datagram or a click "during" a wait).
#pragma once

#include "platform/AtomTabelle.h"
#include "platform/Desktop.h"

#include <QSet>
#include <QStringList>

#include <deque>

namespace fernwerk {

class FakeDesktop : public Desktop {
public:
    // Calls in order, e.g. "SetCursorPos(100,200)", "mouse_event(0x8002,0,0,0,0)",
    // "keybd_event(0x31,0x02,1,0)", "SleepEx(1,0)", "GetTickCount", "ProcessMessages".
    QStringList aufrufe;
    // The calls without the waiting ones (GetTickCount, SleepEx, MsgWait, ProcessMessages).
    QStringList aufrufeOhneWarten() const;

    // Test-set state.
    uint32_t tick = 0;
    uint32_t tickProSleep = 1; // SleepEx and MsgWait advance the tick counter by this much
    Punkt zeiger;
    QSet<int> gedrueckteTasten;
    QString anwendungsDaten;
    QString zwischenablage;
    bool zwischenablageFehler = false;
    bool hotkeyBelegt = false;
    bool hotkeyNurBeiBedarf = false; // answered by hotkeyOnlyWhileNeeded(); false as on Windows
    bool atomeErschoepft = false;
    // Input calls (mouse_event, keybd_event) the desktop takes before it refuses every further
    // one with EingabeFehler; negative: it takes all.
    int eingabenBisFehler = -1;
    // What the program last asked with KeepInputReady.
    bool eingabeBereit = false;

    // The desktop's windows, bottom to top, each with its screen rectangle; where none lies at a
    // point, the point shows `unbedeckt`. `fokus` has the keyboard focus. The queries that read
    // them go to `abfragen` ("WindowFromPoint(100,200)", "GetForegroundWindow",
    // "Benutzereingabe"), not to `aufrufe`: they change nothing on the desktop.
    // A window's rectangle is its client area. Minimised or on another desktop, it shows nowhere.
    struct Fenster {
        FensterInfo info;
        int32_t x, y, breite, hoehe;
        bool minimiert = false;
        bool andererDesktop = false;
    };
    std::vector<Fenster> fensterStapel;
    // SwitchToThisWindow brings the window to the top of the stack, restored and on this desktop,
    // after this many ProcessMessages; never while `nachVornVerweigert`.
    int nachVornNachPumpen = 0;
    bool nachVornVerweigert = false;
    // The target's handle lies far from the handles Qt gives the test's own windows (it counts
    // from 1 on the offscreen platform), so it is never taken for one of them.
    static constexpr WindowHandle ZielFenster = 0x7FFF0001;
    FensterInfo unbedeckt{ZielFenster, QStringLiteral("Ziel"), {}, QStringLiteral("Ziel"), 0};
    FensterInfo fokus{ZielFenster, QStringLiteral("Ziel"), {}, QStringLiteral("Ziel"), 0};
    // Answers Benutzereingabe; unset: nothing held and no input of the user's for as long as the
    // desktop can tell.
    std::function<EingabeZustand()> eingabe;
    QStringList abfragen;

    // Runs once at the next ProcessMessages (in the order queued).
    void beimPumpen(std::function<void()> aktion) { einmalig_.push_back(std::move(aktion)); }
    // Runs at every ProcessMessages until cleared.
    std::function<void()> beiJedemPumpen;

    // Plays the desktop's side: the stop hotkey pressed, another application activated.
    void hotkeyDruecken(uint32_t id);
    void deaktivieren();

    struct Registrierung {
        WindowHandle fenster;
        int id;
        uint32_t modifiers;
        uint32_t vk;
    };
    std::vector<Registrierung> hotkeys;

    void KeepInputReady(bool ready) override { eingabeBereit = ready; }
    Punkt GetCursorPos() override;
    void SetCursorPos(int32_t x, int32_t y) override;
    void mouse_event(uint32_t flags, int32_t dx, int32_t dy, uint32_t data,
                     uintptr_t extra) override;
    int16_t VkKeyScanW(char16_t c) override;
    uint32_t MapVirtualKeyW(uint32_t code, uint32_t mapType) override;
    void keybd_event(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t extra) override;
    void TypingBegins() override;
    void TypingEnds() override;
    int tippfolgeTiefe = 0;      // TypingBegins not yet ended
    int tippfolgen = 0;          // outermost TypingBegins so far
    int tastenOhneTippfolge = 0; // keybd_event calls outside them
    int16_t GetKeyState(int vk) override;
    uint32_t GetTickCount() override;
    void SleepEx(uint32_t milliseconds, bool alertable) override;
    // Advances the tick counter by tickProSleep, as if an event had come then.
    void MsgWaitForMultipleObjectsEx(uint32_t milliseconds) override;
    void ProcessMessages() override;
    uint16_t GlobalAddAtomW(const QString& text) override;
    bool RegisterHotKey(WindowHandle window, int id, uint32_t modifiers, uint32_t vk) override;
    bool UnregisterHotKey(WindowHandle window, int id) override;
    bool hotkeyOnlyWhileNeeded() const override { return hotkeyNurBeiBedarf; }
    void setHotkeyHandler(std::function<void(uint32_t)> handler) override;
    void setDeactivationHandler(std::function<void()> handler) override;
    bool SetForegroundWindow(WindowHandle window) override;
    bool SwitchToThisWindow(WindowHandle window) override;
    std::vector<FensterLage> EnumWindows() override;
    std::optional<FensterLage> GetWindowPlacement(WindowHandle window) override;
    FensterInfo WindowFromPoint(Punkt p) override;
    FensterInfo GetForegroundWindow() override;
    EingabeZustand Benutzereingabe() override;
    QString ApplicationDataFolder() override;
    void SetClipboardText(const QString& text) override;

private:
    void nachVornHolen(WindowHandle window);
    std::deque<std::function<void()>> einmalig_;
    std::function<void(uint32_t)> hotkeyHandler_;
    std::function<void()> deaktivierung_;
    AtomTabelle atome_;
};

} // namespace fernwerk
