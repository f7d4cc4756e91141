fernwerk_add_test(automation_tests SOURCES
    automation/AnrufDatagrammTest.cpp
    automation/FeldzerlegungTest.cpp
    automation/RotationTest.cpp
    automation/WartenTest.cpp
)
