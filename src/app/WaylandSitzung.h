// Wayland desktop sessions: synthesised clicks and keys reach only X11 programs there, so the
// program runs on XWayland and tells the user how to choose an X11 session.
#pragma once

#include <QString>

namespace fernwerk {

// XDG_SESSION_TYPE is "wayland", or a Wayland display is named.
bool WaylandSitzung(const QString& sitzungsTyp, const QString& waylandDisplay);
// The same for this process's environment.
bool WaylandSitzung();

// Before the application object exists: on a Wayland session the xcb platform (XWayland) is used,
// also when QT_QPA_PLATFORM names Wayland; any other platform named there is kept.
void AufXWaylandStarten();

} // namespace fernwerk
