fernwerk_add_test(window_tests SOURCES
    app/AbspielPruefungTest.cpp
    app/FensterFixture.h
    app/FensterTest.cpp
    app/KlickAnwendungenTest.cpp
    app/KnopfStilTest.cpp
    app/PortAktivTest.cpp
    app/PortFehlerTest.cpp
    app/SchrittEditorTest.cpp
    app/SpeicherFixture.h
    app/SchriftTest.cpp
    app/StartTest.cpp
    app/AnrufTest.cpp
    app/AnrufTagTest.cpp
    app/EinstellungenTest.cpp
    app/TabellenAnsichtTest.cpp
    app/TastaturTest.cpp
    app/WaylandTest.cpp
)
target_compile_definitions(window_tests PRIVATE FERNWERK_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/app/daten")

fernwerk_add_test(command_line_tests SOURCES
    app/AufrufoptionenTest.cpp
)
target_compile_definitions(command_line_tests PRIVATE
    FERNWERK_PROJECT_VERSION="${PROJECT_VERSION}"
    FERNWERK_PATH="$<TARGET_FILE:fernwerk>")
add_dependencies(command_line_tests fernwerk)
