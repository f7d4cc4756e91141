fernwerk_add_test(window_tests SOURCES
    app/FensterFixture.h
    app/FensterTest.cpp
    app/PortAktivTest.cpp
    app/SchrittEditorTest.cpp
    app/SpeicherFixture.h
    app/SchriftTest.cpp
    app/StartTest.cpp
    app/AnrufTest.cpp
    app/EinstellungenTest.cpp
    app/TabellenAnsichtTest.cpp
)
target_compile_definitions(window_tests PRIVATE FERNWERK_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/app/daten")
