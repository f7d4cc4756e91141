target_sources(fernwerk_lib PRIVATE
    model/Fenster.h
    model/KlickAnwendungen.h
    model/SchrittTabelle.h
    model/Taste.cpp
    model/Taste.h
    model/SlotAnzahl.h
    model/Tabelle.cpp
    model/Tabelle.h
    model/Zellen.cpp
    model/Zellen.h
)
