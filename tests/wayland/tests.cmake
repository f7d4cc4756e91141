# The test session on its own: no extension needed.
fernwerk_add_test(wayland_sitzung_tests WAYLAND OHNE_ERWEITERUNG SOURCES
    wayland/SitzungTest.cpp
)

# The shell extension in the test session.
fernwerk_add_test(wayland_erweiterung_tests WAYLAND SOURCES
    wayland/ErweiterungTest.cpp
)

# The real program on GNOME Wayland with the extension.
fernwerk_add_test(wayland_e2e_tests WAYLAND SOURCES
    e2e/FernwerkProzess.cpp
    e2e/FernwerkProzess.h
    e2e/Speicherordner.cpp
    e2e/Speicherordner.h
    e2e/XFenster.cpp
    e2e/XFenster.h
    wayland/AnrufeTest.cpp
    wayland/TorTest.cpp
    wayland/WaylandHilfen.cpp
    wayland/WaylandHilfen.h
    wayland/XwaylandInnen.cpp
    wayland/XwaylandInnen.h
)
target_compile_definitions(wayland_e2e_tests PRIVATE
    FERNWERK_PATH="$<TARGET_FILE:fernwerk>"
    FERNWERK_ANRUF_PATH="$<TARGET_FILE:fernwerk-anruf>")
add_dependencies(wayland_e2e_tests fernwerk fernwerk-anruf)
