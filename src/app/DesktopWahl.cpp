/*
 * On a Wayland session, checks mutter's bus service first and GnomeDesktop's own availability
 * second; the first check that fails returns X11Desktop with the reason, so GnomeDesktop is
 * created only after both succeed.
 */
#include "app/DesktopWahl.h"

#include "platform/gnome/GnomeDesktop.h"
#include "platform/gnome/MutterFernsteuerung.h"
#include "platform/x11/X11Desktop.h"

namespace fernwerk {

DesktopWahl DesktopWaehlen(bool waylandSitzung) {
    DesktopWahl wahl;
    if (!waylandSitzung) {
        wahl.desktop = std::make_unique<X11Desktop>();
        return wahl;
    }
    if (!gnome::MutterFernsteuerung::verfuegbar()) {
        wahl.desktop = std::make_unique<X11Desktop>();
        wahl.ohneEingabe = WaylandLage::AndererCompositor;
        wahl.warum = QStringLiteral("org.gnome.Mutter.RemoteDesktop is not on the session bus");
        return wahl;
    }
    if (!GnomeDesktop::available(&wahl.warum)) {
        wahl.desktop = std::make_unique<X11Desktop>();
        // The case depends on the exact error name that available() left in warum; any other text
        // counts as OhneErweiterung.
        wahl.ohneEingabe = wahl.warum == QLatin1String("de.fernwerk.Shell.Error.NotAllowed")
                               ? WaylandLage::FremdesProgramm
                               : WaylandLage::OhneErweiterung;
        return wahl;
    }
    wahl.desktop = std::make_unique<GnomeDesktop>();
    return wahl;
}

} // namespace fernwerk
