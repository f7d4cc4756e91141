# tests of src/platform
fernwerk_add_test(platform_tests SOURCES
    platform/LetzteBenutzereingabeTest.cpp
    platform/UsAsciiTest.cpp
    platform/gnome/KeysymsTest.cpp
)
fernwerk_add_test(x11_desktop_tests X11 SOURCES
    platform/x11/X11DesktopTest.cpp
    platform/x11/X11FensterTest.cpp
    platform/x11/X11HotkeyTest.cpp
    platform/x11/X11InputTest.cpp
    platform/x11/X11LayoutTest.cpp
    platform/x11/X11WindowTest.cpp
)
include(platform/gnome/tests.cmake)
