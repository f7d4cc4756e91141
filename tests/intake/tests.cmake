fernwerk_add_test(intake_tests SOURCES
    intake/UdpEmpfaengerTest.cpp
    intake/UdpWaechterTest.cpp
)
# The same listener tests under Qt's other event dispatcher.
add_test(NAME intake_tests_ohne_glib COMMAND intake_tests)
set_tests_properties(intake_tests_ohne_glib PROPERTIES LABELS offscreen TIMEOUT 300
    ENVIRONMENT "QT_NO_GLIB=1;QT_QPA_PLATFORM=offscreen;${FERNWERK_TEST_ENV}")

fernwerk_add_test(anruf_werkzeug_tests SOURCES
    intake/AnrufWerkzeugTest.cpp
)
add_dependencies(anruf_werkzeug_tests fernwerk-anruf)
target_compile_definitions(anruf_werkzeug_tests PRIVATE
    FERNWERK_ANRUF_PFAD="$<TARGET_FILE:fernwerk-anruf>")
