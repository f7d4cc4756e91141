#include "platform/x11/XConnection.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/scrnsaver.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace fernwerk::x11 {

namespace {

// Xlib's error handler is process-wide and its default one exits. While a trap is set, errors of
// its display are recorded instead; errors of other displays go on to the previous handler.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* d) {
        XSync(d, False);
        display_ = d;
        code_ = 0;
        previous_ = XSetErrorHandler(&handler);
    }
    ~ErrorTrap() {
        if (display_)
            finish();
    }
    // Waits until the server has handled every request so far; returns the first error code.
    int finish() {
        XSync(display_, False);
        XSetErrorHandler(previous_);
        display_ = nullptr;
        return code_;
    }

private:
    static int handler(Display* d, XErrorEvent* e) {
        if (d != display_)
            return previous_ ? previous_(d, e) : 0;
        if (code_ == 0)
            code_ = e->error_code;
        return 0;
    }
    static inline Display* display_ = nullptr;
    static inline int code_ = 0;
    static inline XErrorHandler previous_ = nullptr;
};

// The same trap for a sequence of round trips, without a round trip of its own: an error of any
// request arrives before the reply of a later one, so the sequence's last reply has brought every
// error in. Errors of requests sent before it are swallowed as well; none of them is looked at.
class RoundTripTrap {
public:
    explicit RoundTripTrap(Display* d) {
        display_ = d;
        previous_ = XSetErrorHandler(&handler);
    }
    ~RoundTripTrap() {
        XSetErrorHandler(previous_);
        display_ = nullptr;
    }
    RoundTripTrap(const RoundTripTrap&) = delete;
    RoundTripTrap& operator=(const RoundTripTrap&) = delete;

private:
    static int handler(Display* d, XErrorEvent* e) {
        return d == display_ || !previous_ ? 0 : previous_(d, e);
    }
    static inline Display* display_ = nullptr;
    static inline XErrorHandler previous_ = nullptr;
};

// The character a keysym types, 0 for keys that type none.
char32_t characterOf(KeySym s) {
    if ((s >= 0x20 && s <= 0x7E) || (s >= 0xA0 && s <= 0xFF))
        return static_cast<char32_t>(s);
    if ((s & 0xFF000000) == 0x01000000)
        return static_cast<char32_t>(s & 0x00FFFFFF);
    if (s >= XK_KP_0 && s <= XK_KP_9)
        return static_cast<char32_t>(U'0' + (s - XK_KP_0));
    switch (s) {
    case XK_KP_Space:
        return U' ';
    case XK_KP_Equal:
        return U'=';
    case XK_KP_Multiply:
        return U'*';
    case XK_KP_Add:
        return U'+';
    case XK_KP_Separator:
        return U',';
    case XK_KP_Subtract:
        return U'-';
    case XK_KP_Decimal:
        return U'.';
    case XK_KP_Divide:
        return U'/';
    default:
        return 0;
    }
}

std::string utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string displayName() {
    const char* name = std::getenv("DISPLAY");
    return name ? name : "";
}

constexpr unsigned LockVariants[] = {0, Mod2Mask, LockMask, Mod2Mask | LockMask};

unsigned modifierMask(uint32_t modifiers) {
    return ((modifiers & ModAlt) ? Mod1Mask : 0) | ((modifiers & ModControl) ? ControlMask : 0) |
           ((modifiers & ModShift) ? ShiftMask : 0) | ((modifiers & ModSuper) ? Mod4Mask : 0);
}

} // namespace

XConnection::XConnection() : display_(XOpenDisplay(nullptr)) {
    if (!display_)
        throw std::runtime_error("cannot open X display \"" + displayName() + "\"");
    int event, error, major, minor;
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        XCloseDisplay(display_);
        throw std::runtime_error("X display \"" + displayName() + "\" has no XTest extension");
    }
}

XConnection::~XConnection() {
    forgetKeymap();
    if (timeWindow_)
        XDestroyWindow(display_, timeWindow_);
    XCloseDisplay(display_);
}

bool XConnection::canOpen(std::string* why) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        if (why)
            *why = displayName().empty() ? "DISPLAY is not set"
                                         : "cannot open X display \"" + displayName() + "\"";
        return false;
    }
    XCloseDisplay(d);
    return true;
}

int XConnection::fd() const {
    return ConnectionNumber(display_);
}

bool XConnection::hasQueuedEvents() const {
    return XQLength(display_) > 0;
}

std::vector<KeyPressEvent> XConnection::takeKeyPresses() {
    std::vector<KeyPressEvent> presses;
    while (XPending(display_) > 0) {
        XEvent e;
        XNextEvent(display_, &e);
        if (e.type == MappingNotify) {
            XRefreshKeyboardMapping(&e.xmapping);
            forgetKeymap();
        } else if (e.type == KeyPress) {
            const unsigned s = e.xkey.state;
            presses.push_back({e.xkey.keycode, ((s & Mod1Mask) ? ModAlt : 0) |
                                                   ((s & ControlMask) ? ModControl : 0) |
                                                   ((s & ShiftMask) ? ModShift : 0) |
                                                   ((s & Mod4Mask) ? ModSuper : 0)});
        }
    }
    return presses;
}

void XConnection::pointer(int32_t& x, int32_t& y) {
    Window root, child;
    int rootX = 0, rootY = 0, winX, winY;
    unsigned mask;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &winX,
                  &winY, &mask);
    x = rootX;
    y = rootY;
}

void XConnection::movePointer(int32_t x, int32_t y) {
    ownInputSent();
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    if (pointerSequence_ == 0)
        ownInputHandled();
}

void XConnection::beginPointerSequence() {
    ++pointerSequence_;
}

void XConnection::endPointerSequence() {
    if (pointerSequence_ == 0 || --pointerSequence_ > 0)
        return;
    if (ownInputSince_)
        ownInputHandled();
}

void XConnection::ownInputSent() {
    if (!ownInputSince_)
        ownInputSince_ = nowMs();
}

// The round trip bounds the time the server stamped the input with: XTest input is taken in as
// its request is handled, before the reply to any later request.
void XConnection::ownInputHandled() {
    XSync(display_, False);
    ownInputAnswered();
}

// After a reply to a request sent behind the input.
void XConnection::ownInputAnswered() {
    if (ownInputSince_)
        userInput_.eigeneGesendet(*ownInputSince_, nowMs());
    ownInputSince_.reset();
}

// A window manager's click-to-focus grab freezes the pointer at the press until it has handled
// the click; a move queued behind a frozen release would be applied first and the release would
// land where the pointer went next. So return only once the server has delivered the button
// change, which its button state shows. Each check is a round trip that waits for the server
// anyway, and the window manager usually answers within a fraction of a millisecond, so the
// checks follow each other without a pause at first; only a change that takes longer is then
// waited for in steps of a millisecond.
void XConnection::button1(bool down) {
    using Clock = std::chrono::steady_clock;
    ownInputSent();
    XTestFakeButtonEvent(display_, 1, down ? True : False, CurrentTime);
    const auto start = Clock::now();
    const auto withoutPause = start + std::chrono::milliseconds(5);
    const auto deadline = start + std::chrono::seconds(1);
    while (button1Down() != down) {
        const auto now = Clock::now();
        if (now >= deadline)
            break;
        if (now >= withoutPause)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The button state came back in a reply: the server has taken the change in.
    ownInputAnswered();
}

bool XConnection::button1Down() {
    Window root, child;
    int rootX, rootY, winX, winY;
    unsigned mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &winX,
                  &winY, &mask);
    return mask & Button1Mask;
}

// A press waits in the output buffer for its release, so that a key typed without a pause goes
// to the server in one write, as one key; whatever waits or handles events in between sends it
// first (flush()).
void XConnection::key(unsigned keycode, bool down) {
    ownInputSent();
    XTestFakeKeyEvent(display_, keycode, down ? True : False, CurrentTime);
    if (down)
        return;
    if (keySequence_ > 0)
        XFlush(display_);
    else
        ownInputHandled();
}

void XConnection::beginKeySequence() {
    ++keySequence_;
}

void XConnection::endKeySequence() {
    if (keySequence_ == 0 || --keySequence_ > 0)
        return;
    sequenceLocks_.reset();
    if (ownInputSince_)
        ownInputHandled();
}

// Before a wait the server takes in what was sent, so that the time of own input stays bounded
// by the keys themselves and not by the waits between them.
void XConnection::flush() {
    if (ownInputSince_)
        ownInputHandled();
    else
        XFlush(display_);
}

void XConnection::sync() {
    XSync(display_, False);
}

namespace {
constexpr auto AutoRepeatReadMs = std::chrono::milliseconds(500);
}

bool XConnection::autoRepeat(unsigned keycode) {
    const auto now = std::chrono::steady_clock::now();
    if (autoRepeats_.empty() || now - autoRepeatsRead_ > AutoRepeatReadMs) {
        XKeyboardState state{};
        XGetKeyboardControl(display_, &state);
        autoRepeats_.assign(std::begin(state.auto_repeats), std::end(state.auto_repeats));
        autoRepeats_.push_back(state.global_auto_repeat == AutoRepeatModeOn);
        autoRepeatsRead_ = now;
    }
    return keycode < 256 && autoRepeats_.back() &&
           (autoRepeats_[keycode / 8] & (1 << (keycode % 8)));
}

void XConnection::setAutoRepeat(unsigned keycode, bool on) {
    XKeyboardControl control{};
    control.key = static_cast<int>(keycode);
    control.auto_repeat_mode = on ? AutoRepeatModeOn : AutoRepeatModeOff;
    XChangeKeyboardControl(display_, KBKey | KBAutoRepeatMode, &control);
}

const std::vector<unsigned long>& XConnection::keymap() {
    if (keysyms_.empty()) {
        XDisplayKeycodes(display_, &minKeycode_, &maxKeycode_);
        KeySym* syms = XGetKeyboardMapping(display_, static_cast<KeyCode>(minKeycode_),
                                           maxKeycode_ - minKeycode_ + 1, &keysymsPerKeycode_);
        if (syms) {
            keysyms_.assign(syms, syms + (maxKeycode_ - minKeycode_ + 1) * keysymsPerKeycode_);
            XFree(syms);
        }
    }
    return keysyms_;
}

// A key whose unshifted symbol types the character wins (the keypad's '+' before Shift+'='), so
// that a virtual key names the same key however it is typed. Each answer is kept until the keymap
// changes.
KeyLookup XConnection::keyForCharacter(char32_t c) {
    const auto& syms = keymap();
    const int per = keysymsPerKeycode_;
    if (c == 0 || per == 0)
        return {};
    if (const auto found = keysFound_.find(c); found != keysFound_.end())
        return found->second;
    KeyLookup key;
    for (int level = 0; level < per && !key.keycode; ++level)
        for (int kc = minKeycode_; kc <= maxKeycode_; ++kc)
            if (characterOf(syms[(kc - minKeycode_) * per + level]) == c) {
                key = {static_cast<unsigned>(kc), level > 0};
                break;
            }
    keysFound_[c] = key;
    return key;
}

_XkbDesc* XConnection::keyTypes() {
    if (!xkb_)
        xkb_ = XkbGetMap(display_, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
    return xkb_;
}

void XConnection::forgetKeymap() {
    keysyms_.clear();
    keysFound_.clear();
    if (xkb_)
        XkbFreeKeyboard(xkb_, 0, True);
    xkb_ = nullptr;
}

namespace {

// The group a key takes its symbols from while the keyboard is in `group`: a key with fewer
// groups wraps, clamps or redirects it as the key says. -1 for a key without symbols.
int groupOfKey(XkbDescPtr xkb, unsigned kc, int group) {
    const int count = XkbKeyNumGroups(xkb, kc);
    if (count == 0)
        return -1;
    if (group < count)
        return group;
    const unsigned char info = XkbKeyGroupInfo(xkb, kc);
    switch (XkbOutOfRangeGroupAction(info)) {
    case XkbClampIntoRange:
        return count - 1;
    case XkbRedirectIntoRange:
        return XkbOutOfRangeGroupNumber(info) < count ? XkbOutOfRangeGroupNumber(info) : 0;
    default:
        return group % count;
    }
}

// The symbol a client reads from the key with these modifiers in effect: the level the key's
// type gives them, and where the type leaves Caps Lock unused, the symbol's capital (Caps Lock
// on an AZERTY layout turns the bare key of '0' into 'À', not into '0').
KeySym symbolOf(XkbDescPtr xkb, unsigned kc, int group, unsigned mods) {
    const XkbKeyTypePtr type = XkbKeyKeyType(xkb, kc, group);
    const unsigned relevant = mods & type->mods.mask;
    int level = 0;
    unsigned preserved = 0;
    for (int i = 0; i < type->map_count; ++i)
        if (type->map[i].active && type->map[i].mods.mask == relevant) {
            level = type->map[i].level;
            preserved = type->preserve ? type->preserve[i].mask : 0;
            break;
        }
    if (level >= XkbKeyGroupWidth(xkb, kc, group))
        return NoSymbol;
    KeySym sym = XkbKeySymEntry(xkb, kc, level, group);
    if ((mods & LockMask) && !(type->mods.mask & ~preserved & LockMask)) {
        KeySym lower = sym, upper = sym;
        XConvertCase(sym, &lower, &upper);
        sym = upper;
    }
    return sym;
}

} // namespace

// The locks are read anew each time: the user may switch Caps Lock between two calls. A key that
// types the character bare wins over one that needs Shift (the keypad's '+' before Shift+'='),
// and the lower keycode (the main keys) among equals. Levels reached only with AltGr are not
// used: Fernwerk presses Shift alone.
// Within a key sequence the state is read once: the user's hands are off the keyboard, and a
// latched modifier is used up by the sequence's first key, so only the locks are kept.
KeyLookup XConnection::keyToType(char32_t c) {
    XkbDescPtr xkb = keyTypes();
    if (c == 0 || !xkb || !xkb->map)
        return {};
    LockState lockState{};
    if (keySequence_ > 0 && sequenceLocks_) {
        lockState = *sequenceLocks_;
    } else {
        XkbStateRec state{};
        if (XkbGetState(display_, XkbUseCoreKbd, &state) != Success)
            return {};
        lockState = {state.group, static_cast<unsigned>(state.locked_mods | state.latched_mods)};
        if (keySequence_ > 0)
            sequenceLocks_ = LockState{state.group, state.locked_mods};
    }
    const unsigned locks = lockState.locks;
    KeyLookup found;
    for (unsigned kc = xkb->min_key_code; kc <= xkb->max_key_code && kc < 256; ++kc) {
        const int group = groupOfKey(xkb, kc, lockState.group);
        if (group < 0)
            continue;
        for (const bool shift : {false, true}) {
            if (found.keycode && (shift || !found.shifted))
                break;
            if (characterOf(symbolOf(xkb, kc, group, locks | (shift ? ShiftMask : 0))) == c) {
                found = {kc, shift};
                break;
            }
        }
    }
    return found;
}

unsigned XConnection::keyForKeysym(const char* name) {
    const auto& syms = keymap();
    const KeySym wanted = XStringToKeysym(name);
    for (int level = 0; wanted != NoSymbol && level < keysymsPerKeycode_; ++level)
        for (int kc = minKeycode_; kc <= maxKeycode_; ++kc)
            if (syms[(kc - minKeycode_) * keysymsPerKeycode_ + level] == wanted)
                return static_cast<unsigned>(kc);
    return 0;
}

bool XConnection::keyDown(unsigned keycode) {
    char keys[32];
    XQueryKeymap(display_, keys);
    return keycode < 256 && (keys[keycode / 8] & (1 << (keycode % 8)));
}

bool XConnection::keysymDown(const std::vector<const char*>& names) {
    const auto& syms = keymap();
    char keys[32];
    XQueryKeymap(display_, keys);
    for (const char* name : names) {
        const KeySym wanted = XStringToKeysym(name);
        for (int kc = minKeycode_; wanted != NoSymbol && kc <= maxKeycode_ && kc < 256; ++kc)
            for (int level = 0; level < keysymsPerKeycode_; ++level)
                if (syms[(kc - minKeycode_) * keysymsPerKeycode_ + level] == wanted &&
                    (keys[kc / 8] & (1 << (kc % 8))))
                    return true;
    }
    return false;
}

bool XConnection::grabKey(unsigned keycode, uint32_t modifiers) {
    const unsigned mask = modifierMask(modifiers);
    const Window root = DefaultRootWindow(display_);
    ErrorTrap trap(display_);
    for (unsigned lock : LockVariants)
        XGrabKey(display_, static_cast<int>(keycode), mask | lock, root, False, GrabModeAsync,
                 GrabModeAsync);
    if (trap.finish() == 0)
        return true;
    ErrorTrap cleanup(display_);
    for (unsigned lock : LockVariants)
        XUngrabKey(display_, static_cast<int>(keycode), mask | lock, root);
    cleanup.finish();
    return false;
}

void XConnection::ungrabKey(unsigned keycode, uint32_t modifiers) {
    const unsigned mask = modifierMask(modifiers);
    ErrorTrap trap(display_);
    for (unsigned lock : LockVariants)
        XUngrabKey(display_, static_cast<int>(keycode), mask | lock, DefaultRootWindow(display_));
    trap.finish();
}

// A window manager with focus-stealing prevention weighs a request by its time; a pager sends the
// time of the user's click, and this request stands for one.
bool XConnection::activate(uint64_t window) {
    const unsigned long now = serverTime();
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = atom("_NET_ACTIVE_WINDOW", netActiveWindow_);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2; // request from a pager: the user asked for it
    e.xclient.data.l[1] = static_cast<long>(now);
    ErrorTrap trap(display_);
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XRaiseWindow(display_, window);
    return trap.finish() == 0;
}

bool XConnection::present(uint64_t window) {
    const Window root = DefaultRootWindow(display_);
    std::vector<unsigned long> desktop, current;
    {
        RoundTripTrap trap(display_);
        desktop = cardinals(window, atom("_NET_WM_DESKTOP", netWmDesktop_), XA_CARDINAL);
        current = cardinals(root, atom("_NET_CURRENT_DESKTOP", netCurrentDesktop_), XA_CARDINAL);
    }
    if (!desktop.empty() && !current.empty() && (desktop.front() & 0xFFFFFFFFul) != 0xFFFFFFFFul &&
        desktop.front() != current.front()) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = root;
        e.xclient.message_type = atom("_NET_CURRENT_DESKTOP", netCurrentDesktop_);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(desktop.front());
        e.xclient.data.l[1] = static_cast<long>(serverTime());
        XSendEvent(display_, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    }
    return activate(window);
}

unsigned long XConnection::serverTime() {
    const Window root = DefaultRootWindow(display_);
    if (!timeWindow_) {
        XSetWindowAttributes attributes{};
        attributes.event_mask = PropertyChangeMask;
        attributes.override_redirect = True;
        timeWindow_ = XCreateWindow(display_, root, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent,
                                    CWEventMask | CWOverrideRedirect, &attributes);
    }
    const Atom property = atom("_FERNWERK_ZEIT", fernwerkZeit_);
    XChangeProperty(display_, timeWindow_, property, XA_CARDINAL, 32, PropModeReplace, nullptr, 0);
    XEvent e{};
    XWindowEvent(display_, timeWindow_, PropertyChangeMask, &e);
    return e.xproperty.time;
}

std::vector<unsigned long> XConnection::cardinals(unsigned long window, unsigned long property,
                                                  unsigned long type) {
    std::vector<unsigned long> values;
    Atom actual = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window, property, 0, 4096, False, type, &actual, &format,
                           &items, &after, &data) == Success &&
        actual == type && format == 32) {
        const auto* v = reinterpret_cast<const unsigned long*>(data);
        values.assign(v, v + items);
    }
    if (data)
        XFree(data);
    return values;
}

// _NET_CLIENT_LIST_STACKING lists bottom to top; a window manager without it gives its clients
// in the order they were mapped.
std::vector<WindowPlace> XConnection::clientWindows() {
    const Window root = DefaultRootWindow(display_);
    std::vector<unsigned long> clients;
    {
        RoundTripTrap trap(display_);
        clients =
            cardinals(root, atom("_NET_CLIENT_LIST_STACKING", netClientListStacking_), XA_WINDOW);
        if (clients.empty())
            clients = cardinals(root, atom("_NET_CLIENT_LIST", netClientList_), XA_WINDOW);
    }
    std::vector<WindowPlace> places;
    for (auto w = clients.rbegin(); w != clients.rend(); ++w)
        if (auto place = placeOf(*w))
            places.push_back(std::move(*place));
    return places;
}

// Iconified as ICCCM's WM_STATE says or as _NET_WM_STATE_HIDDEN says; a window on all desktops
// (0xFFFFFFFF) is on the current one.
bool XConnection::originOf(uint64_t window, int32_t& x, int32_t& y) {
    RoundTripTrap trap(display_);
    Window child = None;
    int rootX = 0, rootY = 0;
    if (!XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &rootX, &rootY,
                               &child))
        return false;
    x = rootX;
    y = rootY;
    return true;
}

std::optional<WindowPlace> XConnection::placeOf(uint64_t window) {
    const Window root = DefaultRootWindow(display_);
    RoundTripTrap trap(display_);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window, &attributes))
        return std::nullopt;
    WindowPlace place;
    Window child = None;
    int x = 0, y = 0;
    if (!XTranslateCoordinates(display_, window, root, 0, 0, &x, &y, &child))
        return std::nullopt;
    place.x = x;
    place.y = y;
    place.width = attributes.width;
    place.height = attributes.height;
    place.facts = factsOf(window);
    place.facts.title = titleOf(window);
    const Atom wmState = atom("WM_STATE", wmState_);
    const std::vector<unsigned long> state = cardinals(window, wmState, wmState);
    place.iconic = !state.empty() && state.front() == IconicState;
    const auto desktop = cardinals(window, atom("_NET_WM_DESKTOP", netWmDesktop_), XA_CARDINAL);
    const auto current =
        cardinals(root, atom("_NET_CURRENT_DESKTOP", netCurrentDesktop_), XA_CARDINAL);
    place.otherDesktop = !desktop.empty() && !current.empty() &&
                         (desktop.front() & 0xFFFFFFFFul) != 0xFFFFFFFFul &&
                         desktop.front() != current.front();
    // A window manager hides the windows of other desktops too; that is no minimising.
    const Atom hidden = atom("_NET_WM_STATE_HIDDEN", netWmStateHidden_);
    for (unsigned long s : cardinals(window, atom("_NET_WM_STATE", netWmState_), XA_ATOM))
        place.iconic = place.iconic || (s == hidden && !place.otherDesktop);
    return place;
}

unsigned long XConnection::atom(const char* name, unsigned long& cache) {
    if (!cache)
        cache = XInternAtom(display_, name, False);
    return cache;
}

bool XConnection::hasWmState(unsigned long window) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display_, window, atom("WM_STATE", wmState_), 0, 0, False,
                                          AnyPropertyType, &type, &format, &items, &after, &data);
    if (data)
        XFree(data);
    return status == Success && type != None;
}

// The client inside a frame lies a level or two down; the topmost such child wins.
unsigned long XConnection::clientIn(unsigned long window, int depth) {
    if (hasWmState(window))
        return window;
    if (depth == 0)
        return 0;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, window, &root, &parent, &children, &count))
        return 0;
    unsigned long found = 0;
    for (unsigned i = count; i-- > 0 && !found;)
        found = clientIn(children[i], depth - 1);
    if (children)
        XFree(children);
    return found;
}

WindowFacts XConnection::factsOf(unsigned long window) {
    WindowFacts facts;
    facts.window = window;
    XClassHint hint{};
    if (XGetClassHint(display_, window, &hint)) {
        if (hint.res_class)
            facts.wmClass = hint.res_class;
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* pid = nullptr;
    if (XGetWindowProperty(display_, window, atom("_NET_WM_PID", netWmPid_), 0, 1, False,
                           XA_CARDINAL, &type, &format, &items, &after, &pid) == Success &&
        type == XA_CARDINAL && format == 32 && items == 1)
        facts.pid = static_cast<int64_t>(*reinterpret_cast<unsigned long*>(pid));
    if (pid)
        XFree(pid);
    facts.kind = kindOf(window);
    return facts;
}

// _NET_WM_NAME in UTF-8, else WM_NAME in ISO 8859-1.
std::string XConnection::titleOf(unsigned long window) {
    std::string title;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* name = nullptr;
    const Atom utf8 = atom("UTF8_STRING", utf8String_);
    if (XGetWindowProperty(display_, window, atom("_NET_WM_NAME", netWmName_), 0, 1024, False, utf8,
                           &type, &format, &items, &after, &name) == Success &&
        type == utf8 && format == 8) {
        title.assign(reinterpret_cast<const char*>(name), items);
        XFree(name);
        return title;
    }
    if (name)
        XFree(name);
    if (char* latin1 = nullptr; XFetchName(display_, window, &latin1) && latin1) {
        for (const char* c = latin1; *c; ++c) { // ISO 8859-1 to UTF-8
            const auto b = static_cast<unsigned char>(*c);
            if (b < 0x80) {
                title += static_cast<char>(b);
            } else {
                title += static_cast<char>(0xC0 | (b >> 6));
                title += static_cast<char>(0x80 | (b & 0x3F));
            }
        }
        XFree(latin1);
    }
    return title;
}

// A window the window manager does not manage (override-redirect) is a menu, a tooltip or the
// like, whatever it says of itself. Otherwise its _NET_WM_WINDOW_TYPE tells, the first type this
// code knows winning as the hint's order of preference asks; a window without such a type that is
// transient for another (WM_TRANSIENT_FOR) is that one's dialog.
WindowKind XConnection::kindOf(unsigned long window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, window, &attributes) && attributes.override_redirect)
        return WindowKind::Popup;
    if (windowTypes_.empty()) {
        static const std::pair<const char*, WindowKind> known[] = {
            {"_NET_WM_WINDOW_TYPE_NORMAL", WindowKind::Normal},
            {"_NET_WM_WINDOW_TYPE_DIALOG", WindowKind::Dialog},
            {"_NET_WM_WINDOW_TYPE_UTILITY", WindowKind::Dialog},
            {"_NET_WM_WINDOW_TYPE_MENU", WindowKind::Popup},
            {"_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", WindowKind::Popup},
            {"_NET_WM_WINDOW_TYPE_POPUP_MENU", WindowKind::Popup},
            {"_NET_WM_WINDOW_TYPE_TOOLTIP", WindowKind::Popup},
            {"_NET_WM_WINDOW_TYPE_COMBO", WindowKind::Popup},
            {"_NET_WM_WINDOW_TYPE_NOTIFICATION", WindowKind::Popup},
            {"_NET_WM_WINDOW_TYPE_DND", WindowKind::Popup},
            {"_NET_WM_WINDOW_TYPE_SPLASH", WindowKind::Popup},
            {"_NET_WM_WINDOW_TYPE_TOOLBAR", WindowKind::Popup},
        };
        std::vector<char*> names;
        for (const auto& [name, kind] : known)
            names.push_back(const_cast<char*>(name));
        std::vector<Atom> atoms(names.size());
        if (XInternAtoms(display_, names.data(), static_cast<int>(names.size()), False,
                         atoms.data()))
            for (size_t i = 0; i < atoms.size(); ++i)
                windowTypes_.emplace(atoms[i], known[i].second);
    }
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<WindowKind> declared;
    if (XGetWindowProperty(display_, window, atom("_NET_WM_WINDOW_TYPE", netWmWindowType_), 0, 16,
                           False, XA_ATOM, &type, &format, &items, &after, &data) == Success &&
        type == XA_ATOM && format == 32) {
        const auto* types = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < items && !declared; ++i)
            if (const auto known = windowTypes_.find(types[i]); known != windowTypes_.end())
                declared = known->second;
    }
    if (data)
        XFree(data);
    // Declared normal, a transient window is still its owner's dialog.
    if (declared && *declared != WindowKind::Normal)
        return *declared;
    Window owner = None;
    if (XGetTransientForHint(display_, window, &owner) && owner != None)
        return WindowKind::Dialog;
    return WindowKind::Normal;
}

// Windows may vanish while they are looked at; the trap keeps that from ending the program, and
// whatever was found before stays the answer. A frame keeps its client for its life, the window
// manager does not hand out a frame's id again, and a client's class, process and kind are set
// before it is mapped: what was found for a frame is kept, so that a replayed click or a pass of a
// recording asks the server one question where the frame is known, and one more for the title,
// which a messenger changes whenever a message comes in.
WindowFacts XConnection::topLevelAt(int32_t x, int32_t y) {
    const Window root = DefaultRootWindow(display_);
    RoundTripTrap trap(display_);
    Window top = None;
    int unusedX = 0, unusedY = 0;
    if (!XTranslateCoordinates(display_, root, root, x, y, &unusedX, &unusedY, &top) || top == None)
        return {};
    WindowFacts facts;
    if (const auto known = frames_.find(top); known != frames_.end()) {
        facts = known->second;
    } else {
        const unsigned long client = clientIn(top, 3);
        facts = factsOf(client ? client : top);
        if (!facts.wmClass.empty()) { // one without a class is named by its title; not kept
            if (frames_.size() > 256)
                frames_.clear();
            frames_.emplace(top, facts);
        }
    }
    facts.title = titleOf(facts.window);
    return facts;
}

WindowFacts XConnection::focusedTopLevel() {
    const auto withTitle = [this](Window w) {
        WindowFacts facts = factsOf(w);
        facts.title = titleOf(w);
        return facts;
    };
    const Window root = DefaultRootWindow(display_);
    RoundTripTrap trap(display_);
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    if (focus == None || focus == PointerRoot || focus == root)
        return {};
    for (Window w = focus;;) {
        if (hasWmState(w))
            return withTitle(w);
        Window treeRoot = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, w, &treeRoot, &parent, &children, &count))
            return withTitle(focus);
        if (children)
            XFree(children);
        if (parent == None || parent == root)
            return withTitle(w); // a top-level window without WM_STATE stands for itself
        w = parent;
    }
}

std::optional<uint32_t> XConnection::serverIdleMs() {
    if (!screenSaverExtension_) {
        int event = 0, error = 0;
        screenSaverExtension_ = XScreenSaverQueryExtension(display_, &event, &error) != 0;
    }
    if (!*screenSaverExtension_)
        return std::nullopt;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info)
        return std::nullopt;
    std::optional<uint32_t> idle;
    if (XScreenSaverQueryInfo(display_, DefaultRootWindow(display_), info))
        idle = static_cast<uint32_t>(info->idle);
    XFree(info);
    return idle;
}

// A key is named by what it types at its first level, else by its keysym ("Shift_L"). The
// server counts its idle time in whole milliseconds, so the last input lies up to one more back.
InputState XConnection::inputState() {
    if (ownInputSince_)
        ownInputHandled(); // a press still waiting for its release
    InputState state;
    // The keys and the buttons are asked for before the idle time and answered with it: the
    // three questions take one round trip.
    xcb_connection_t* const c = XGetXCBConnection(display_);
    const xcb_query_keymap_cookie_t keymapAsked = xcb_query_keymap(c);
    const xcb_query_pointer_cookie_t pointerAsked =
        xcb_query_pointer(c, DefaultRootWindow(display_));
    const int64_t before = nowMs();
    const std::optional<uint32_t> idle = serverIdleMs();
    const int64_t after = nowMs();
    if (idle)
        userInput_.desktopMeldet(before - *idle - 1, after - *idle);
    state.msSinceUserInput = idle ? userInput_.msSeit(after) : UINT32_MAX;

    uint8_t keys[32] = {};
    if (xcb_query_keymap_reply_t* keymap = xcb_query_keymap_reply(c, keymapAsked, nullptr)) {
        std::copy(std::begin(keymap->keys), std::end(keymap->keys), keys);
        std::free(keymap);
    }
    for (unsigned kc = 8; kc < 256 && state.key.empty(); ++kc) {
        if (!(keys[kc / 8] & (1 << (kc % 8))))
            continue;
        const KeySym sym = XkbKeycodeToKeysym(display_, static_cast<KeyCode>(kc), 0, 0);
        const char32_t c = characterOf(sym);
        if (c > U' ')
            state.key = utf8(c);
        else if (const char* name = sym != NoSymbol ? XKeysymToString(sym) : nullptr)
            state.key = name;
        else // by its code; appended, as GCC 12 at -O3 warns falsely about "#" + string here
            state.key.assign(1, '#').append(std::to_string(kc));
    }
    if (xcb_query_pointer_reply_t* pointer = xcb_query_pointer_reply(c, pointerAsked, nullptr)) {
        state.button =
            pointer->mask & (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask);
        std::free(pointer);
    }
    return state;
}

} // namespace fernwerk::x11
