// How the program names what it sees on the screen: a point, a rectangle, and a top-level window
// by its application, kind and title. The desktop answers in these terms, and the click record
// keeps them.
#pragma once

#include <QString>

#include <cstdint>

namespace fernwerk {

using WindowHandle = quintptr; // a native window id (X11 Window, Win32 HWND)

struct Punkt {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const Punkt&, const Punkt&) = default;
};

// What a top-level window is to its application. A dialog or a menu of the messenger lies over
// its own window at times, with the same application; a click meant for the window would land in
// it.
enum class FensterArt : uint8_t {
    Normal, // a main window (the browser's, the messenger's)
    Dialog, // a window that belongs to another of its application (X11: transient, a dialog type)
    Popup,  // a menu, a tooltip, a notification: not managed like a window (X11: override-redirect)
};

// A top-level window as the desktop names it: which application it belongs to and its title.
// The application is what stays the same from one start of a program to the next: on X11 the
// class of WM_CLASS, on Windows the executable's file name (with the window's class beside it).
struct FensterInfo {
    WindowHandle fenster = 0; // 0: no application's window (the bare desktop, nothing known)
    QString anwendung;
    QString klasse; // Windows: the window class; empty on X11, where WM_CLASS is the application
    QString titel;
    qint64 prozess = 0; // the owning process where the desktop tells it, else 0
    FensterArt art = FensterArt::Normal;
};

// A screen rectangle in the pointer's device pixels.
struct Rechteck {
    int32_t x = 0;
    int32_t y = 0;
    int32_t breite = 0;
    int32_t hoehe = 0;
    bool enthaelt(Punkt p) const {
        return p.x >= x && p.y >= y && int64_t{p.x} < int64_t{x} + breite &&
               int64_t{p.y} < int64_t{y} + hoehe;
    }
    friend bool operator==(const Rechteck&, const Rechteck&) = default;
};

} // namespace fernwerk
