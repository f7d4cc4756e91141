/*
 * Measures when a newly started process first draws into a window, using its own X connection. The
 * constructor subscribes to windows created on the root, arm empties the event queue, and
 * firstPaint puts a damage object on each new window until one owned by the process reports
 * drawing. Call arm, start the program, then call firstPaint: creation events that arrive in
 * between wait in the queue.
 */
#include "support/PaintWatcher.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <map>
#include <poll.h>
#include <stdexcept>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

int ignoreErrors(Display*, XErrorEvent*) {
    return 0; // a window may be gone before its damage object is made or read
}

// Gives -1, which matches no process, when the property is missing or has another type. Xlib hands
// over 32-bit items as longs, even where a long has 64 bits, hence the cast.
long windowPid(Display* d, Window w) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) == Success &&
        data && count == 1 && format == 32)
        pid = *reinterpret_cast<long*>(data);
    if (data)
        XFree(data);
    return pid;
}

} // namespace

PaintWatcher::PaintWatcher() : display_(XOpenDisplay(nullptr)) {
    if (!display_)
        throw std::runtime_error("PaintWatcher: cannot open the display");
    int error;
    if (!XDamageQueryExtension(display_, &damageEvent_, &error)) {
        // The destructor does not run when a constructor throws, so the display is closed here.
        XCloseDisplay(display_);
        throw std::runtime_error("PaintWatcher: the X server has no DAMAGE extension");
    }
    // This holds for the whole process, not just this connection. Xlib's default handler would end
    // the program.
    XSetErrorHandler(&ignoreErrors);
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
}

PaintWatcher::~PaintWatcher() {
    XCloseDisplay(display_);
}

void PaintWatcher::arm() {
    // The round trip brings all earlier events into the queue, so the loop below discards them
    // too.
    XSync(display_, False);
    XEvent e;
    while (XPending(display_) > 0)
        XNextEvent(display_, &e);
}

std::optional<Clock::time_point> PaintWatcher::firstPaint(pid_t pid, std::chrono::seconds timeout) {
    Display* d = display_;
    const auto deadline = Clock::now() + timeout;
    std::map<Window, Damage> watched;
    std::optional<Clock::time_point> result;
    while (!result) {
        if (XPending(d) == 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() < 0)
                break;
            pollfd p{ConnectionNumber(d), POLLIN, 0};
            // The milliseconds are rounded down: with 0.4 ms left, a timeout of 0 would spin, so
            // one is added.
            poll(&p, 1, static_cast<int>(left.count()) + 1);
            continue;
        }
        XEvent e;
        XNextEvent(d, &e);
        // Taken before windowPid, whose round trip would otherwise count as start time.
        const auto seen = Clock::now();
        if (e.type == CreateNotify && !e.xcreatewindow.override_redirect) {
            watched[e.xcreatewindow.window] =
                XDamageCreate(d, e.xcreatewindow.window, XDamageReportNonEmpty);
        } else if (e.type == damageEvent_ + XDamageNotify) {
            const auto& n = reinterpret_cast<const XDamageNotifyEvent&>(e);
            // The owner is looked up at drawing time, since a program sets this property only
            // after creating the window.
            if (windowPid(d, n.drawable) == pid) {
                result = seen;
            } else if (auto it = watched.find(n.drawable); it != watched.end()) {
                XDamageDestroy(d, it->second); // someone else's window: no longer of interest
                watched.erase(it);
            }
        }
    }
    for (const auto& [w, damage] : watched)
        XDamageDestroy(d, damage);
    XSync(d, False);
    return result;
}

} // namespace bench
