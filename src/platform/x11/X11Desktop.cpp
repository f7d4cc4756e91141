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

// The keysym each named key carries on every layout, by name.
const char* keysymOf(Taste taste) {
    switch (taste) {
    case Taste::PageUp:
        return "Prior";
    case Taste::PageDown:
        return "Next";
    default:
        return nullptr;
    }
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
    releaseAll();
}

bool X11Desktop::available(QString* why) {
    std::string reason;
    const bool ok = x11::XConnection::canOpen(&reason);
    if (why)
        *why = QString::fromStdString(reason);
    return ok;
}

// The presses are gathered first: the handler may pump events or take the stop key itself.
void X11Desktop::takeEvents() {
    int presses = 0;
    for (const auto& press : x_->takeKeyPresses())
        if (stopKeycode_ && press.keycode == stopKeycode_ && press.modifiers == x11::ModAlt)
            ++presses;
    for (; presses > 0; --presses)
        if (stopKeyHandler_)
            stopKeyHandler_();
}

Punkt X11Desktop::pointer() {
    Punkt p;
    x_->pointer(p.x, p.y);
    return p;
}

// The move before the release lands the release where the press was, should the user's hand
// have moved the pointer in between.
void X11Desktop::click(Punkt p) {
    x_->beginPointerSequence();
    const Punkt vorher = pointer();
    x_->movePointer(p.x, p.y);
    x_->button1(true);
    x_->movePointer(p.x, p.y);
    x_->button1(false);
    x_->movePointer(vorher.x, vorher.y);
    x_->endPointerSequence();
}

unsigned X11Desktop::keycodeOf(Taste taste) {
    const char* name = keysymOf(taste);
    const QByteArray eigenerName = TastenName(taste).toLatin1();
    return x_->keyForKeysym(name ? name : eigenerName.constData());
}

// The level's modifier is Shift, the only one Fernwerk presses itself: the left Shift key.
bool X11Desktop::pressCharacter(QChar c) {
    const x11::KeyLookup key = x_->keyToType(c.unicode());
    if (!key.keycode)
        return false;
    const unsigned modifier = key.shifted ? x_->keyForKeysym("Shift_L") : 0;
    if (key.shifted && !modifier)
        return false;
    if (modifier)
        press(modifier);
    press(key.keycode);
    characters_[c.unicode()] = {key.keycode, modifier};
    return true;
}

void X11Desktop::releaseCharacter(QChar c) {
    const auto it = characters_.find(c.unicode());
    if (it == characters_.end())
        return;
    const Gedrueckt g = it->second;
    characters_.erase(it);
    release(g.keycode);
    if (g.modifier)
        release(g.modifier);
}

void X11Desktop::pressKey(Taste taste) {
    if (const unsigned keycode = keycodeOf(taste))
        press(keycode);
}

void X11Desktop::releaseKey(Taste taste) {
    if (const unsigned keycode = keycodeOf(taste))
        release(keycode);
}

// The server repeats a key held longer than its autorepeat delay (660 ms by default), and a
// typing delay of that length would type each digit several times.
void X11Desktop::press(unsigned keycode) {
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
}

void X11Desktop::release(unsigned keycode) {
    x_->key(keycode, false);
    if (const auto held = heldKeys_.find(keycode); held != heldKeys_.end()) {
        if (held->second) {
            x_->setAutoRepeat(keycode, true);
            x_->flush();
        }
        heldKeys_.erase(held);
    }
}

void X11Desktop::releaseAll() {
    for (const auto& [keycode, repeats] : heldKeys_) {
        x_->key(keycode, false);
        if (repeats)
            x_->setAutoRepeat(keycode, true);
    }
    heldKeys_.clear();
    characters_.clear();
    restoreSequenceKeys();
    x_->sync();
}

void X11Desktop::typingBegins() {
    if (typing_++ == 0)
        x_->beginKeySequence();
}

void X11Desktop::typingEnds() {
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

bool X11Desktop::rightControlHeld() {
    return x_->keysymDown({"Control_R"});
}

uint32_t X11Desktop::ticks() {
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// A key press still buffered goes out before the program waits or handles events.
void X11Desktop::sleep(uint32_t milliseconds) {
    x_->flush();
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Qt's loop blocks until one of its sources (the display connections, sockets, timers, posted
// events) has something, the timer ending the wait at the latest.
void X11Desktop::waitForEvents(uint32_t milliseconds) {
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

void X11Desktop::processEvents() {
    x_->flush();
    takeEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The grab is on the root window: X has no per-window keys, and the combination must reach
// the program whichever application is in front. The main keyboard's '1' is the key that carries
// it at its lowest level, the same key whatever the locks.
bool X11Desktop::holdStopKey(WindowHandle) {
    if (stopKeycode_)
        return true;
    const unsigned keycode = x_->keyForCharacter(U'1').keycode;
    if (!keycode || !x_->grabKey(keycode, x11::ModAlt))
        return false;
    stopKeycode_ = keycode;
    QMetaObject::invokeMethod(
        &context_, [this] { takeEvents(); }, Qt::QueuedConnection);
    return true;
}

void X11Desktop::releaseStopKey() {
    if (!stopKeycode_)
        return;
    x_->ungrabKey(stopKeycode_, x11::ModAlt);
    stopKeycode_ = 0;
}

void X11Desktop::setStopKeyHandler(std::function<void()> handler) {
    stopKeyHandler_ = std::move(handler);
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
void X11Desktop::activateOwnWindow(WindowHandle window) {
    if (window != 0)
        x_->activate(window);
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

bool X11Desktop::bringForward(WindowHandle window) {
    return window != 0 && x_->present(window);
}

std::vector<FensterLage> X11Desktop::windows() {
    std::vector<FensterLage> liste;
    for (const x11::WindowPlace& p : x_->clientWindows())
        liste.push_back(lage(p));
    return liste;
}

std::optional<FensterLage> X11Desktop::placement(WindowHandle window) {
    if (window == 0)
        return std::nullopt;
    const auto p = x_->placeOf(window);
    if (!p)
        return std::nullopt;
    return lage(*p);
}

std::optional<Punkt> X11Desktop::clientOrigin(WindowHandle window) {
    int32_t x = 0, y = 0;
    if (window == 0 || !x_->originOf(window, x, y))
        return std::nullopt;
    return Punkt{x, y};
}

// The pointer's coordinates are the root window's, in device pixels, whatever Qt's scaling.
FensterInfo X11Desktop::windowAt(Punkt p) {
    return info(x_->topLevelAt(p.x, p.y));
}

FensterInfo X11Desktop::focusedWindow() {
    return info(x_->focusedTopLevel());
}

EingabeZustand X11Desktop::userInput() {
    const x11::InputState s = x_->inputState();
    EingabeZustand z;
    if (!s.key.empty())
        z.taste = QString::fromStdString(s.key);
    z.maustaste = s.button;
    z.msSeitBenutzereingabe = s.msSinceUserInput;
    return z;
}

QString X11Desktop::dataFolder() {
    return XdgDatenOrdner();
}

void X11Desktop::setClipboardText(const QString& text) {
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
