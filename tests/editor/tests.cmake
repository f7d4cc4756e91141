# tests of src/editor
