# tests of src/e2e
