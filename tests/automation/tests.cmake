fernwerk_add_test(automation_tests SOURCES
    automation/AbspielerTest.cpp
    automation/EingabetorTest.cpp
    automation/FeldzerlegungTest.cpp
    automation/RotationTest.cpp
    automation/TitelRegelTest.cpp
    automation/VorholenTest.cpp
    automation/WartenTest.cpp
)
