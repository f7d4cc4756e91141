fernwerk_add_test(automation_tests SOURCES
    automation/AbspielerTest.cpp
    automation/AnrufablaufTest.cpp
    automation/EingabetorTest.cpp
    automation/FeldzerlegungTest.cpp
    automation/RotationTest.cpp
    automation/TippenTest.cpp
    automation/TitelRegelTest.cpp
    automation/VorholenTest.cpp
    automation/WartenTest.cpp
)
