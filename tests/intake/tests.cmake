# tests of src/intake
