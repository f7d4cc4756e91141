# End-to-end tests of the real executables on the test's own X display.
fernwerk_add_test(e2e_tests X11 SOURCES
    e2e/AnrufTest.cpp
    e2e/AnrufTagTest.cpp
    e2e/E2eHilfen.h
    e2e/FensterIdentitaetTest.cpp
    e2e/FernwerkProzess.cpp
    e2e/FernwerkProzess.h
    e2e/SitzungsEndeTest.cpp
    e2e/SpeichernTest.cpp
    e2e/StartTest.cpp
    e2e/VorholenTagTest.cpp
    e2e/VolleFestplatteTest.cpp
    e2e/WaehrendDesAbspielensTest.cpp
    e2e/XFenster.cpp
    e2e/XFenster.h
    e2e/ZweiteKopieTest.cpp
)
target_compile_definitions(e2e_tests PRIVATE
    FERNWERK_PATH="$<TARGET_FILE:fernwerk>"
    FERNWERK_ANRUF_PATH="$<TARGET_FILE:fernwerk-anruf>"
    FERNWERK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_link_libraries(e2e_tests PRIVATE fernwerk_e2e_test_support)
add_dependencies(e2e_tests fernwerk fernwerk-anruf)
