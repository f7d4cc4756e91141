// What the end-to-end tests on GNOME Wayland share: the real program started for the Wayland
// session, its window's controls on the screen, calls sent over UDP, and a listener on the
// session bus for what the program tells the desktop.
#pragma once

#include "e2e/FernwerkProzess.h"
#include "support/GnomeEingabe.h"
#include "support/GnomeFenster.h"
#include "support/WaylandTargetApp.h"

#include <QPoint>
#include <QProcess>
#include <QStringList>

#include <optional>
#include <string>

namespace wayland {

// The program sees the test's GNOME session as its desktop (its window on Xwayland).
void aufWayland(FernwerkProzess& fernwerk);

// A control of the main window by its place inside the window.
struct Bedienelement {
    int x, y;
};
constexpr Bedienelement Automatik{183 + 8, 8 + 10};
// The "Click" button of a slot (1 to 6): its group at SlotLinks, 16 in the frame at 0, 60; the
// button at 3, 174 in the group.
constexpr Bedienelement clickKnopf(int slot) {
    constexpr int SlotLinks[] = {3, 151, 299, 450, 599, 744};
    return {SlotLinks[slot - 1] + 3 + 22, 60 + 16 + 174 + 12};
}

// The control's screen point in the main window; nothing when the window is gone.
std::optional<QPoint> bildschirmPunkt(unsigned long fenster, Bedienelement element);

// Every window as the extension lists it, topmost first, for failure messages.
std::string fensterListe();

// Activates the target's window through the extension and waits until it has the focus.
bool nachVorn(WaylandTargetApp& ziel);

// Puts the target's window into the left or right half of the screen, as Super+Left or
// Super+Right does, and returns its frame there; nothing when it did not get there.
enum class Haelfte { Links, Rechts };
std::optional<GnomeFenster::Fenster> kacheln(WaylandTargetApp& ziel, Haelfte haelfte,
                                             GnomeEingabe& eingabe);

// A picture of the screen as build-test/wayland-screens/<name>.png, for a look by eye; the
// failure text when there is none.
std::string bildschirmfoto(const QString& name);

// Sends the number to the program with fernwerk-anruf; false when that failed.
bool anrufSenden(quint16 port, const QString& nummer);

// A point well inside the window's frame.
QPoint mitte(const GnomeFenster::Fenster& f);

// Switches the session's layout and waits until a key types what that layout gives: the key
// left of "2" types "&" on fr, the key right of "t" "z" on de. Empty on success.
QString belegungWechseln(const QString& layout, WaylandTargetApp& ziel, GnomeEingabe& eingabe);

// Every message of the given kinds on the session bus, as dbus-monitor prints them: the program's
// notifications, the remote-desktop sessions it opens and its grabs of the stop key.
class BusMithoerer {
public:
    BusMithoerer();
    ~BusMithoerer();
    BusMithoerer(const BusMithoerer&) = delete;
    BusMithoerer& operator=(const BusMithoerer&) = delete;

    bool laeuft() const { return process_.state() == QProcess::Running; }
    // How often the text occurs in what was printed so far.
    int anzahl(const QString& text);
    // Waits until the text occurs at least `mindestens` times.
    bool warteAuf(const QString& text, int mindestens = 1, int timeoutMs = 10000);
    QString alles();

private:
    QProcess process_;
    QString text_;
};

} // namespace wayland
