/*
 * Acts on an X server over a connection of its own: input is injected through XTest, window
 * changes are requested by client messages to the root window, and state is read back from the
 * server or from window properties. Key events go through fakeKey, whose record of held keys,
 * together with the locks that setLock turned on, lets the destructor restore the keyboard. A
 * client message is only a request: XSync shows that the server has processed it, not that the
 * window manager has acted, so callers have to wait for the matching state to appear.
 */
#include "XTestClient.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

// Reads a property that holds a single window id; 0 stands for a missing property, another type or
// a failed request. Xlib delivers format 32 items as longs, whatever the size of a long, hence the
// cast to Window and not to a 32-bit type.
Window windowProperty(Display* d, Window w, const char* name) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    Window result = 0;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1, False, XA_WINDOW, &type,
                           &format, &count, &after, &data) == Success &&
        data && count == 1 && format == 32)
        result = *reinterpret_cast<Window*>(data);
    if (data)
        XFree(data);
    return result;
}

// Serves as a recognisable address for keepsErrorHandler; it ignores the errors it receives.
int sentinelHandler(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

XTestClient::XTestClient() : display_(XOpenDisplay(nullptr)) {
    if (!display_)
        throw std::runtime_error("XTestClient: cannot open the display");
}

XTestClient::~XTestClient() {
    // fakeKey takes the released code out of held_, which is what ends this loop. Working from the
    // back releases the latest key first, so modifiers pressed early go up last.
    while (!held_.empty())
        fakeKey(held_.back(), false);
    // setLock erases from locksTurnedOn_, which would invalidate the iterators of a loop over the
    // member itself, so the loop runs over a copy.
    for (const auto& lock : std::vector<std::string>(locksTurnedOn_))
        setLock(lock, false);
    XCloseDisplay(display_);
}

std::vector<unsigned> XTestClient::heldKeys() {
    char keys[32];
    XQueryKeymap(display_, keys);
    std::vector<unsigned> held;
    // The server packs one bit per keycode, lowest bit first: keycode 38 is bit 6 of byte 4, as 38
    // / 8 = 4 and 38 % 8 = 6.
    for (unsigned k = 0; k < 256; ++k)
        if (keys[k / 8] & (1 << (k % 8)))
            held.push_back(k);
    return held;
}

bool XTestClient::held(const std::string& keysym) {
    const unsigned k = keycode(keysym);
    char keys[32];
    XQueryKeymap(display_, keys);
    return keys[k / 8] & (1 << (k % 8));
}

std::string XTestClient::autoRepeatState() {
    XKeyboardState state{};
    XGetKeyboardControl(display_, &state);
    // The explicit length keeps all the bytes of the key map; without it the string would end at
    // the first zero byte.
    return std::to_string(state.global_auto_repeat) + ":" +
           std::string(state.auto_repeats, sizeof state.auto_repeats);
}

bool XTestClient::repeats(const std::string& keysym) {
    const unsigned k = keycode(keysym);
    XKeyboardState state{};
    XGetKeyboardControl(display_, &state);
    // A key repeats only if the global switch and its own bit are both on.
    return state.global_auto_repeat == AutoRepeatModeOn &&
           (state.auto_repeats[k / 8] & (1 << (k % 8)));
}

unsigned XTestClient::keycode(const std::string& keysym) {
    const KeySym sym = XStringToKeysym(keysym.c_str());
    // X keycodes start at 8, so 0 can stand both for an unknown name and for a keysym that no key
    // carries.
    const unsigned code = sym == NoSymbol ? 0 : XKeysymToKeycode(display_, sym);
    if (!code)
        throw std::runtime_error("no key for keysym " + keysym);
    return code;
}

void XTestClient::fakeKey(unsigned code, bool down) {
    XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
    XSync(display_, False);
    // Erasing before adding keeps a code in held_ at most once, even when it is pressed twice, so
    // a single release clears it.
    std::erase(held_, code);
    if (down)
        held_.push_back(code);
}

void XTestClient::press(const std::string& keysym) {
    fakeKey(keycode(keysym), true);
}

void XTestClient::release(const std::string& keysym) {
    fakeKey(keycode(keysym), false);
}

void XTestClient::chord(const std::vector<std::string>& keysyms) {
    // An unknown keysym throws midway; keys pressed before it stay down until they are released or
    // the client is destroyed.
    for (const auto& k : keysyms)
        press(k);
    for (auto k = keysyms.rbegin(); k != keysyms.rend(); ++k)
        release(*k);
}

bool XTestClient::lockOn(const std::string& keysym) {
    Window root, child;
    int rx, ry, wx, wy;
    unsigned mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rx, &ry, &wx, &wy, &mask);
    // Names other than Caps_Lock are checked against Mod2, the modifier that Num Lock usually
    // sets.
    return mask & (keysym == "Caps_Lock" ? LockMask : Mod2Mask);
}

void XTestClient::setLock(const std::string& keysym, bool on) {
    // The key toggles its lock, so it is tapped only when the state differs. A lock found already
    // on is not recorded, and the destructor leaves it on.
    if (lockOn(keysym) == on)
        return;
    chord({keysym});
    std::erase(locksTurnedOn_, keysym);
    if (on)
        locksTurnedOn_.push_back(keysym);
}

void XTestClient::movePointer(int x, int y) {
    // Screen -1 means the screen the pointer is currently on.
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
}

// openbox's click-to-focus grab freezes the pointer at a press until it has handled it; a
// release or move sent meanwhile would be applied in the wrong place. The button state shows when
// the server has delivered the change.
void XTestClient::button1(bool down) {
    XTestFakeButtonEvent(display_, 1, down ? True : False, CurrentTime);
    XSync(display_, False);
    // If the state does not change within five seconds, the call returns without an error, so a
    // press that stays frozen shows up only in later checks.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (button1Down() != down && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void XTestClient::click(int x, int y) {
    movePointer(x, y);
    button1(true);
    button1(false);
}

bool XTestClient::button1Down() {
    Window root, child;
    int rx, ry, wx, wy;
    unsigned mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rx, &ry, &wx, &wy, &mask);
    return mask & Button1Mask;
}

std::pair<int, int> XTestClient::pointer() {
    Window root, child;
    int x = 0, y = 0, wx, wy;
    unsigned mask;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &x, &y, &wx, &wy, &mask);
    return {x, y};
}

unsigned long XTestClient::activeWindow() {
    return windowProperty(display_, DefaultRootWindow(display_), "_NET_ACTIVE_WINDOW");
}

bool XTestClient::managed(unsigned long window) {
    const Atom wmState = XInternAtom(display_, "WM_STATE", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    // WM_STATE is both the name and the type of the property, and its first item is the state. An
    // iconified window therefore gives false, as does one without the property.
    const bool normal = XGetWindowProperty(display_, window, wmState, 0, 2, False, wmState, &type,
                                           &format, &count, &after, &data) == Success &&
                        data && count >= 1 && *reinterpret_cast<long*>(data) == NormalState;
    if (data)
        XFree(data);
    return normal;
}

void XTestClient::activate(unsigned long window) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    // Source 2 says that a pager asks, acting for the user; window managers may refuse activation
    // to ordinary applications to prevent focus stealing.
    e.xclient.data.l[0] = 2;
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(display_, False);
}

// The flag bits tell the window manager which values count. With width 800 and height 0, bits 8, 9
// and 10 are set but not 11, so the zero height is ignored rather than applied.
void XTestClient::moveFrame(unsigned long window, int x, int y, int width, int height) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display_, "_NET_MOVERESIZE_WINDOW", False);
    e.xclient.format = 32;
    // North-west gravity; x, y and the given dimensions are set; the request comes from a pager.
    e.xclient.data.l[0] = NorthWestGravity | (1L << 8) | (1L << 9) | (width ? 1L << 10 : 0) |
                          (height ? 1L << 11 : 0) | (2L << 12);
    e.xclient.data.l[1] = x;
    e.xclient.data.l[2] = y;
    e.xclient.data.l[3] = width;
    e.xclient.data.l[4] = height;
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(display_, False);
}

void XTestClient::requestClose(unsigned long window) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display_, "_NET_CLOSE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = CurrentTime;
    e.xclient.data.l[1] = 2; // from a pager or the user
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(display_, False);
}

namespace {
// The message goes to the root window because the window manager listens there with the
// substructure masks. The window field names the window concerned, which is the root itself for
// settings of the whole desktop.
void toRoot(Display* d, unsigned long window, const char* type, long a, long b = 0) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, type, False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = a;
    e.xclient.data.l[1] = b;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &e);
    XSync(d, False);
}

// Reads one format 32 item, or gives -1 when the property is missing, has another type or holds no
// item. The type is a parameter because WM_STATE is not stored as a CARDINAL.
long cardinal(Display* d, unsigned long window, const char* name, Atom type) {
    Atom actual = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    long value = -1;
    if (XGetWindowProperty(d, window, XInternAtom(d, name, False), 0, 1, False, type, &actual,
                           &format, &items, &after, &data) == Success &&
        actual == type && format == 32 && items == 1)
        value = *reinterpret_cast<long*>(data);
    if (data)
        XFree(data);
    return value;
}
} // namespace

void XTestClient::minimise(unsigned long window) {
    toRoot(display_, window, "WM_CHANGE_STATE", IconicState);
}

bool XTestClient::minimised(unsigned long window) {
    const Atom wmState = XInternAtom(display_, "WM_STATE", False);
    return cardinal(display_, window, "WM_STATE", wmState) == IconicState;
}

void XTestClient::setDesktopCount(int count) {
    toRoot(display_, DefaultRootWindow(display_), "_NET_NUMBER_OF_DESKTOPS", count);
}

int XTestClient::desktopCount() {
    return static_cast<int>(
        cardinal(display_, DefaultRootWindow(display_), "_NET_NUMBER_OF_DESKTOPS", XA_CARDINAL));
}

void XTestClient::showDesktop(int desktop) {
    toRoot(display_, DefaultRootWindow(display_), "_NET_CURRENT_DESKTOP", desktop, CurrentTime);
}

int XTestClient::currentDesktop() {
    return static_cast<int>(
        cardinal(display_, DefaultRootWindow(display_), "_NET_CURRENT_DESKTOP", XA_CARDINAL));
}

void XTestClient::moveToDesktop(unsigned long window, int desktop) {
    // The 2 marks the request as coming from a pager, as in activate.
    toRoot(display_, window, "_NET_WM_DESKTOP", desktop, 2);
}

int XTestClient::desktopOf(unsigned long window) {
    return static_cast<int>(cardinal(display_, window, "_NET_WM_DESKTOP", XA_CARDINAL));
}

XTestClient::Rect XTestClient::area(unsigned long window) {
    Window root, child;
    int x, y;
    unsigned width = 0, height = 0, border, depth;
    XGetGeometry(display_, window, &root, &x, &y, &width, &height, &border, &depth);
    // XGetGeometry gives a position relative to the parent, which is the frame once a window
    // manager has reparented the window. Translating the window's own origin to the root replaces
    // x and y with screen coordinates.
    XTranslateCoordinates(display_, window, root, 0, 0, &x, &y, &child);
    return {x, y, static_cast<int>(width), static_cast<int>(height)};
}

XTestClient::Rect XTestClient::frame(unsigned long window) {
    Window w = window, root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // Climbs until the parent is the root: from a client inside a frame, w ends as the frame, and
    // a window directly below the root stays itself. Each query allocates a new child list, so the
    // old one is freed before the next step and the last one after the loop.
    while (XQueryTree(display_, w, &root, &parent, &children, &count) && parent && parent != root) {
        if (children)
            XFree(children);
        children = nullptr;
        w = parent;
    }
    if (children)
        XFree(children);
    int x, y;
    unsigned width = 0, height = 0, border = 0, depth;
    XGetGeometry(display_, w, &root, &x, &y, &width, &height, &border, &depth);
    // X counts the border outside width and height, on both sides: 100 wide with a border of 2
    // gives 104. The position already refers to the border's outer corner.
    return {x, y, static_cast<int>(width + 2 * border), static_cast<int>(height + 2 * border)};
}

XTestClient::Rect XTestClient::screen() {
    return area(DefaultRootWindow(display_));
}

bool XTestClient::grabWithAlt(const std::string& keysym) {
    const unsigned code = keycode(keysym);
    // Static because Xlib takes a plain function pointer as handler, and a lambda converts to one
    // only without captures.
    static int error;
    error = 0;
    // Delivers errors from earlier requests to the previous handler, so that they are not taken
    // for a failed grab.
    XSync(display_, False);
    const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent* e) {
        error = e->error_code;
        return 0;
    });
    // A key grab matches the modifier state exactly, so Alt with Num Lock on needs a grab of its
    // own. The grabs last as long as this connection, since nothing here releases them.
    for (unsigned lock : {0u, unsigned(Mod2Mask)})
        XGrabKey(display_, static_cast<int>(code), Mod1Mask | lock, DefaultRootWindow(display_),
                 False, GrabModeAsync, GrabModeAsync);
    // Grab errors arrive asynchronously; without this round trip they could reach the previous
    // handler after it is restored, and the result would be true.
    XSync(display_, False);
    XSetErrorHandler(previous);
    return error == 0;
}

bool XTestClient::keepsErrorHandler(const std::function<void()>& action) {
    const XErrorHandler previous = XSetErrorHandler(&sentinelHandler);
    action();
    // XSetErrorHandler returns the handler it replaces, so one call both restores the previous
    // handler and tells whether the action left the sentinel in place.
    return XSetErrorHandler(previous) == &sentinelHandler;
}
