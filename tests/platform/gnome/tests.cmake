# The GNOME Wayland backend in its own headless GNOME Shell session.
fernwerk_add_test(gnome_desktop_tests WAYLAND SOURCES
    platform/gnome/DesktopWahlTest.cpp
    platform/gnome/GnomeDesktopTest.cpp
)
# The choice at start where the shell runs without Fernwerk's extension.
fernwerk_add_test(gnome_ohne_erweiterung_tests WAYLAND OHNE_ERWEITERUNG SOURCES
    platform/gnome/DesktopWahlTest.cpp
)
