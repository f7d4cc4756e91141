fernwerk_add_test(intake_tests SOURCES
    intake/UdpEmpfaengerTest.cpp
)
