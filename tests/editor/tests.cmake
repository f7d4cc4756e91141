# tests of src/editor
fernwerk_add_test(editor_tests SOURCES
    editor/AufnahmenTest.cpp
)
