/*
 * Decides from two environment variables whether the session is Wayland and, if so, redirects Qt
 * to xcb through Qt's own platform variable.
 */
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
    // The prefix test also catches wayland-egl; a value such as offscreen stays.
    if (plattform.isEmpty() || plattform.startsWith(QLatin1String("wayland")))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

} // namespace fernwerk
