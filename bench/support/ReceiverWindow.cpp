#include "support/ReceiverWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <poll.h>
#include <stdexcept>
#include <thread>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// Reads the next event, waiting at most until the deadline; false when none came.
bool nextEvent(Display* d, XEvent& e, Clock::time_point deadline) {
    while (XPending(d) == 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() < 0)
            return false;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, static_cast<int>(left.count()) + 1);
    }
    XNextEvent(d, &e);
    return true;
}

} // namespace

ReceiverWindow::ReceiverWindow(int x, int y, int width, int height)
    : display_(XOpenDisplay(nullptr)), x_(x), y_(y), width_(width), height_(height) {
    if (!display_)
        throw std::runtime_error("ReceiverWindow: cannot open the display");
    Display* d = display_;
    window_ =
        XCreateSimpleWindow(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, BlackPixel(d, 0), WhitePixel(d, 0));
    XStoreName(d, window_, "bench receiver");
    // An application's class, as the replay's check of the window under a click reads it.
    char name[] = "bench_receiver", klasse[] = "BenchReceiver";
    XClassHint hint{name, klasse};
    XSetClassHint(d, window_, &hint);
    // Placed where asked: the window manager's placement policy would move it otherwise.
    XSizeHints hints{};
    hints.flags = USPosition | PPosition | USSize;
    hints.x = x;
    hints.y = y;
    hints.width = width;
    hints.height = height;
    XSetWMNormalHints(d, window_, &hints);
    XSelectInput(d, window_,
                 KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                     StructureNotifyMask | FocusChangeMask);

    // Framed: the window manager has reparented it; then its inside is moved to the point.
    // openbox drops map requests that arrive while it is still starting up, so the request is
    // repeated until it is taken.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    bool framed = false;
    XEvent e;
    while (!framed && Clock::now() < deadline) {
        XMapWindow(d, window_);
        XSync(d, False);
        const auto retry = std::min(deadline, Clock::now() + std::chrono::milliseconds(500));
        while (!framed && nextEvent(d, e, retry))
            framed = e.type == ReparentNotify;
    }
    if (!framed)
        throw std::runtime_error("ReceiverWindow: the window manager did not frame the window");
    int rx = 0, ry = 0;
    Window child;
    for (auto until = Clock::now() + std::chrono::seconds(2); Clock::now() < until;) {
        XTranslateCoordinates(d, window_, DefaultRootWindow(d), 0, 0, &rx, &ry, &child);
        if (rx == x && ry == y)
            break;
        XMoveWindow(d, window_, x, y);
        XSync(d, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    x_ = rx;
    y_ = ry;
    if (!activate())
        throw std::runtime_error("ReceiverWindow: the window did not get the keyboard focus");
    drain();
}

ReceiverWindow::~ReceiverWindow() {
    XCloseDisplay(display_);
}

std::optional<ReceiverWindow::Event> ReceiverWindow::next(Kind kind,
                                                          std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    XEvent e;
    while (nextEvent(display_, e, deadline)) {
        Event got{};
        switch (e.type) {
        case KeyPress:
            got.kind = Kind::keyPress;
            break;
        case KeyRelease:
            got.kind = Kind::keyRelease;
            break;
        case ButtonPress:
            got.kind = Kind::buttonPress;
            got.x = e.xbutton.x_root;
            got.y = e.xbutton.y_root;
            break;
        case ButtonRelease:
            got.kind = Kind::buttonRelease;
            got.x = e.xbutton.x_root;
            got.y = e.xbutton.y_root;
            break;
        default:
            continue;
        }
        if (got.kind == kind) {
            got.seen = Clock::now();
            return got;
        }
    }
    return std::nullopt;
}

void ReceiverWindow::drain() {
    XSync(display_, False);
    XEvent e;
    while (XPending(display_) > 0)
        XNextEvent(display_, &e);
}

bool ReceiverWindow::focused() {
    Window focus = 0;
    int revert;
    XGetInputFocus(display_, &focus, &revert);
    return focus == window_;
}

// The window manager may be busy (or still starting) when asked: the request is repeated, and
// the focus is also set directly, until the window has it.
bool ReceiverWindow::activate() {
    Display* d = display_;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window_;
    e.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2; // as a pager: the user asked for it
    e.xclient.data.l[1] = CurrentTime;
    for (auto until = Clock::now() + std::chrono::seconds(5); Clock::now() < until;) {
        XSendEvent(d, DefaultRootWindow(d), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XSetInputFocus(d, window_, RevertToParent, CurrentTime);
        XSync(d, False);
        for (auto retry = Clock::now() + std::chrono::milliseconds(250); Clock::now() < retry;) {
            if (focused())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    return false;
}

std::pair<int, int> ReceiverWindow::origin() {
    int x = 0, y = 0;
    Window child = None;
    XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y};
}

} // namespace bench
