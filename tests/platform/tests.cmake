# tests of src/platform
