# The test session on its own: no extension needed.
fernwerk_add_test(wayland_sitzung_tests WAYLAND OHNE_ERWEITERUNG SOURCES
    wayland/SitzungTest.cpp
)

# The shell extension in the test session.
fernwerk_add_test(wayland_erweiterung_tests WAYLAND SOURCES
    wayland/ErweiterungTest.cpp
)
