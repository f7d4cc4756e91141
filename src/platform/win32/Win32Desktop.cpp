#include "platform/win32/Win32Desktop.h"

#include "platform/win32/BenannteTasten.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

#include <algorithm>
#include <stdexcept>
#include <string_view>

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

namespace {
constexpr uint32_t ModAlt = 0x0001; // MOD_ALT
} // namespace

// The named keys' virtual keys by the words a table row names them with, looked up once.
Win32Desktop::Win32Desktop() : filter_(std::make_unique<HotkeyFilter>(*this)) {
    for (const Taste taste : AlleTasten) {
        const QByteArray wort = TastenName(taste).toLatin1();
        const auto zeile = std::ranges::find(win32::BenannteTasten,
                                             std::string_view(wort.constData(), wort.size()),
                                             &win32::BenannteTaste::wort);
        if (zeile == win32::BenannteTasten.end())
            throw std::logic_error("Keine virtuelle Taste für " + wort.toStdString());
        virtuelleTasten_[static_cast<size_t>(taste)] = zeile->vk;
    }
    if (auto* app = QCoreApplication::instance())
        app->installNativeEventFilter(filter_.get());
}

Win32Desktop::~Win32Desktop() {
    tastatur_.releaseAll();
    if (auto* app = QCoreApplication::instance())
        app->removeNativeEventFilter(filter_.get());
}

bool Win32Desktop::available(QString* why) {
    if (why)
        why->clear();
    return true;
}

bool Win32Desktop::takeHotkey(const void* nativeMessage) {
    const std::optional<uint32_t> id = win32::WinApi::hotkeyId(nativeMessage);
    if (!id || id != stopKeyId_)
        return false;
    if (stopKeyHandler_)
        stopKeyHandler_();
    return true;
}

Punkt Win32Desktop::pointer() {
    const win32::Point p = api_.GetCursorPos();
    return {p.x, p.y};
}

void Win32Desktop::click(Punkt p) {
    api_.click({p.x, p.y});
}

bool Win32Desktop::pressCharacter(QChar c) {
    return tastatur_.pressCharacter(c.unicode());
}

void Win32Desktop::releaseCharacter(QChar c) {
    tastatur_.releaseCharacter(c.unicode());
}

void Win32Desktop::pressKey(Taste taste) {
    tastatur_.pressVirtualKey(virtuelleTasten_[static_cast<size_t>(taste)]);
}

void Win32Desktop::releaseKey(Taste taste) {
    tastatur_.releaseVirtualKey(virtuelleTasten_[static_cast<size_t>(taste)]);
}

void Win32Desktop::releaseAll() {
    tastatur_.releaseAll();
}

bool Win32Desktop::rightControlHeld() {
    return tastatur_.rightControlHeld();
}

uint32_t Win32Desktop::ticks() {
    return api_.GetTickCount();
}

void Win32Desktop::sleep(uint32_t milliseconds) {
    api_.SleepEx(milliseconds, false);
}

void Win32Desktop::waitForEvents(uint32_t milliseconds) {
    api_.MsgWaitForMultipleObjectsEx(milliseconds);
}

void Win32Desktop::processEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Win32Desktop::setStopKeyHandler(std::function<void()> handler) {
    stopKeyHandler_ = std::move(handler);
}

// Registered once for the program's life; taken again, it stays the program's.
bool Win32Desktop::holdStopKey(WindowHandle ownWindow) {
    if (stopKeyId_)
        return true;
    const uint16_t atom = api_.GlobalAddAtomW(u"MyHotKey_1");
    if (atom == 0 || !api_.RegisterHotKey(ownWindow, atom, ModAlt, '1'))
        return false;
    stopKeyId_ = atom;
    return true;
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

void Win32Desktop::activateOwnWindow(WindowHandle window) {
    if (window != 0)
        api_.SetForegroundWindow(window);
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
bool Win32Desktop::bringForward(WindowHandle window) {
    if (window == 0)
        return false;
    api_.SwitchToThisWindow(window);
    return true;
}

std::vector<FensterLage> Win32Desktop::windows() {
    std::vector<FensterLage> liste;
    for (const win32::WindowPlace& p : api_.EnumWindows())
        liste.push_back(lage(p));
    return liste;
}

std::optional<FensterLage> Win32Desktop::placement(WindowHandle window) {
    const auto p = api_.placeOf(window);
    if (!p)
        return std::nullopt;
    return lage(*p);
}

FensterInfo Win32Desktop::windowAt(Punkt p) {
    return info(api_.WindowFromPoint({p.x, p.y}));
}

FensterInfo Win32Desktop::focusedWindow() {
    return info(api_.GetForegroundWindow());
}

EingabeZustand Win32Desktop::userInput() {
    const win32::InputState s = api_.inputState();
    EingabeZustand z;
    if (!s.key.empty())
        z.taste = QString::fromStdU16String(s.key);
    z.maustaste = s.button;
    z.msSeitBenutzereingabe = s.msSinceUserInput;
    return z;
}

QString Win32Desktop::dataFolder() {
    return commonAppDataFolder();
}

QString Win32Desktop::commonAppDataFolder() {
    const QString folder = QString::fromStdU16String(win32::WinApi().CommonAppDataFolder());
    return folder.isEmpty() ? QString() : QDir::cleanPath(QDir::fromNativeSeparators(folder));
}

void Win32Desktop::setClipboardText(const QString& text) {
    api_.SetClipboardText(text.toStdU16String());
}

} // namespace fernwerk
