// Test entry for X11 tests: a private Xvfb + openbox session for the whole run, then one
// QApplication on it.
#include "XSession.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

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
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
