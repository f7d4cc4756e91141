#include "platform/gnome/GnomeDesktop.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>

namespace fernwerk {

namespace {

int64_t jetztMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Mutter's input thread takes a synthesised event in after answering the call that sent it; the
// idle clock it resets may lag that answer by this much.
constexpr int64_t NachlaufMs = 50;

// Clutter's modifier mask as the shell reports it.
constexpr uint32_t Umschalt = 1u << 0, Strg = 1u << 2, Alt = 1u << 3, Super = 1u << 6,
                   AltGr = 1u << 7, Tasten = 0x1Fu << 8, SuperBit = 1u << 26;

FensterInfo info(const std::optional<FensterLage>& lage) {
    return lage ? lage->info : FensterInfo{};
}

} // namespace

GnomeDesktop::GnomeDesktop()
    : mutter_(
          [this](int64_t von, int64_t bis) { benutzer_.eigeneGesendet(von, bis + NachlaufMs); }) {
    mutter_.setzeShiftSicht([this]() -> std::optional<bool> {
        const auto z = shell_.zeiger();
        return z ? std::optional<bool>((z->maske & Umschalt) != 0) : std::nullopt;
    });
    shell_.beiStopTaste([this] {
        if (stopTaste_ && hotkeyHandler_)
            hotkeyHandler_(static_cast<uint32_t>(*stopTaste_));
    });
}

GnomeDesktop::~GnomeDesktop() {
    try {
        ReleaseHeldKeys();
    } catch (const EingabeFehler&) {
    }
    if (stopTaste_)
        shell_.stopTasteHalten(false);
}

bool GnomeDesktop::verfuegbar(QString* warum) {
    if (!gnome::MutterFernsteuerung::verfuegbar()) {
        if (warum)
            *warum = QStringLiteral("org.gnome.Mutter.RemoteDesktop fehlt");
        return false;
    }
    return gnome::ShellErweiterung::antwortet(warum);
}

// Opened ahead, the session's start and its first-key pause do not fall into a call.
void GnomeDesktop::KeepInputReady(bool ready) {
    if (ready)
        mutter_.oeffnen();
    else
        mutter_.schliessen();
}

Punkt GnomeDesktop::GetCursorPos() {
    if (const auto z = shell_.zeiger())
        zeiger_ = z->punkt;
    return zeiger_;
}

void GnomeDesktop::SetCursorPos(int32_t x, int32_t y) {
    mutter_.zeigerNach(x, y);
    zeigerBewegt_ = true;
}

// Mutter takes the window under a moved pointer at its next frame; a button pressed before it
// goes to the window the pointer left. Without the shell's answer a few frames' time does.
void GnomeDesktop::mouse_event(uint32_t flags, int32_t, int32_t, uint32_t, uintptr_t) {
    if (flags != MOUSEEVENTF_LEFTDOWN_ABSOLUTE && flags != MOUSEEVENTF_LEFTUP_ABSOLUTE)
        return;
    if (std::exchange(zeigerBewegt_, false) && !shell_.bildAbwarten())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    mutter_.linkeTaste(flags == MOUSEEVENTF_LEFTDOWN_ABSOLUTE);
}

// No shift state: mutter picks the key and the level that type the keysym on the layout in
// effect and adds Shift or AltGr itself. Only capitals keep Windows' Shift.
int16_t GnomeDesktop::VkKeyScanW(char16_t c) {
    return tasten_.virtuelleTaste(c);
}

// Keys are sent by keysym; there is no scan code to tell.
uint32_t GnomeDesktop::MapVirtualKeyW(uint32_t, uint32_t) {
    return 0;
}

// Wayland clients repeat a held key themselves, from the press they saw; the compositor holds
// no repeat of its own to switch off.
void GnomeDesktop::keybd_event(uint8_t vk, uint8_t, uint32_t flags, uintptr_t) {
    const uint32_t keysym = tasten_.keysym(vk);
    if (!keysym)
        return;
    const bool gedrueckt = !(flags & KEYEVENTF_KEYUP);
    mutter_.keysym(keysym, gedrueckt);
    if (gedrueckt)
        gedrueckt_.insert(keysym);
    else
        gedrueckt_.erase(keysym);
}

void GnomeDesktop::ReleaseHeldKeys() {
    const std::set<uint32_t> offen = std::exchange(gedrueckt_, {});
    if (!mutter_.offen())
        return;
    for (uint32_t keysym : offen)
        mutter_.keysym(keysym, false);
}

// The stop hotkey is Alt+1 on every desktop; the extension grabs it from every application only
// while a recording runs.
bool GnomeDesktop::RegisterHotKey(WindowHandle, int id, uint32_t modifiers, uint32_t vk) {
    if ((modifiers & (MOD_ALT | MOD_CONTROL | MOD_SHIFT)) != MOD_ALT || vk != '1' || stopTaste_)
        return false;
    if (!shell_.stopTasteHalten(true))
        return false;
    stopTaste_ = id;
    return true;
}

bool GnomeDesktop::UnregisterHotKey(WindowHandle, int id) {
    if (stopTaste_ != id)
        return false;
    stopTaste_.reset();
    return shell_.stopTasteHalten(false);
}

void GnomeDesktop::setHotkeyHandler(std::function<void(uint32_t)> handler) {
    hotkeyHandler_ = std::move(handler);
}

// XWayland's activation request from a window in the background only marks it; the shell
// brings the program's own window forward as a click on its task-bar entry would.
bool GnomeDesktop::SetForegroundWindow(WindowHandle window) {
    if (const auto liste = shell_.fenster())
        for (const FensterLage& lage : *liste)
            if (lage.info.prozess == QCoreApplication::applicationPid() &&
                lage.info.art == FensterArt::Normal)
                return shell_.aktivieren(lage.info.fenster);
    return X11Desktop::SetForegroundWindow(window);
}

bool GnomeDesktop::SwitchToThisWindow(WindowHandle window) {
    return window != 0 && shell_.aktivieren(window);
}

std::vector<FensterLage> GnomeDesktop::EnumWindows() {
    return shell_.fenster().value_or(std::vector<FensterLage>{});
}

std::optional<FensterLage> GnomeDesktop::GetWindowPlacement(WindowHandle window) {
    if (window == 0)
        return std::nullopt;
    if (const auto liste = shell_.fenster())
        for (const FensterLage& lage : *liste)
            if (lage.info.fenster == window)
                return lage;
    return std::nullopt;
}

FensterInfo GnomeDesktop::WindowFromPoint(Punkt p) {
    return info(shell_.fensterBei(p));
}

FensterInfo GnomeDesktop::GetForegroundWindow() {
    return info(shell_.fokusFenster());
}

// The shell tells held modifiers and buttons, not other held keys; a key the user holds down
// still resets no idle clock on Wayland, where clients repeat keys themselves. Without an answer
// the user counts as busy: the gate waits rather than types into unknown input.
EingabeZustand GnomeDesktop::Benutzereingabe() {
    EingabeZustand z;
    const auto zeiger = shell_.zeiger();
    const int64_t vorher = jetztMs();
    const auto leerlauf = shell_.leerlaufMs();
    const int64_t nachher = jetztMs();
    if (!zeiger || !leerlauf) {
        z.msSeitBenutzereingabe = 0;
        return z;
    }
    const uint32_t m = zeiger->maske;
    if (m & Umschalt)
        z.taste = QStringLiteral("Shift");
    else if (m & Strg)
        z.taste = QStringLiteral("Control");
    else if (m & Alt)
        z.taste = QStringLiteral("Alt");
    else if (m & AltGr)
        z.taste = QStringLiteral("AltGr");
    else if (m & (Super | SuperBit))
        z.taste = QStringLiteral("Super");
    z.maustaste = (m & Tasten) != 0;
    benutzer_.desktopMeldet(vorher - *leerlauf - 1, nachher - *leerlauf);
    z.msSeitBenutzereingabe = benutzer_.msSeit(nachher);
    return z;
}

} // namespace fernwerk
