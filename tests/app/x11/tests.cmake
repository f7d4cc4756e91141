# tests of the window on a real X display
fernwerk_add_test(window_x11_tests X11 SOURCES
    app/x11/Ablauf.cpp
    app/x11/Ablauf.h
    app/x11/AbspielenX11Test.cpp
    app/x11/AufnahmeX11Test.cpp
    app/x11/FensterX11Fixture.cpp
    app/x11/FensterX11Fixture.h
    app/x11/PruefungX11Test.cpp
)
