#include "platform/win32/Win32Desktop.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

#include <algorithm>

namespace fernwerk {

// Qt shows every message it takes from the thread's queue to the native event filters before
// dispatching it. A hotkey message answered here never reaches the window procedure, where the
// filters would be shown it a second time.
class Win32Desktop::HotkeyFilter : public QAbstractNativeEventFilter {
public:
    explicit HotkeyFilter(Win32Desktop& desktop) : desktop_(desktop) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        const bool windowsMessage =
            eventType == "windows_generic_MSG" || eventType == "windows_dispatcher_MSG";
        return windowsMessage && desktop_.takeHotkey(message);
    }

private:
    Win32Desktop& desktop_;
};

Win32Desktop::Win32Desktop() : filter_(std::make_unique<HotkeyFilter>(*this)) {
    if (auto* app = QCoreApplication::instance())
        app->installNativeEventFilter(filter_.get());
}

Win32Desktop::~Win32Desktop() {
    ReleaseHeldKeys();
    if (auto* app = QCoreApplication::instance())
        app->removeNativeEventFilter(filter_.get());
}

bool Win32Desktop::displayAvailable(QString* why) {
    if (why)
        why->clear();
    return true;
}

bool Win32Desktop::takeHotkey(const void* nativeMessage) {
    const std::optional<uint32_t> id = win32::WinApi::hotkeyId(nativeMessage);
    if (!id || std::ranges::find(hotkeyIds_, *id) == hotkeyIds_.end())
        return false;
    if (hotkeyHandler_)
        hotkeyHandler_(*id);
    return true;
}

Punkt Win32Desktop::GetCursorPos() {
    const win32::Point p = api_.GetCursorPos();
    return {p.x, p.y};
}

void Win32Desktop::SetCursorPos(int32_t x, int32_t y) {
    api_.SetCursorPos(x, y);
}

void Win32Desktop::mouse_event(uint32_t flags, int32_t dx, int32_t dy, uint32_t data,
                               uintptr_t extra) {
    api_.mouse_event(flags, dx, dy, data, extra);
}

int16_t Win32Desktop::VkKeyScanW(char16_t c) {
    return api_.VkKeyScanW(c);
}

uint32_t Win32Desktop::MapVirtualKeyW(uint32_t code, uint32_t mapType) {
    return api_.MapVirtualKeyW(code, mapType);
}

void Win32Desktop::keybd_event(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t extra) {
    api_.keybd_event(vk, scan, flags, extra);
    const auto held = std::find_if(heldKeys_.begin(), heldKeys_.end(),
                                   [vk](const HeldKey& k) { return k.vk == vk; });
    if (flags & KEYEVENTF_KEYUP) {
        if (held != heldKeys_.end())
            heldKeys_.erase(held);
    } else if (held == heldKeys_.end()) {
        heldKeys_.push_back({vk, scan, flags});
    }
}

void Win32Desktop::ReleaseHeldKeys() {
    for (const HeldKey& k : heldKeys_)
        api_.keybd_event(k.vk, k.scan, k.flags | KEYEVENTF_KEYUP, 0);
    heldKeys_.clear();
}

int16_t Win32Desktop::GetKeyState(int vk) {
    return api_.GetKeyState(vk);
}

uint32_t Win32Desktop::GetTickCount() {
    return api_.GetTickCount();
}

void Win32Desktop::SleepEx(uint32_t milliseconds, bool alertable) {
    api_.SleepEx(milliseconds, alertable);
}

void Win32Desktop::MsgWaitForMultipleObjectsEx(uint32_t milliseconds) {
    api_.MsgWaitForMultipleObjectsEx(milliseconds);
}

void Win32Desktop::ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

uint16_t Win32Desktop::GlobalAddAtomW(const QString& text) {
    return api_.GlobalAddAtomW(text.toStdU16String());
}

bool Win32Desktop::RegisterHotKey(WindowHandle window, int id, uint32_t modifiers, uint32_t vk) {
    if (!api_.RegisterHotKey(window, id, modifiers, vk))
        return false;
    hotkeyIds_.push_back(static_cast<uint32_t>(id));
    return true;
}

void Win32Desktop::setHotkeyHandler(std::function<void(uint32_t)> handler) {
    hotkeyHandler_ = std::move(handler);
}

// As on X11: Qt turns the loss of activation into the application state.
void Win32Desktop::setDeactivationHandler(std::function<void()> handler) {
    const bool connected = static_cast<bool>(deactivationHandler_);
    deactivationHandler_ = std::move(handler);
    if (connected || !qGuiApp)
        return;
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &context_,
                     [this](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationInactive && deactivationHandler_)
                             deactivationHandler_();
                     });
}

bool Win32Desktop::SetForegroundWindow(WindowHandle window) {
    return window != 0 && api_.SetForegroundWindow(window);
}

namespace {
// On Windows the executable's file name names the application, and the window class tells its
// windows apart.
FensterInfo info(const win32::WindowFacts& f) {
    FensterInfo i;
    i.fenster = static_cast<WindowHandle>(f.window);
    i.anwendung = QString::fromStdU16String(f.exeName);
    i.klasse = QString::fromStdU16String(f.className);
    i.titel = QString::fromStdU16String(f.title);
    i.prozess = f.processId;
    switch (f.kind) {
    case win32::WindowKind::Normal:
        i.art = FensterArt::Normal;
        break;
    case win32::WindowKind::Dialog:
        i.art = FensterArt::Dialog;
        break;
    case win32::WindowKind::Popup:
        i.art = FensterArt::Popup;
        break;
    }
    return i;
}
} // namespace

namespace {
FensterLage lage(const win32::WindowPlace& p) {
    return {info(p.facts), {p.x, p.y, p.width, p.height}, p.iconic, p.cloaked};
}
} // namespace

// The foreground lock may keep the window from the focus; raised, it takes the click, and the
// click gives it the focus. Whether it stands on top at its point is for the caller to see.
bool Win32Desktop::SwitchToThisWindow(WindowHandle window) {
    if (window == 0)
        return false;
    api_.SwitchToThisWindow(window);
    return true;
}

std::vector<FensterLage> Win32Desktop::EnumWindows() {
    std::vector<FensterLage> liste;
    for (const win32::WindowPlace& p : api_.EnumWindows())
        liste.push_back(lage(p));
    return liste;
}

std::optional<FensterLage> Win32Desktop::GetWindowPlacement(WindowHandle window) {
    const auto p = api_.placeOf(window);
    if (!p)
        return std::nullopt;
    return lage(*p);
}

FensterInfo Win32Desktop::WindowFromPoint(Punkt p) {
    return info(api_.WindowFromPoint({p.x, p.y}));
}

FensterInfo Win32Desktop::GetForegroundWindow() {
    return info(api_.GetForegroundWindow());
}

EingabeZustand Win32Desktop::Benutzereingabe() {
    const win32::InputState s = api_.inputState();
    EingabeZustand z;
    if (!s.key.empty())
        z.taste = QString::fromStdU16String(s.key);
    z.maustaste = s.button;
    z.msSeitBenutzereingabe = s.msSinceUserInput;
    return z;
}

QString Win32Desktop::ApplicationDataFolder() {
    return commonAppDataFolder();
}

QString Win32Desktop::commonAppDataFolder() {
    const QString folder = QString::fromStdU16String(win32::WinApi().CommonAppDataFolder());
    return folder.isEmpty() ? QString() : QDir::cleanPath(QDir::fromNativeSeparators(folder));
}

void Win32Desktop::SetClipboardText(const QString& text) {
    api_.SetClipboardText(text.toStdU16String());
}

} // namespace fernwerk
