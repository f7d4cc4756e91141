target_sources(fernwerk_lib PRIVATE
    intake/UdpEmpfaenger.cpp
    intake/UdpEmpfaenger.h
    intake/UdpWaechter.cpp
    intake/UdpWaechter.h
)
