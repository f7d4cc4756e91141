target_sources(fernwerk_lib PRIVATE
    automation/AnrufDatagramm.cpp
    automation/AnrufDatagramm.h
    automation/Feldzerlegung.cpp
    automation/Feldzerlegung.h
    automation/Rotation.cpp
    automation/Rotation.h
    automation/Rufnummer.cpp
    automation/Rufnummer.h
    automation/WarteSchleife.h
    automation/Warten.cpp
    automation/Warten.h
)
