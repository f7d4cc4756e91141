/*
 * Starts a private X session and redirects this process's environment to it; displays already open
 * are unaffected, so call it before creating the Qt application.
 */
#include "support/XSitzung.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace bench {

std::unique_ptr<XSession> xSitzungStarten(const char* benchmark) {
    std::unique_ptr<XSession> session;
    try {
        session = std::make_unique<XSession>();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: cannot start the X session: %s\n", benchmark, e.what());
        return nullptr;
    }
    // The 1 replaces a DISPLAY that is already set.
    setenv("DISPLAY", session->display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return session;
}

} // namespace bench
