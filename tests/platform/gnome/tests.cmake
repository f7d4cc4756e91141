# The GNOME Wayland backend in its own headless GNOME Shell session.
fernwerk_add_test(gnome_desktop_tests WAYLAND SOURCES
    platform/gnome/GnomeDesktopTest.cpp
)
