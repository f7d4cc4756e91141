// Test entry for Wayland tests: a private headless GNOME Shell session for the whole run, with
// the Fernwerk extension enabled (FERNWERK_GNOME_MIT_ERWEITERUNG) or without any, then one
// QApplication. The test process itself runs on Xwayland, as Fernwerk's own window does, and may
// ask the extension, as fernwerk may.
#include "GnomeSitzung.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    GnomeSitzung::Optionen optionen;
    optionen.mitErweiterung = FERNWERK_GNOME_MIT_ERWEITERUNG;
    optionen.programme = {FERNWERK_GNOME_PROGRAMM,
                          std::filesystem::canonical("/proc/self/exe").string()};
    std::unique_ptr<GnomeSitzung> sitzung;
    try {
        sitzung = std::make_unique<GnomeSitzung>(optionen);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot start the GNOME session: %s\n", e.what());
        return 1;
    }
    GnomeSitzung::aktuelle = sitzung.get();
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int code = 0;
    {
        QApplication app(argc, argv);
        code = RUN_ALL_TESTS();
    }
    GnomeSitzung::aktuelle = nullptr;
    return code;
}
