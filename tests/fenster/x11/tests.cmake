# tests of the window on a real X display
fernwerk_add_test(window_x11_tests X11 SOURCES
    fenster/x11/Ablauf.cpp
    fenster/x11/Ablauf.h
    fenster/x11/AbspielenX11Test.cpp
    fenster/x11/AufnahmeX11Test.cpp
    fenster/x11/FensterX11Fixture.cpp
    fenster/x11/FensterX11Fixture.h
    fenster/x11/FensterWahlX11Test.cpp
    fenster/x11/PruefungX11Test.cpp
    fenster/x11/SpaeterFokusX11Test.cpp
    fenster/x11/VorholenX11Test.cpp
)
# The same window on a desktop scaled to 200 %: by the desktop's Xft.dpi, and by Qt's own factor.
foreach(skalierung "FERNWERK_TEST_XFT_DPI=192" "QT_SCALE_FACTOR=2")
    string(REGEX REPLACE "=.*" "" name "${skalierung}")
    string(TOLOWER "${name}" name)
    add_test(NAME window_x11_tests_${name}
        COMMAND window_x11_tests --gtest_filter=PruefungX11.OwnButtons*:PruefungX11.AnotherApp*)
    set_tests_properties(window_x11_tests_${name} PROPERTIES LABELS x11 TIMEOUT 600
        ENVIRONMENT "${FERNWERK_TEST_ENV};${skalierung};FERNWERK_TEST_SCREEN=2600x1600x24")
endforeach()

# The window on a screen of each kind, as the test run sets it: 1920x1080 at 96 and at 192 dpi,
# 1366x768 at 120 dpi. A screen photo of each state goes to bildschirmfotos/ in the build folder.
fernwerk_add_test(window_fit_x11_tests X11 SOURCES fenster/x11/PassungX11Test.cpp)
set_tests_properties(window_fit_x11_tests PROPERTIES ENVIRONMENT
    "${FERNWERK_TEST_ENV};FERNWERK_TEST_SCREEN=1920x1080x24;FERNWERK_TEST_FOTOS=${CMAKE_BINARY_DIR}/bildschirmfotos/1920x1080")
foreach(bildschirm "1920x1080:192" "1366x768:120")
    string(REPLACE ":" ";" teile "${bildschirm}")
    list(GET teile 0 groesse)
    list(GET teile 1 dpi)
    add_test(NAME window_fit_x11_tests_${dpi}dpi COMMAND window_fit_x11_tests)
    set_tests_properties(window_fit_x11_tests_${dpi}dpi PROPERTIES LABELS x11 TIMEOUT 600
        ENVIRONMENT "${FERNWERK_TEST_ENV};FERNWERK_TEST_XFT_DPI=${dpi};FERNWERK_TEST_SCREEN=${groesse}x24;FERNWERK_TEST_FOTOS=${CMAKE_BINARY_DIR}/bildschirmfotos/${groesse}")
endforeach()
