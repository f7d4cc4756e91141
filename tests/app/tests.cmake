fernwerk_add_test(window_tests SOURCES
    app/FensterFixture.h
    app/FensterTest.cpp
    app/SchrittEditorTest.cpp
    app/AnrufTest.cpp
    app/TabellenAnsichtTest.cpp
)
