# tests of src/einstellungen: what is kept between runs, without a window
fernwerk_add_test(settings_tests SOURCES
    einstellungen/SpeicherstandTest.cpp
)
