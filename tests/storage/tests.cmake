# tests of src/storage
