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
    e2e/XFenster.cpp
    e2e/XFenster.h
    wayland/AnrufeTest.cpp
    wayland/AufnahmeTest.cpp
    wayland/TorTest.cpp
    wayland/WaylandHilfen.cpp
    wayland/WaylandHilfen.h
    wayland/XwaylandInnen.cpp
    wayland/XwaylandInnen.h
)

# The real program on GNOME Wayland without the extension.
fernwerk_add_test(wayland_ohne_erweiterung_tests WAYLAND OHNE_ERWEITERUNG SOURCES
    e2e/FernwerkProzess.cpp
    e2e/FernwerkProzess.h
    e2e/XFenster.cpp
    e2e/XFenster.h
    wayland/OhneErweiterungTest.cpp
    wayland/WaylandHilfen.cpp
    wayland/WaylandHilfen.h
    wayland/XwaylandInnen.cpp
    wayland/XwaylandInnen.h
)
foreach(t wayland_e2e_tests wayland_ohne_erweiterung_tests)
    target_compile_definitions(${t} PRIVATE
        FERNWERK_PATH="$<TARGET_FILE:fernwerk>"
        FERNWERK_ANRUF_PATH="$<TARGET_FILE:fernwerk-anruf>")
    target_link_libraries(${t} PRIVATE fernwerk_e2e_test_support)
    add_dependencies(${t} fernwerk fernwerk-anruf)
endforeach()
