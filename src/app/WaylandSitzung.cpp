#include "app/WaylandSitzung.h"

#include <QtGlobal>

namespace fernwerk {

bool WaylandSitzung(const QString& sitzungsTyp, const QString& waylandDisplay) {
    return sitzungsTyp.compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0 ||
           !waylandDisplay.isEmpty();
}

bool WaylandSitzung() {
    return WaylandSitzung(qEnvironmentVariable("XDG_SESSION_TYPE"),
                          qEnvironmentVariable("WAYLAND_DISPLAY"));
}

void AufXWaylandStarten() {
    if (!WaylandSitzung())
        return;
    const QString plattform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (plattform.isEmpty() || plattform.startsWith(QLatin1String("wayland")))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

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
