# tests of src/storage
fernwerk_add_test(ini_tests SOURCES
    storage/IniFixture.h
    storage/IniKodierungTest.cpp
    storage/IniLesenTest.cpp
    storage/IniSchreibenTest.cpp
)
fernwerk_add_test(table_file_tests SOURCES
    storage/DateiBauer.h
    storage/DateiErsetzenTest.cpp
    storage/GleicherInhaltTest.cpp
    storage/KlickAnwendungenTest.cpp
    storage/SchreibAbbruchTest.cpp
    storage/TabellenDateiTest.cpp
    storage/TabellenFehlerTest.cpp
    storage/TabellenFormenTest.cpp
    storage/TabellenHilfen.h
    storage/TabellenSpeicherTest.cpp
    storage/TabellenVektorTest.cpp
)
# An allocation for a size that a hostile file announces, rather than one it holds, aborts.
set_property(TEST table_file_tests APPEND PROPERTY ENVIRONMENT_MODIFICATION
    "ASAN_OPTIONS=string_append::max_allocation_size_mb=256")
