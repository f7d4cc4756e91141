// What the window tells the user on a Wayland session: where its clicks and typing arrive and
// how to choose a session where they reach every program.
#pragma once

#include <QString>

namespace fernwerk {

QString WaylandLogZeile();
QString WaylandHinweisText();

} // namespace fernwerk
