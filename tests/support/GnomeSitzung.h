// A private GNOME Shell session on Wayland for one test executable: its own HOME and
// XDG_RUNTIME_DIR, a private system and session bus, pipewire and wireplumber, and
// gnome-shell --headless with Xwayland on a 1366x768 virtual monitor, out of the overview.
// Everything runs in one process group of its own that is ended when the session ends, and
// also when the test process dies first.
#pragma once

#include <stdexcept>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// Xwayland took no client: the one start failure that a second try mends.
class XwaylandAntwortetNicht : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class GnomeSitzung {
public:
    struct Optionen {
        // The extension from the source tree, installed into the private HOME and enabled
        // before the shell starts; without it the shell runs with no extension at all.
        bool mitErweiterung = true;
        // The programs the extension answers besides /usr/bin/fernwerk (FERNWERK_PROGRAMME).
        std::vector<std::string> programme;
    };

    // Returns once the shell runs, Xwayland takes clients, the overview is closed and (with the
    // extension) the extension owns its bus name. Then the session's variables are exported into
    // this process: DBUS_SESSION_BUS_ADDRESS, DBUS_SYSTEM_BUS_ADDRESS, WAYLAND_DISPLAY, DISPLAY,
    // XAUTHORITY, XDG_RUNTIME_DIR, HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME,
    // XDG_SESSION_TYPE=wayland, XDG_CURRENT_DESKTOP=GNOME. Throws std::runtime_error with the
    // servers' output when that does not happen in time.
    explicit GnomeSitzung(const Optionen& optionen);
    ~GnomeSitzung();
    GnomeSitzung(const GnomeSitzung&) = delete;
    GnomeSitzung& operator=(const GnomeSitzung&) = delete;

    // The session of the running test executable (set by its main).
    static GnomeSitzung* aktuelle;

    // Xwayland's display, e.g. ":0".
    const std::string& display() const { return display_; }
    const std::string& waylandDisplay() const { return waylandDisplay_; }
    pid_t shellPid() const { return shell_; }
    bool mitErweiterung() const { return mitErweiterung_; }

    // Switches the keyboard layout to the xkb layout ("us", "de", "fr") through the session's
    // input sources, as the settings panel does. Empty on success, else what went wrong.
    std::string tastaturbelegung(const std::string& layout);

    // A picture of the screen as a PNG file, through mutter's ScreenCast. Empty on success.
    std::string bildschirmfoto(const std::string& datei);

    // The servers' output so far, for failure messages.
    std::string protokoll() const;

private:
    pid_t starten(const std::vector<std::string>& args, const std::string& logName,
                  const std::string& eingabeDatei = {});
    std::pair<int, std::string> ausfuehren(const std::vector<std::string>& args,
                                           const std::string& eingabeDatei = {});
    void aufbauen(const Optionen& optionen);
    void einrichten(const Optionen& optionen);
    void busStarten(const std::string& art, const std::string& socket);
    void shellStarten();
    void xwaylandFinden();
    void uebersichtSchliessen();
    void aufErweiterungWarten();
    void exportieren() const;
    void beenden();

    std::string ordner_;
    std::vector<std::string> umgebung_; // for every process of the session
    std::vector<pid_t> kinder_;
    pid_t gruppe_ = -1; // the watcher's pid, the session's process group
    pid_t shell_ = -1;
    bool mitErweiterung_ = true;
    std::string waylandDisplay_ = "wayland-fernwerk";
    std::string display_;
    std::string xauthority_;
};
