// Which desktop backend the program runs on, chosen once at start from the session: GNOME
// Wayland with mutter's RemoteDesktop and Fernwerk's shell extension, else X11 (XWayland on any
// other Wayland session, where the program then types nothing).
#pragma once

#include "fenster/WaylandHinweis.h"
#include "platform/Desktop.h"

#include <memory>
#include <optional>

namespace fernwerk {

struct DesktopWahl {
    std::unique_ptr<Desktop> desktop;
    std::optional<WaylandLage> ohneEingabe; // a Wayland session the program cannot type on
    QString warum;                          // why not, for the terminal
};

// Needs the application object (the session bus and the X display are opened here); throws
// std::runtime_error when no backend can be opened.
DesktopWahl DesktopWaehlen(bool waylandSitzung);

} // namespace fernwerk
