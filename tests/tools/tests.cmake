# tests of the command-line tools' own code
fernwerk_add_test(tool_tests SOURCES
    tools/AnrufDatagrammTest.cpp
)
target_link_libraries(tool_tests PRIVATE fernwerk_anruf_datagramm)
