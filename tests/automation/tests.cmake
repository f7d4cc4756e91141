# tests of src/automation
