target_sources(fernwerk_lib PRIVATE
    model/Tabelle.cpp
    model/Tabelle.h
    model/Zellen.cpp
    model/Zellen.h
)
