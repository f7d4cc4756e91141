# tests of src/storage
fernwerk_add_test(ini_tests SOURCES
    storage/IniFixture.h
    storage/IniLesenTest.cpp
    storage/IniSchreibenTest.cpp
)
