// What the window tells the user on a Wayland session where it cannot type: why, and how to
// change it.
#pragma once

#include <QString>

namespace fernwerk {

enum class WaylandLage {
    OhneErweiterung,   // GNOME, but Fernwerk's shell extension does not answer
    FremdesProgramm,   // the extension answers only the installed program, not this one
    AndererCompositor, // a Wayland desktop other than GNOME
};

QString WaylandLogZeile(WaylandLage lage);
QString WaylandHinweisText(WaylandLage lage);
// Why a call was not typed, for the missed-call mark.
QString WaylandVerpasstGrund(WaylandLage lage);

} // namespace fernwerk
