#include "fenster/WaylandHinweis.h"

namespace fernwerk {

QString WaylandLogZeile() {
    return QStringLiteral("Wayland-Sitzung: Klicks und Tastatureingaben erreichen nur "
                          "X11-Programme. Für alle Programme bei der Anmeldung über das Zahnrad "
                          "die Sitzung „GNOME on Xorg“ wählen.");
}

QString WaylandHinweisText() {
    return QStringLiteral(
        "Diese Sitzung nutzt Wayland. Fernwerk läuft hier über XWayland; seine Klicks und "
        "Tastatureingaben erreichen nur X11-Programme, in Programme mit eigener "
        "Wayland-Anbindung wird nichts eingegeben.\n\n"
        "Damit Anrufe in jedes Programm getippt werden: abmelden, im Anmeldebildschirm den "
        "Benutzer wählen, unten rechts auf das Zahnrad klicken, „GNOME on Xorg“ wählen und "
        "anmelden.");
}

} // namespace fernwerk
