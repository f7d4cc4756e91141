fernwerk_add_test(automation_tests SOURCES
    automation/FeldzerlegungTest.cpp
    automation/RotationTest.cpp
    automation/WartenTest.cpp
)
