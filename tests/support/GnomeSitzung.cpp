/*
 * Builds a headless GNOME session for the tests, with its own folder, buses, pipewire, wireplumber
 * and gnome-shell, and points the test process's environment at it. aufbauen runs the steps in
 * order, each needing earlier ones: starten puts children into the watcher's process group, warten
 * polls until they are ready, and ausfuehren runs short helper commands. A step that fails ends in
 * beenden and an exception that carries the logs. beenden works from gruppe_, kinder_, shell_ and
 * ordner_, so a new long-running program should be launched through starten.
 */
#include "GnomeSitzung.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <glob.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
// The limit for one call of warten, and so for each command run by ausfuehren.
constexpr auto StartZeit = std::chrono::seconds(60);
constexpr auto Takt = std::chrono::milliseconds(20);
// GNOME Shell expects an extension in a folder named after its uuid, so the settings and the copy
// made in einrichten have to use the same name.
constexpr const char* Erweiterung = "fernwerk@fernwerk.de";

// Both buses accept every local client of this user and let them own any name: the session is
// the test's alone.
std::string busKonfiguration(const std::string& art, const std::string& socket) {
    // Only the session bus gets the standard service folders, from which programs are started on
    // demand. On the system bus a name exists only when a running process takes it.
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>" +
           art + "</type>\n  <listen>unix:path=" + socket + "</listen>\n" +
           (art == "session" ? "  <standard_session_servicedirs/>\n" : "") +
           "  <policy context=\"default\">\n"
           "    <allow user=\"*\"/>\n"
           "    <allow own=\"*\"/>\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
}

// Settings before the shell starts: no welcome tour, no banners over the test's windows, no
// screen lock or blanking during a long run, no animations to wait for.
std::string einstellungen(bool mitErweiterung) {
    // An empty array shows no element type, so GVariant text needs the @as in front of it.
    return std::string("[org/gnome/shell]\n") + "enabled-extensions=" +
           (mitErweiterung ? "['" + std::string(Erweiterung) + "']" : "@as []") +
           "\n"
           "disable-user-extensions=false\n"
           "welcome-dialog-last-shown-version='999'\n"
           "\n[org/gnome/desktop/input-sources]\n"
           "sources=[('xkb', 'us')]\n"
           "\n[org/gnome/desktop/session]\n"
           "idle-delay=uint32 0\n"
           "\n[org/gnome/desktop/screensaver]\n"
           "lock-enabled=false\n"
           "\n[org/gnome/desktop/interface]\n"
           "enable-animations=false\n"
           "\n[org/gnome/desktop/notifications]\n"
           "show-banners=false\n";
}

// Also reaps the child, so it answers true only once for a pid. A caller that asks repeatedly has
// to remember the answer, as shellStarten does in tot.
bool beendet(pid_t pid) {
    int status;
    return waitpid(pid, &status, WNOHANG) == pid;
}

// A socket file can be there without a server listening on it, so only a successful connect
// counts.
bool verbindbar(const std::string& socket) {
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return false;
    sockaddr_un adresse{};
    adresse.sun_family = AF_UNIX;
    // adresse is zeroed and its last byte is left alone, which keeps the path terminated. On Linux
    // that leaves room for 107 characters.
    std::strncpy(adresse.sun_path, socket.c_str(), sizeof adresse.sun_path - 1);
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) == 0;
    close(s);
    return ok;
}

// Tests the condition at once, then again after each Takt until StartZeit is over. The clock is
// read only between tests, so a condition that runs a command through ausfuehren can carry the
// wait past 60 s.
template <typename Bedingung> bool warten(Bedingung bedingung) {
    const auto ende = Clock::now() + StartZeit;
    while (Clock::now() < ende) {
        if (bedingung())
            return true;
        std::this_thread::sleep_for(Takt);
    }
    return false;
}

// A file that cannot be opened gives an empty string; protokoll uses that to pass over logs not
// yet written.
std::string lesen(const std::string& datei) {
    std::ostringstream inhalt;
    inhalt << std::ifstream(datei).rdbuf();
    return inhalt.str();
}

// The watcher heads the session's process group. It ignores the SIGTERM with which the session
// asks its processes to end, and answers the death of the test process (SIGUSR1) by killing the
// whole group, which also takes the processes the shell and the buses started themselves. The
// session's folder goes after them, removed by a process outside the group.
char waechterOrdner[256];

// Runs as a signal handler, so it allocates nothing: the folder's name was put in a static buffer
// beforehand, and the arguments are arrays on the stack.
void waechterBeiTod(int) {
    const pid_t aufraeumer = fork();
    if (aufraeumer == 0) {
        // The cleaner has to be out of the group before the SIGKILL below. Parent and child both
        // call setpgid because either may run first after the fork.
        setpgid(0, 0);
        // With sh -c the first argument after the command becomes $0, so the folder's name reaches
        // rm as data and is not parsed by the shell. The sleep gives the killed processes time to
        // go before their files do.
        char sh[] = "sh", skript[] = "-c", befehl[] = "sleep 1; rm -rf -- \"$0\"";
        char* argv[] = {sh, skript, befehl, waechterOrdner, nullptr};
        char* envp[] = {nullptr};
        execve("/bin/sh", argv, envp);
        _exit(127);
    }
    if (aufraeumer > 0)
        setpgid(aufraeumer, aufraeumer);
    // Pid 0 stands for the caller's own group, so the watcher ends here together with the rest.
    kill(0, SIGKILL);
    _exit(0);
}

// The pid returned is also the id of the process group that starten puts its children in. The
// kernel sends the death signal when the thread that forked ends, so the session has to be built
// on a thread that outlives it.
pid_t waechterStarten(const std::string& ordner) {
    std::strncpy(waechterOrdner, ordner.c_str(), sizeof waechterOrdner - 1);
    const pid_t eltern = getpid();
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        setpgid(0, 0);
        signal(SIGTERM, SIG_IGN);
        signal(SIGINT, SIG_IGN);
        signal(SIGUSR1, waechterBeiTod);
        prctl(PR_SET_PDEATHSIG, SIGUSR1);
        // Had the test process died before prctl took effect, no signal would ever come; the
        // changed parent pid reveals that case.
        if (getppid() != eltern)
            waechterBeiTod(0);
        for (;;)
            pause();
    }
    // Called here as well as in the child, so that the group exists before starten needs it,
    // whichever of the two runs first.
    setpgid(pid, pid);
    return pid;
}

} // namespace

GnomeSitzung* GnomeSitzung::aktuelle = nullptr;

GnomeSitzung::GnomeSitzung(const Optionen& optionen) : mitErweiterung_(optionen.mitErweiterung) {
    // Now and then mutter's start of Xwayland for the first client never ends; a second session,
    // from scratch, then comes up.
    for (int versuch = 1;; ++versuch) {
        // Only XwaylandAntwortetNicht leads to a second try; other failures, or a second one of
        // this kind, leave the constructor. aufbauen has called beenden before it throws, so the
        // next round gets a new folder and a new process group.
        try {
            aufbauen(optionen);
            break;
        } catch (const XwaylandAntwortetNicht& e) {
            if (versuch >= 2)
                throw;
            std::fprintf(stderr, "GnomeSitzung: %s; starting the session again\n", e.what());
        }
    }
    exportieren();
}

// The buses come first because the later programs talk over them, pipewire comes before its client
// wireplumber, and the settings are loaded before the shell starts and reads them. No destructor
// runs for an object whose constructor threw, so the handlers call beenden themselves.
void GnomeSitzung::aufbauen(const Optionen& optionen) {
    char muster[] = "/tmp/fernwerk-gnome-XXXXXX";
    if (!mkdtemp(muster))
        throw std::runtime_error("cannot create a temporary folder");
    ordner_ = muster;
    try {
        gruppe_ = waechterStarten(ordner_);
        einrichten(optionen);
        busStarten("system", ordner_ + "/system_bus");
        busStarten("session", ordner_ + "/session_bus");
        starten({"pipewire"}, "pipewire.log");
        if (!warten([&] { return verbindbar(ordner_ + "/run/pipewire-0"); }))
            throw std::runtime_error("pipewire did not start");
        starten({"wireplumber"}, "wireplumber.log");
        const auto [code, ausgabe] = ausfuehren({"dconf", "load", "/"}, ordner_ + "/dconf.ini");
        if (code != 0)
            throw std::runtime_error("dconf load failed: " + ausgabe);
        shellStarten();
        xwaylandFinden();
        uebersichtSchliessen();
        if (mitErweiterung_)
            aufErweiterungWarten();
    } catch (const XwaylandAntwortetNicht& e) {
        // The logs are read before beenden deletes the folder they lie in. This handler stands
        // ahead of the general one so that the exception keeps the type on which the constructor
        // tries again.
        const std::string ausgabe = protokoll();
        beenden();
        throw XwaylandAntwortetNicht(std::string(e.what()) + "\n" + ausgabe);
    } catch (const std::exception& e) {
        const std::string ausgabe = protokoll();
        beenden();
        throw std::runtime_error(std::string(e.what()) + "\n" + ausgabe);
    }
}

GnomeSitzung::~GnomeSitzung() {
    beenden();
}

// Has to run before the first starten, which hands umgebung_ to the child.
void GnomeSitzung::einrichten(const Optionen& optionen) {
    const std::string home = ordner_ + "/home", run = ordner_ + "/run";
    for (const std::string& o : {home + "/.config", home + "/.local/share", home + "/.cache", run})
        fs::create_directories(o);
    // The XDG rules ask for a runtime folder that only its owner can enter.
    chmod(run.c_str(), 0700);
    std::ofstream(ordner_ + "/dconf.ini") << einstellungen(mitErweiterung_);
    if (mitErweiterung_) {
        const fs::path quelle = FERNWERK_GNOME_ERWEITERUNG;
        // A folder without metadata.json would be copied all the same, and the mistake would show
        // only as a timeout in aufErweiterungWarten.
        if (!fs::exists(quelle / "metadata.json"))
            throw std::runtime_error("the extension is missing: " + quelle.string());
        const fs::path ziel = home + "/.local/share/gnome-shell/extensions/" + Erweiterung;
        fs::create_directories(ziel);
        fs::copy(quelle, ziel, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    // Joined as in PATH: /a and /b give /a:/b, and an empty list leaves the variable set but
    // empty.
    std::string programme;
    for (const std::string& p : optionen.programme)
        programme += (programme.empty() ? "" : ":") + p;

    const std::vector<std::string> eigene = {
        "HOME=" + home,
        "XDG_RUNTIME_DIR=" + run,
        "XDG_CONFIG_HOME=" + home + "/.config",
        "XDG_DATA_HOME=" + home + "/.local/share",
        "XDG_CACHE_HOME=" + home + "/.cache",
        "XDG_STATE_HOME=" + home + "/.local/state",
        "DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + ordner_ + "/system_bus",
        "DBUS_SESSION_BUS_ADDRESS=unix:path=" + ordner_ + "/session_bus",
        "XDG_SESSION_TYPE=wayland",
        "XDG_CURRENT_DESKTOP=GNOME",
        "FERNWERK_PROGRAMME=" + programme,
    };
    // The outer desktop's display and session stay outside.
    const std::vector<std::string> fremde = {
        "DISPLAY=", "WAYLAND_DISPLAY=", "XAUTHORITY=", "WAYLAND_SOCKET=", "XDG_SESSION_ID="};
    umgebung_ = eigene;
    for (char** e = environ; *e; ++e) {
        const std::string eintrag = *e;
        const std::string name = eintrag.substr(0, eintrag.find('=') + 1);
        // name keeps its equals sign, so whole names are compared: an outer XDG_DATA_HOME is
        // replaced by the session's own, while XDG_DATA_DIRS is passed on. An entry without an
        // equals sign gives an empty name, which matches everything, and is dropped.
        const auto gleich = [&](const std::string& s) { return s.rfind(name, 0) == 0; };
        if (std::none_of(eigene.begin(), eigene.end(), gleich) &&
            std::none_of(fremde.begin(), fremde.end(), gleich))
            umgebung_.push_back(eintrag);
    }
}

// A child in the session's process group, its output in logName under the session's folder. It
// also gets SIGKILL when the test process dies, should the watcher be gone.
pid_t GnomeSitzung::starten(const std::vector<std::string>& args, const std::string& logName,
                            const std::string& eingabeDatei) {
    // Both arrays are built before the fork so that the child need not allocate, which is not
    // allowed after forking a process with several threads. They point into args and umgebung_,
    // which must stay unchanged until then.
    std::vector<char*> argv, envp;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : umgebung_)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const std::string log = ordner_ + "/" + logName;
    const std::string eingabe = eingabeDatei.empty() ? "/dev/null" : eingabeDatei;
    const pid_t eltern = getpid();
    const pid_t gruppe = gruppe_;
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        setpgid(0, gruppe);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A parent that died before prctl would send no signal any more, so the child ends itself.
        if (getppid() != eltern)
            _exit(127);
        const int aus = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        const int ein = open(eingabe.c_str(), O_RDONLY);
        // Standard output and errors share one log. If either file cannot be opened, the child
        // keeps the streams of the test process.
        if (aus >= 0 && ein >= 0) {
            dup2(ein, 0);
            dup2(aus, 1);
            dup2(aus, 2);
        }
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // Repeated from the child, so that a signal to the group reaches the new process as soon as
    // starten has returned.
    setpgid(pid, gruppe);
    kinder_.push_back(pid);
    return pid;
}

// Runs a short command in the session and returns its exit code and output; -1 when it does
// not end in time.
std::pair<int, std::string> GnomeSitzung::ausfuehren(const std::vector<std::string>& args,
                                                     const std::string& eingabeDatei) {
    // Counts across all sessions of the process, so each command has a log of its own.
    static int nummer = 0;
    const std::string logName = "befehl-" + std::to_string(++nummer) + ".log";
    const pid_t pid = starten(args, logName, eingabeDatei);
    // This child is waited for right here. Once reaped, its pid may go to another process, so it
    // must not stay in the list that beenden works through.
    kinder_.pop_back();
    int status = 0;
    const bool fertig = warten([&] { return waitpid(pid, &status, WNOHANG) == pid; });
    if (!fertig) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    const std::string ausgabe = lesen(ordner_ + "/" + logName);
    std::remove((ordner_ + "/" + logName).c_str());
    // A command ended by a signal also gives -1, since WEXITSTATUS means something only after a
    // normal exit.
    if (!fertig || !WIFEXITED(status))
        return {-1, ausgabe};
    return {WEXITSTATUS(status), ausgabe};
}

void GnomeSitzung::busStarten(const std::string& art, const std::string& socket) {
    const std::string konfiguration = ordner_ + "/" + art + ".conf";
    std::ofstream(konfiguration) << busKonfiguration(art, socket);
    const pid_t bus =
        starten({"dbus-daemon", "--nofork", "--config-file=" + konfiguration}, art + "-bus.log");
    // The wait also ends when the daemon dies, so a refused configuration fails at once and not
    // after 60 s. The second verbindbar tells the two outcomes apart.
    if (!warten([&] { return verbindbar(socket) || beendet(bus); }) || !verbindbar(socket))
        throw std::runtime_error("the " + art + " bus did not start");
}

void GnomeSitzung::shellStarten() {
    shell_ = starten({"gnome-shell", "--headless", "--wayland",
                      "--wayland-display=" + waylandDisplay_, "--virtual-monitor", "1366x768"},
                     "gnome-shell.log");
    const std::string socket = ordner_ + "/run/" + waylandDisplay_;
    bool tot = false;
    // Ready means that the Wayland socket takes clients and the shell owns its bus name, for which
    // gdbus prints (true,). A dead shell also makes bereit return true, to end the wait early,
    // which is why tot is checked again afterwards.
    const auto bereit = [&] {
        tot = tot || beendet(shell_);
        if (tot || !verbindbar(socket))
            return tot;
        const auto [code, ausgabe] =
            ausfuehren({"gdbus", "call", "--session", "--dest", "org.freedesktop.DBus",
                        "--object-path", "/org/freedesktop/DBus", "--method",
                        "org.freedesktop.DBus.NameHasOwner", "org.gnome.Shell"});
        return code == 0 && ausgabe.find("true") != std::string::npos;
    };
    if (!warten(bereit) || tot) {
        // The pid is already reaped and may be given to another process; with -1, beenden does not
        // match lock files against it.
        if (tot)
            shell_ = -1;
        throw std::runtime_error("gnome-shell did not start");
    }
}

// Mutter takes the first free display numbers for Xwayland, the public one first and another
// for its own services, and writes its pid into both lock files: the lowest of them is the one
// for clients. The cookie lies in the runtime folder.
void GnomeSitzung::xwaylandFinden() {
    const auto gefunden = [&] {
        int kleinste = -1;
        for (const auto& eintrag : fs::directory_iterator("/tmp")) {
            const std::string name = eintrag.path().filename().string();
            // The shortest name that fits is .X0-lock, with 8 characters.
            if (name.rfind(".X", 0) != 0 || name.size() < 8 ||
                name.compare(name.size() - 5, 5, "-lock") != 0)
                continue;
            pid_t besitzer = 0;
            if (!(std::ifstream(eintrag.path()) >> besitzer) || besitzer != shell_)
                continue;
            // atoi stops at the dash, so .X12-lock gives 12. If the shell holds the locks for 1
            // and 2, the 1 is kept and display_ becomes :1.
            const int nummer = std::atoi(name.c_str() + 2);
            if (kleinste < 0 || nummer < kleinste)
                kleinste = nummer;
        }
        glob_t treffer{};
        if (glob((ordner_ + "/run/.mutter-Xwaylandauth.*").c_str(), 0, nullptr, &treffer) == 0 &&
            treffer.gl_pathc > 0)
            xauthority_ = treffer.gl_pathv[0];
        globfree(&treffer);
        if (kleinste < 0 || xauthority_.empty())
            return false;
        display_ = ":" + std::to_string(kleinste);
        return true;
    };
    if (!warten(gefunden))
        throw std::runtime_error("Xwayland did not come up");
    // Xwayland is started when the first client connects; this is that client, in a process of
    // its own, so that an Xwayland that never answers ends in a failure, not a hang.
    setenv("XAUTHORITY", xauthority_.c_str(), 1);
    // umgebung_ leaves out DISPLAY and XAUTHORITY, so env has to hand both to this one command.
    const auto [code, ausgabe] =
        ausfuehren({"env", "DISPLAY=" + display_, "XAUTHORITY=" + xauthority_, "xdpyinfo",
                    "-queryExtensions"});
    if (code != 0)
        throw XwaylandAntwortetNicht("Xwayland on " + display_ + " takes no clients (" +
                                     (code < 0 ? std::string("no answer") : ausgabe) + ")");
}

// The shell starts in the overview, where windows take no clicks.
void GnomeSitzung::uebersichtSchliessen() {
    const std::vector<std::string> eigenschaft = {"gdbus",
                                                  "call",
                                                  "--session",
                                                  "--dest",
                                                  "org.gnome.Shell",
                                                  "--object-path",
                                                  "/org/gnome/Shell",
                                                  "--method",
                                                  "org.freedesktop.DBus.Properties."};
    // The shared start ends in an unfinished method name, to which Set or Get is added. Both then
    // take interface and property; Set also takes the new value, written as a GVariant.
    auto setzen = eigenschaft, lesen = eigenschaft;
    setzen.back() += "Set";
    lesen.back() += "Get";
    for (auto* befehl : {&setzen, &lesen})
        befehl->insert(befehl->end(), {"org.gnome.Shell", "OverviewActive"});
    setzen.push_back("<false>");
    // Set is sent again in each round and its result is ignored. Only what Get reports counts:
    // (<false>,) once the overview is closed.
    const bool zu = warten([&] {
        ausfuehren(setzen);
        const auto [code, ausgabe] = ausfuehren(lesen);
        return code == 0 && ausgabe.find("false") != std::string::npos;
    });
    if (!zu)
        throw std::runtime_error("the overview did not close");
}

// The shell can own its bus name before the extension has taken its own, so this needs a separate
// wait.
void GnomeSitzung::aufErweiterungWarten() {
    const bool da = warten([&] {
        const auto [code, ausgabe] =
            ausfuehren({"gdbus", "call", "--session", "--dest", "org.freedesktop.DBus",
                        "--object-path", "/org/freedesktop/DBus", "--method",
                        "org.freedesktop.DBus.NameHasOwner", "de.fernwerk.Shell"});
        return code == 0 && ausgabe.find("true") != std::string::npos;
    });
    if (!da)
        throw std::runtime_error("the extension did not take its bus name de.fernwerk.Shell");
}

// Changes the environment of the whole test process, once the session stands. A client that
// connects afterwards reaches this session; a bus connection opened earlier stays where it was.
// The value begins one character after the name, behind the equals sign.
void GnomeSitzung::exportieren() const {
    for (const std::string& eintrag : umgebung_) {
        const std::string name = eintrag.substr(0, eintrag.find('='));
        for (const char* n : {"DBUS_SESSION_BUS_ADDRESS", "DBUS_SYSTEM_BUS_ADDRESS",
                              "XDG_RUNTIME_DIR", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                              "XDG_CACHE_HOME", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP"})
            if (name == n)
                setenv(n, eintrag.c_str() + name.size() + 1, 1);
    }
    // These three are taken from the members because umgebung_ does not hold them.
    setenv("WAYLAND_DISPLAY", waylandDisplay_.c_str(), 1);
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("XAUTHORITY", xauthority_.c_str(), 1);
}

// Returns an empty string on success, otherwise the error text. The layout fr gives [('xkb',
// 'fr')], which replaces the us set at the start.
std::string GnomeSitzung::tastaturbelegung(const std::string& layout) {
    const auto [code, ausgabe] = ausfuehren({"gsettings", "set", "org.gnome.desktop.input-sources",
                                             "sources", "[('xkb', '" + layout + "')]"});
    return code == 0 ? std::string() : "gsettings: " + ausgabe;
}

// The screenshot program runs with the session's environment. As with tastaturbelegung, an empty
// string means success.
std::string GnomeSitzung::bildschirmfoto(const std::string& datei) {
    fs::create_directories(fs::path(datei).parent_path());
    const auto [code, ausgabe] = ausfuehren({FERNWERK_GNOME_BILDSCHIRMFOTO, datei});
    return code == 0 ? std::string() : "screenshot: " + ausgabe;
}

// Asked to end first, so that the shell removes its Xwayland lock files and sockets; what is
// left after that is killed.
void GnomeSitzung::beenden() {
    // Kept aside because shell_ is reset below, before the lock files are compared with it.
    const pid_t shell = shell_;
    // Without a watcher there is no group to signal, and kill with a group of 0 would hit the
    // test's own.
    if (gruppe_ > 0) {
        kill(-gruppe_, SIGTERM);
        const auto ende = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < ende && std::any_of(kinder_.begin(), kinder_.end(),
                                                  [](pid_t p) { return kill(p, 0) == 0; })) {
            // kill(p, 0) succeeds for a zombie too, so ended children have to be reaped inside the
            // loop; otherwise it would run for the full 10 s.
            for (pid_t p : kinder_)
                waitpid(p, nullptr, WNOHANG);
            std::this_thread::sleep_for(Takt);
        }
        // Ends the watcher, which ignored the SIGTERM, and whatever else is left in the group.
        // Only after this may the waits below block.
        kill(-gruppe_, SIGKILL);
        for (pid_t p : kinder_)
            waitpid(p, nullptr, 0);
        waitpid(gruppe_, nullptr, 0);
        // With the list empty and both ids at -1, a second call sends no signals, and aufbauen can
        // start over on the same object.
        kinder_.clear();
        gruppe_ = -1;
        shell_ = -1;
    }
    std::error_code ec;
    // A shell that had to be killed leaves its Xwayland lock files and sockets behind.
    for (const auto& eintrag : fs::directory_iterator("/tmp", ec)) {
        const std::string name = eintrag.path().filename().string();
        pid_t besitzer = 0;
        if (shell > 0 && name.rfind(".X", 0) == 0 && name.size() > 7 &&
            name.compare(name.size() - 5, 5, "-lock") == 0 &&
            (std::ifstream(eintrag.path()) >> besitzer) && besitzer == shell) {
            fs::remove(eintrag.path(), ec);
            fs::remove("/tmp/.X11-unix/X" + std::to_string(std::atoi(name.c_str() + 2)), ec);
        }
    }
    // Comes after the group was killed, so that its processes no longer write into the folder
    // while it is being removed.
    if (!ordner_.empty())
        fs::remove_all(ordner_, ec);
    ordner_.clear();
}

// The names have to match the log names passed to starten; those of the buses are made in
// busStarten. Output of short commands is not in here, as ausfuehren returns it and deletes the
// log.
std::string GnomeSitzung::protokoll() const {
    std::ostringstream alles;
    for (const char* name : {"gnome-shell.log", "pipewire.log", "wireplumber.log",
                             "session-bus.log", "system-bus.log"}) {
        const std::string inhalt = lesen(ordner_ + "/" + name);
        if (!inhalt.empty())
            alles << "--- " << name << "\n" << inhalt;
    }
    return alles.str();
}
