#include "platform/x11/X11Desktop.h"

#include "platform/x11/XConnection.h"
#include "platform/x11/XdgDatenOrdner.h"

#include <QAbstractEventDispatcher>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace fernwerk {

namespace {

// Modifier keys as GetKeyState knows them (VK_SHIFT, VK_CONTROL, VK_MENU and their sides).
const std::map<int, std::vector<const char*>> ModifierKeysyms = {
    {0x10, {"Shift_L", "Shift_R"}},
    {0x11, {"Control_L", "Control_R"}},
    {0x12, {"Alt_L", "Alt_R"}},
    {0xA0, {"Shift_L"}},
    {0xA1, {"Shift_R"}},
    {0xA2, {"Control_L"}},
    {0xA3, {"Control_R"}},
    {0xA4, {"Alt_L"}},
    {0xA5, {"Alt_R"}},
};

// Windows' virtual keys for keys that type no character, by the X keysym of the same key.
const std::map<int, const char*> NamedKeysyms = {
    {0x08, "BackSpace"}, {0x09, "Tab"},   {0x0D, "Return"}, {0x1B, "Escape"}, {0x20, "space"},
    {0x21, "Prior"},     {0x22, "Next"},  {0x23, "End"},    {0x24, "Home"},   {0x25, "Left"},
    {0x26, "Up"},        {0x27, "Right"}, {0x28, "Down"},   {0x2D, "Insert"}, {0x2E, "Delete"},
    {0x70, "F1"},        {0x71, "F2"},    {0x72, "F3"},     {0x73, "F4"},     {0x74, "F5"},
    {0x75, "F6"},        {0x76, "F7"},    {0x77, "F8"},     {0x78, "F9"},     {0x79, "F10"},
    {0x7A, "F11"},       {0x7B, "F12"},
};

bool isDigitKey(int vk) {
    return vk >= '0' && vk <= '9';
}
bool isLetterKey(int vk) {
    return vk >= 'A' && vk <= 'Z';
}

} // namespace

X11Desktop::X11Desktop() : x_(std::make_unique<x11::XConnection>()) {
    // Grabbed keys arrive on the backend's own connection. Events already read into Xlib's
    // queue by a round trip no longer signal the socket, so they are taken before Qt blocks.
    notifier_ = std::make_unique<QSocketNotifier>(x_->fd(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, &context_,
                     [this] { takeEvents(); });
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &context_, [this] {
            if (x_->hasQueuedEvents())
                QMetaObject::invokeMethod(
                    &context_, [this] { takeEvents(); }, Qt::QueuedConnection);
        });
}

X11Desktop::~X11Desktop() {
    ReleaseHeldKeys();
}

bool X11Desktop::displayAvailable(QString* why) {
    std::string reason;
    const bool ok = x11::XConnection::canOpen(&reason);
    if (why)
        *why = QString::fromStdString(reason);
    return ok;
}

// The ids are gathered first: a handler may pump events or register hotkeys itself.
void X11Desktop::takeEvents() {
    std::vector<uint32_t> ids;
    for (const auto& press : x_->takeKeyPresses())
        for (const Hotkey& h : hotkeys_)
            if (h.keycode == press.keycode && h.modifiers == press.modifiers)
                ids.push_back(static_cast<uint32_t>(h.id));
    for (uint32_t id : ids)
        if (hotkeyHandler_)
            hotkeyHandler_(id);
}

Punkt X11Desktop::GetCursorPos() {
    Punkt p;
    x_->pointer(p.x, p.y);
    return p;
}

void X11Desktop::SetCursorPos(int32_t x, int32_t y) {
    x_->movePointer(x, y);
}

void X11Desktop::mouse_event(uint32_t flags, int32_t, int32_t, uint32_t, uintptr_t) {
    if (flags == MOUSEEVENTF_LEFTDOWN_ABSOLUTE || flags == MOUSEEVENTF_LEFTUP_ABSOLUTE)
        x_->button1(flags == MOUSEEVENTF_LEFTDOWN_ABSOLUTE);
}

// Digits and letters keep their Windows virtual keys; any other key gets one handed out from the
// codes Windows leaves to OEM keys, for the life of the backend.
uint8_t X11Desktop::virtualKeyOf(char16_t c, unsigned keycode) {
    const int upper = (c >= u'a' && c <= u'z') ? c - 0x20 : c;
    const int natural = isDigitKey(upper) || isLetterKey(upper) ? upper : 0;
    if (natural && keycodeOf(static_cast<uint8_t>(natural)) == keycode)
        return static_cast<uint8_t>(natural);
    for (const auto& [vk, kc] : tableKeys_)
        if (kc == keycode)
            return vk;
    for (int vk = 0x88; vk < 0xFF; ++vk)
        if (!ModifierKeysyms.count(vk) && !NamedKeysyms.count(vk) &&
            !tableKeys_.count(static_cast<uint8_t>(vk))) {
            tableKeys_[static_cast<uint8_t>(vk)] = keycode;
            return static_cast<uint8_t>(vk);
        }
    return 0;
}

// A modifier that the program presses itself (VK_SHIFT for a character that needs it) is the left
// one of its keys.
unsigned X11Desktop::keycodeOf(uint8_t vk) {
    if (const auto modifier = ModifierKeysyms.find(vk); modifier != ModifierKeysyms.end())
        return x_->keyForKeysym(modifier->second.front());
    if (isDigitKey(vk))
        return x_->keyForCharacter(vk).keycode;
    if (isLetterKey(vk))
        return x_->keyForCharacter(vk + 0x20).keycode;
    if (const auto named = NamedKeysyms.find(vk); named != NamedKeysyms.end())
        return x_->keyForKeysym(named->second);
    const auto it = tableKeys_.find(vk);
    return it == tableKeys_.end() ? 0 : it->second;
}

int16_t X11Desktop::VkKeyScanW(char16_t c) {
    const x11::KeyLookup key = x_->keyToType(c);
    const uint8_t vk = key.keycode ? virtualKeyOf(c, key.keycode) : 0;
    if (!vk)
        return -1;
    return static_cast<int16_t>(vk | (key.shifted ? 0x100 : 0));
}

// The scan code is the keycode less 8, which is the kernel's (evdev) code of the key.
uint32_t X11Desktop::MapVirtualKeyW(uint32_t code, uint32_t mapType) {
    if (mapType != MAPVK_VK_TO_VSC || code > 0xFFFF)
        return 0;
    const unsigned keycode = keycodeOf(static_cast<uint8_t>(code));
    return keycode > 8 ? keycode - 8 : 0;
}

// The server repeats a key held longer than its autorepeat delay (660 ms by default), and a
// typing delay of that length would type each digit several times.
void X11Desktop::keybd_event(uint8_t vk, uint8_t, uint32_t flags, uintptr_t) {
    const unsigned keycode = keycodeOf(vk);
    if (!keycode)
        return;
    if (!(flags & KEYEVENTF_KEYUP)) {
        if (typing_ > 0) {
            // Off from the key's first press to the end of the number: one switch each way per
            // key of the number, however often it comes.
            if (!sequenceKeys_.count(keycode)) {
                const bool repeats = x_->autoRepeat(keycode);
                if (repeats)
                    x_->setAutoRepeat(keycode, false);
                sequenceKeys_[keycode] = repeats;
            }
            heldKeys_.try_emplace(keycode, false);
        } else if (!heldKeys_.count(keycode)) {
            const bool repeats = x_->autoRepeat(keycode);
            if (repeats)
                x_->setAutoRepeat(keycode, false);
            heldKeys_[keycode] = repeats;
        }
        x_->key(keycode, true);
        return;
    }
    x_->key(keycode, false);
    if (const auto held = heldKeys_.find(keycode); held != heldKeys_.end()) {
        if (held->second) {
            x_->setAutoRepeat(keycode, true);
            x_->flush();
        }
        heldKeys_.erase(held);
    }
}

void X11Desktop::ReleaseHeldKeys() {
    for (const auto& [keycode, repeats] : heldKeys_) {
        x_->key(keycode, false);
        if (repeats)
            x_->setAutoRepeat(keycode, true);
    }
    heldKeys_.clear();
    restoreSequenceKeys();
    x_->sync();
}

void X11Desktop::TypingBegins() {
    if (typing_++ == 0)
        x_->beginKeySequence();
}

void X11Desktop::TypingEnds() {
    if (typing_ == 0 || --typing_ > 0)
        return;
    restoreSequenceKeys();
    x_->endKeySequence();
}

void X11Desktop::restoreSequenceKeys() {
    for (const auto& [keycode, repeats] : sequenceKeys_)
        if (repeats)
            x_->setAutoRepeat(keycode, true);
    sequenceKeys_.clear();
}

void X11Desktop::ClickBegins() {
    x_->beginPointerSequence();
}

void X11Desktop::ClickEnds() {
    x_->endPointerSequence();
}

int16_t X11Desktop::GetKeyState(int vk) {
    bool down = false;
    if (const auto it = ModifierKeysyms.find(vk); it != ModifierKeysyms.end())
        down = x_->keysymDown(it->second);
    else if (vk > 0 && vk < 0xFF)
        if (const unsigned keycode = keycodeOf(static_cast<uint8_t>(vk)))
            down = x_->keyDown(keycode);
    return down ? static_cast<int16_t>(0x8000) : 0;
}

uint32_t X11Desktop::GetTickCount() {
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// A key press still buffered goes out before the program waits or handles events.
void X11Desktop::SleepEx(uint32_t milliseconds, bool) {
    x_->flush();
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Qt's loop blocks until one of its sources (the display connections, sockets, timers, posted
// events) has something, the timer ending the wait at the latest.
void X11Desktop::MsgWaitForMultipleObjectsEx(uint32_t milliseconds) {
    x_->flush();
    if (milliseconds == 0)
        return;
    if (!wecker_) {
        wecker_ = std::make_unique<QTimer>();
        wecker_->setSingleShot(true);
        wecker_->setTimerType(Qt::PreciseTimer);
    }
    wecker_->start(std::chrono::milliseconds(milliseconds));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    wecker_->stop();
}

void X11Desktop::ProcessMessages() {
    x_->flush();
    takeEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

uint16_t X11Desktop::GlobalAddAtomW(const QString& text) {
    return atoms_.hinzufuegen(text);
}

// The grab is on the root window: X has no per-window hotkeys, and the combination must reach
// the program whichever application is in front.
bool X11Desktop::RegisterHotKey(WindowHandle, int id, uint32_t modifiers, uint32_t vk) {
    const unsigned keycode = vk <= 0xFF ? keycodeOf(static_cast<uint8_t>(vk)) : 0;
    const uint32_t mods = modifiers & (MOD_ALT | MOD_CONTROL | MOD_SHIFT);
    if (!keycode)
        return false;
    for (const Hotkey& h : hotkeys_)
        if (h.keycode == keycode && h.modifiers == mods)
            return false; // already registered, as the desktop refuses a second registration
    if (!x_->grabKey(keycode, mods))
        return false;
    hotkeys_.push_back({keycode, mods, id});
    QMetaObject::invokeMethod(
        &context_, [this] { takeEvents(); }, Qt::QueuedConnection);
    return true;
}

bool X11Desktop::UnregisterHotKey(WindowHandle, int id) {
    const auto it = std::find_if(hotkeys_.begin(), hotkeys_.end(),
                                 [id](const Hotkey& h) { return h.id == id; });
    if (it == hotkeys_.end())
        return false;
    x_->ungrabKey(it->keycode, it->modifiers);
    hotkeys_.erase(it);
    return true;
}

void X11Desktop::setHotkeyHandler(std::function<void(uint32_t)> handler) {
    hotkeyHandler_ = std::move(handler);
}

void X11Desktop::setDeactivationHandler(std::function<void()> handler) {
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

// Qt's own activation request may be refused by the window manager's focus-stealing
// prevention; a pager's request is not.
bool X11Desktop::SetForegroundWindow(WindowHandle window) {
    return window != 0 && x_->activate(window);
}

namespace {
// On X11 the class of WM_CLASS names the application; the window class stays empty.
FensterInfo info(const x11::WindowFacts& f) {
    FensterInfo i;
    i.fenster = static_cast<WindowHandle>(f.window);
    i.anwendung = QString::fromStdString(f.wmClass);
    i.titel = QString::fromStdString(f.title);
    i.prozess = f.pid;
    switch (f.kind) {
    case x11::WindowKind::Normal:
        i.art = FensterArt::Normal;
        break;
    case x11::WindowKind::Dialog:
        i.art = FensterArt::Dialog;
        break;
    case x11::WindowKind::Popup:
        i.art = FensterArt::Popup;
        break;
    }
    return i;
}
} // namespace

namespace {
FensterLage lage(const x11::WindowPlace& p) {
    return {info(p.facts), {p.x, p.y, p.width, p.height}, p.iconic, p.otherDesktop};
}
} // namespace

bool X11Desktop::SwitchToThisWindow(WindowHandle window) {
    return window != 0 && x_->present(window);
}

std::vector<FensterLage> X11Desktop::EnumWindows() {
    std::vector<FensterLage> liste;
    for (const x11::WindowPlace& p : x_->clientWindows())
        liste.push_back(lage(p));
    return liste;
}

std::optional<FensterLage> X11Desktop::GetWindowPlacement(WindowHandle window) {
    if (window == 0)
        return std::nullopt;
    const auto p = x_->placeOf(window);
    if (!p)
        return std::nullopt;
    return lage(*p);
}

std::optional<Punkt> X11Desktop::ClientToScreen(WindowHandle window) {
    int32_t x = 0, y = 0;
    if (window == 0 || !x_->originOf(window, x, y))
        return std::nullopt;
    return Punkt{x, y};
}

// The pointer's coordinates are the root window's, in device pixels, whatever Qt's scaling.
FensterInfo X11Desktop::WindowFromPoint(Punkt p) {
    return info(x_->topLevelAt(p.x, p.y));
}

FensterInfo X11Desktop::GetForegroundWindow() {
    return info(x_->focusedTopLevel());
}

EingabeZustand X11Desktop::Benutzereingabe() {
    const x11::InputState s = x_->inputState();
    EingabeZustand z;
    if (!s.key.empty())
        z.taste = QString::fromStdString(s.key);
    z.maustaste = s.button;
    z.msSeitBenutzereingabe = s.msSinceUserInput;
    return z;
}

QString X11Desktop::ApplicationDataFolder() {
    return XdgDatenOrdner();
}

void X11Desktop::SetClipboardText(const QString& text) {
    QClipboard* clipboard = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::clipboard()
                                : nullptr;
    if (!clipboard)
        throw std::runtime_error("Die Zwischenablage ist nicht verfügbar.");
    clipboard->setText(text, QClipboard::Clipboard);
    if (clipboard->text(QClipboard::Clipboard) != text)
        throw std::runtime_error("Die Zwischenablage konnte nicht beschrieben werden.");
}

} // namespace fernwerk
