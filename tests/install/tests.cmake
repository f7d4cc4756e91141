# Installation into a staging folder: files, menu entry, metainfo, manual pages.
add_test(NAME install_test
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/install/install_test.sh
        ${CMAKE_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR}/install-staging ${PROJECT_VERSION})
set_tests_properties(install_test PROPERTIES LABELS install TIMEOUT 120
    ENVIRONMENT "${FERNWERK_TEST_ENV}")
