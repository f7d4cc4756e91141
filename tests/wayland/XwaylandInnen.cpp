/*
 * Asks the X server where the window's point 0, 0 lies in root coordinates, over a connection
 * opened per call.
 */
#include "XwaylandInnen.h"

#include <X11/Xlib.h>

std::optional<QPoint> XwaylandInnen(unsigned long fenster) {
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return std::nullopt;
    int x = 0, y = 0;
    Window kind = 0;
    const bool ok = XTranslateCoordinates(d, fenster, DefaultRootWindow(d), 0, 0, &x, &y, &kind);
    XCloseDisplay(d);
    if (!ok)
        return std::nullopt;
    return QPoint(x, y);
}
