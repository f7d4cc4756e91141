// A private X desktop for tests: Xvfb on a free display number with openbox as window manager.
// Both are stopped when the session ends, and die with the test process if it dies first.
#pragma once

#include <string>
#include <sys/types.h>

class XSession {
public:
    // Returns once the display accepts clients and openbox manages it; throws
    // std::runtime_error (with the servers' output) when that does not happen in time.
    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    const std::string& display() const { return display_; }

private:
    bool startXvfb(int number);
    void waitForWindowManager();
    void stop();
    std::string log() const;

    std::string directory_; // openbox's configuration and both servers' output
    std::string display_;
    pid_t xvfb_ = -1;
    pid_t openbox_ = -1;
};
