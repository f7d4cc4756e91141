fernwerk_add_test(intake_tests SOURCES
    intake/UdpEmpfaengerTest.cpp
)

fernwerk_add_test(anruf_werkzeug_tests SOURCES
    intake/AnrufWerkzeugTest.cpp
)
add_dependencies(anruf_werkzeug_tests fernwerk-anruf)
target_compile_definitions(anruf_werkzeug_tests PRIVATE
    FERNWERK_ANRUF_PFAD="$<TARGET_FILE:fernwerk-anruf>")
