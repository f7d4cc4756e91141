target_sources(fernwerk_lib PRIVATE
    model/SchrittTabelle.h
    model/SlotAnzahl.h
    model/Tabelle.cpp
    model/Tabelle.h
    model/Zellen.cpp
    model/Zellen.h
)
