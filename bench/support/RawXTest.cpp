/*
 * Turns characters and points into XTest requests on a private Xlib connection that the
 * constructor opens and the destructor closes. Requests collect in Xlib's output buffer, so the
 * flushes and the round trips of XQueryPointer and XSync decide what reaches the server together.
 * type and click do not wait for their effect, while clickLanding polls the button state between
 * its steps.
 */
#include "support/RawXTest.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <stdexcept>

namespace bench {

RawXTest::RawXTest() : display_(XOpenDisplay(nullptr)) {
    if (!display_)
        throw std::runtime_error("RawXTest: cannot open the display");
    int event, error, major, minor;
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        // The destructor does not run when a constructor throws, so the connection has to be
        // closed here.
        XCloseDisplay(display_);
        throw std::runtime_error("RawXTest: no XTest extension");
    }
}

RawXTest::~RawXTest() {
    XCloseDisplay(display_);
}

void RawXTest::type(const std::string& text) {
    for (const char c : text) {
        const char name[2] = {c, 0};
        // Works for characters that are their own keysym name, such as '7' or 'a'; '-' is not, its
        // keysym is called minus.
        const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(name));
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XFlush(display_);
    }
}

void RawXTest::click(int x, int y) {
    Window root, child;
    int rootX = 0, rootY = 0, winX, winY;
    unsigned mask;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &winX,
                  &winY, &mask);
    // Screen -1 stands for the screen the pointer is on.
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
    XFlush(display_);
}

void RawXTest::clickLanding(int x, int y) {
    Window root, child;
    int rootX = 0, rootY = 0, winX, winY;
    unsigned mask;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &winX,
                  &winY, &mask);
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    // The query's round trip also sends the queued motion and press, so no flush is needed before
    // it.
    waitForButton(true);
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    waitForButton(false);
    XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
    XFlush(display_);
}

void RawXTest::waitForButton(bool down) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (;;) {
        Window root, child;
        int rootX, rootY, winX, winY;
        unsigned mask = 0;
        XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &winX,
                      &winY, &mask);
        // Polls without sleeping and gives up silently after a second, so the caller goes on to
        // its next request either way.
        if (((mask & Button1Mask) != 0) == down || std::chrono::steady_clock::now() > deadline)
            return;
    }
}

void RawXTest::movePointer(int x, int y) {
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    // Unlike a flush, this returns only once the server has processed the move.
    XSync(display_, False);
}

} // namespace bench
