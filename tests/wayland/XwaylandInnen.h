// Where an X11 window's inside lies on the screen, through Xwayland, whose root coordinates are
// the compositor's. Kept apart: Xlib's macros clash with Qt's names.
#pragma once

#include <QPoint>

#include <optional>

std::optional<QPoint> XwaylandInnen(unsigned long fenster);
