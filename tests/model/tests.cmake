fernwerk_add_test(model_tests SOURCES
    model/TabelleTest.cpp
    model/TasteTest.cpp
    model/ZellenTest.cpp
)
