fernwerk_add_test(model_tests SOURCES
    model/TabelleTest.cpp
    model/ZellenTest.cpp
)
