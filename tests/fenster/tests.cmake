# tests of the window and its widgets on the offscreen platform
fernwerk_add_test(window_tests SOURCES
    fenster/AbspielPruefungTest.cpp
    fenster/FensterFixture.h
    fenster/FensterTest.cpp
    fenster/KlickAnwendungenTest.cpp
    fenster/KnopfStilTest.cpp
    fenster/PortAktivTest.cpp
    fenster/PortFehlerTest.cpp
    fenster/SchrittEditorTest.cpp
    fenster/SpeicherFixture.h
    fenster/SchriftTest.cpp
    fenster/StartTest.cpp
    fenster/AnrufTest.cpp
    fenster/AnrufTagTest.cpp
    fenster/BeendenAnfrageTest.cpp
    fenster/EinstellungenTest.cpp
    fenster/TabellenAnsichtTest.cpp
    fenster/TastaturTest.cpp
    fenster/UeberFernwerkTest.cpp
    fenster/WaylandTest.cpp
)
# The caption's version is the project's: the test gets it from CMake, not from the program.
target_compile_definitions(window_tests PRIVATE FERNWERK_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/fenster/daten"
    FERNWERK_PROJECT_VERSION="${PROJECT_VERSION}")

# A private session bus with a notification service of the test's own.
fernwerk_add_test(notification_tests SOURCES
    fenster/BenachrichtigungTest.cpp
    fenster/FensterFixture.h
)
