#include "XSession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto StartTimeout = std::chrono::seconds(30);
constexpr auto PollInterval = std::chrono::milliseconds(10);

// Click to focus and raise, new windows focused, nothing else bound: the window manager's part
// that the tests rely on, independent of the user's own configuration.
constexpr const char* OpenboxConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
  <keyboard></keyboard>
  <mouse>
    <context name="Client"><mousebind button="Left" action="Press">
      <action name="Focus"/><action name="Raise"/></mousebind></context>
    <context name="Titlebar"><mousebind button="Left" action="Press">
      <action name="Focus"/><action name="Raise"/></mousebind></context>
  </mouse>
</openbox_config>
)";

// Starts a child with the given extra environment, its output appended to logFile. The child
// gets SIGKILL when the test process dies, so no server outlives a crashed test.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
            const std::string& logFile) {
    std::vector<std::string> envStrings(extraEnv);
    for (char** e = environ; *e; ++e)
        envStrings.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : envStrings)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        const int out = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        const int null = open("/dev/null", O_RDONLY);
        if (out >= 0 && null >= 0) {
            dup2(null, 0);
            dup2(out, 1);
            dup2(out, 2);
        }
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

bool exited(pid_t pid) {
    int status;
    return waitpid(pid, &status, WNOHANG) == pid;
}

void stopChild(pid_t& pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!exited(pid)) {
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(PollInterval);
    }
    pid = -1;
}

// A lock left by a server that was killed does not take the number: Xvfb replaces it.
bool displayTaken(int n) {
    const std::string lockFile = "/tmp/.X" + std::to_string(n) + "-lock";
    pid_t owner = 0;
    if (std::ifstream(lockFile) >> owner)
        return kill(owner, 0) == 0 || errno == EPERM;
    std::error_code ec;
    return std::filesystem::exists(lockFile, ec) ||
           std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n), ec);
}

// The window id a root or check window names in _NET_SUPPORTING_WM_CHECK, 0 when unset.
Window supportingWmCheck(Display* d, Window w) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Window result = 0;
    if (XGetWindowProperty(d, w, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        data && type == XA_WINDOW && format == 32 && count == 1)
        result = *reinterpret_cast<Window*>(data);
    if (data)
        XFree(data);
    return result;
}

} // namespace

XSession::XSession() {
    char pattern[] = "/tmp/fernwerk-xsession-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("cannot create a temporary folder");
    directory_ = pattern;
    std::ofstream(directory_ + "/rc.xml") << OpenboxConfig;
    try {
        // Start at a number of this process's own so that parallel test runs rarely collide;
        // a collision shows as Xvfb exiting at once, and the next number is tried.
        const int first = 20 + getpid() % 400;
        bool started = false;
        for (int n = first; n < first + 200 && !started; ++n)
            started = !displayTaken(n) && startXvfb(n);
        if (!started)
            throw std::runtime_error("no free X display for Xvfb");
        openbox_ = spawn({"openbox", "--sm-disable", "--config-file", directory_ + "/rc.xml"},
                         {"DISPLAY=" + display_, "XDG_CONFIG_HOME=" + directory_,
                          "XDG_CACHE_HOME=" + directory_},
                         directory_ + "/openbox.log");
        waitForWindowManager();
    } catch (const std::exception& e) {
        const std::string output = log();
        stop();
        throw std::runtime_error(std::string(e.what()) + "\n" + output);
    }
}

XSession::~XSession() {
    stop();
}

// FERNWERK_TEST_SCREEN gives another size, e.g. for a window scaled to twice its size.
static std::string screenSize() {
    const char* size = std::getenv("FERNWERK_TEST_SCREEN");
    return size && *size ? size : "1280x1024x24";
}

bool XSession::startXvfb(int number) {
    display_ = ":" + std::to_string(number);
    xvfb_ = spawn({"Xvfb", display_, "-screen", "0", screenSize(), "-nolisten", "tcp", "-noreset"},
                  {}, directory_ + "/xvfb.log");
    const auto deadline = Clock::now() + StartTimeout;
    while (Clock::now() < deadline) {
        if (exited(xvfb_)) {
            xvfb_ = -1;
            return false;
        }
        if (Display* d = XOpenDisplay(display_.c_str())) {
            XCloseDisplay(d);
            return true;
        }
        std::this_thread::sleep_for(PollInterval);
    }
    throw std::runtime_error("Xvfb " + display_ + " did not accept clients in time");
}

// openbox names its check window on the root window and on the check window itself once it
// manages the screen.
void XSession::waitForWindowManager() {
    Display* d = XOpenDisplay(display_.c_str());
    if (!d)
        throw std::runtime_error("cannot open " + display_);
    const auto deadline = Clock::now() + StartTimeout;
    bool ready = false;
    while (!ready && Clock::now() < deadline) {
        if (exited(openbox_)) {
            openbox_ = -1;
            break;
        }
        const Window check = supportingWmCheck(d, DefaultRootWindow(d));
        ready = check != 0 && supportingWmCheck(d, check) == check;
        if (!ready)
            std::this_thread::sleep_for(PollInterval);
    }
    XCloseDisplay(d);
    if (!ready)
        throw std::runtime_error("openbox did not manage " + display_);
}

void XSession::stop() {
    stopChild(openbox_);
    stopChild(xvfb_);
    std::error_code ec;
    std::filesystem::remove_all(directory_, ec);
}

std::string XSession::log() const {
    std::ostringstream all;
    for (const char* name : {"/xvfb.log", "/openbox.log"})
        all << std::ifstream(directory_ + name).rdbuf();
    return all.str();
}
