/*
 * Turns the state of a Wayland session in which calls are not typed into German text for the user.
 * The same state is worded three ways: a log line, a longer hint for a message box, and a short
 * reason that goes into the settings of a call. The functions keep no state and do not depend on
 * each other, so a change to one case has to be made in all three.
 */
#include "fenster/WaylandHinweis.h"

namespace fernwerk {

// The last text is returned without a test: a state added to the enum later would be reported as a
// session without GNOME until it gets its own branch.
QString WaylandLogZeile(WaylandLage lage) {
    if (lage == WaylandLage::OhneErweiterung)
        return QStringLiteral(
            "Wayland-Sitzung ohne Fernwerk-Erweiterung: Automatik tippt keine Anrufe. "
            "Einschalten mit „gnome-extensions enable fernwerk@fernwerk.de“, dann einmal ab- und "
            "wieder anmelden, oder bei der Anmeldung „GNOME on Xorg“ wählen.");
    if (lage == WaylandLage::FremdesProgramm)
        return QStringLiteral(
            "Wayland-Sitzung: die Fernwerk-Erweiterung antwortet nur /usr/bin/fernwerk, Automatik "
            "tippt keine Anrufe. Fernwerk als /usr/bin/fernwerk starten oder bei der Anmeldung "
            "„GNOME on Xorg“ wählen.");
    return QStringLiteral("Wayland-Sitzung ohne GNOME: Automatik tippt keine Anrufe. Bei der "
                          "Anmeldung eine X11-Sitzung wie „GNOME on Xorg“ wählen.");
}

QString WaylandHinweisText(WaylandLage lage) {
    // The shared end of all three hints. It starts in lower case because each text before it
    // breaks off in mid-sentence, with "Oder ", "oder " or "werden: "; a reworded text must still
    // lead into it.
    const QString xorg = QStringLiteral(
        "abmelden, im Anmeldebildschirm den Benutzer wählen, unten rechts auf das Zahnrad "
        "klicken, „GNOME on Xorg“ wählen und anmelden.");
    // The command for enabling the extension also stands in the log line, so both must name the
    // same extension.
    if (lage == WaylandLage::OhneErweiterung)
        return QStringLiteral(
                   "Diese GNOME-Sitzung nutzt Wayland. Fernwerk tippt hier nur mit seiner "
                   "GNOME-Shell-Erweiterung, die ihm sagt, welches Fenster am Klickpunkt liegt "
                   "und welches den Fokus hat. Sie antwortet nicht: Automatik tippt keine "
                   "Anrufe; jede Nummer steht weiter im Protokoll und in der Zwischenablage.\n\n"
                   "Zum Einschalten im Terminal\n"
                   "    gnome-extensions enable fernwerk@fernwerk.de\n"
                   "eingeben, dann einmal ab- und wieder anmelden.\n\n"
                   "Oder ") +
               xorg;
    if (lage == WaylandLage::FremdesProgramm)
        return QStringLiteral(
                   "Diese GNOME-Sitzung nutzt Wayland. Fernwerks GNOME-Shell-Erweiterung "
                   "antwortet nur dem installierten Programm /usr/bin/fernwerk, nicht diesem: "
                   "Automatik tippt keine Anrufe; jede Nummer steht weiter im Protokoll und in der "
                   "Zwischenablage.\n\n"
                   "Damit Anrufe eingetippt werden: Fernwerk aus dem Menü oder als "
                   "/usr/bin/fernwerk starten, oder ") +
               xorg;
    return QStringLiteral("Diese Sitzung nutzt Wayland ohne GNOME. Hier kann Fernwerk nicht "
                          "sehen, welches Fenster am Klickpunkt liegt: Automatik tippt keine "
                          "Anrufe; jede Nummer steht weiter im Protokoll und in der "
                          "Zwischenablage.\n\n"
                          "Damit Anrufe eingetippt werden: ") +
           xorg;
}

// A phrase without a full stop, so that it can be set into a longer sentence.
QString WaylandVerpasstGrund(WaylandLage lage) {
    switch (lage) {
    case WaylandLage::OhneErweiterung:
        return QStringLiteral("Wayland-Sitzung ohne Fernwerk-Erweiterung");
    case WaylandLage::FremdesProgramm:
        return QStringLiteral("Fernwerk-Erweiterung antwortet diesem Programm nicht");
    // Leaves the switch for the return below it, which also gives a value outside the enum a text.
    // Without a default branch, a compiler can warn when a new state is not handled here.
    case WaylandLage::AndererCompositor:
        break;
    }
    return QStringLiteral("Wayland-Sitzung ohne GNOME");
}

} // namespace fernwerk
