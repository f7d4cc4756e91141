target_sources(fernwerk_lib PRIVATE
    intake/PortFeld.h
    intake/UdpEmpfaenger.cpp
    intake/UdpEmpfaenger.h
    intake/UdpWaechter.cpp
    intake/UdpWaechter.h
)
