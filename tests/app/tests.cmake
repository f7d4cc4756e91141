# tests of the process: its command line
fernwerk_add_test(command_line_tests SOURCES
    app/AufrufoptionenTest.cpp
)
target_compile_definitions(command_line_tests PRIVATE
    FERNWERK_PROJECT_VERSION="${PROJECT_VERSION}"
    FERNWERK_PATH="$<TARGET_FILE:fernwerk>")
add_dependencies(command_line_tests fernwerk)
