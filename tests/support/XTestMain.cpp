// Test entry for X11 tests: a private Xvfb + openbox session for the whole run, then one
// QApplication on it.
#include "XSession.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<XSession> session;
    try {
        session = std::make_unique<XSession>();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot start the X session: %s\n", e.what());
        return 1;
    }
    setenv("DISPLAY", session->display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // FERNWERK_TEST_XFT_DPI sets the desktop's Xft.dpi resource, as a scaled desktop does.
    if (const char* dpi = std::getenv("FERNWERK_TEST_XFT_DPI"); dpi && *dpi) {
        Display* d = XOpenDisplay(nullptr);
        if (!d) {
            std::fprintf(stderr, "cannot open the X session's display\n");
            return 1;
        }
        const std::string resources = std::string("Xft.dpi:\t") + dpi + "\n";
        XChangeProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(resources.data()),
                        static_cast<int>(resources.size()));
        XCloseDisplay(d);
    }
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
