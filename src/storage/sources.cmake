target_sources(fernwerk_lib PRIVATE
    storage/IniDatei.cpp
    storage/IniDatei.h
    storage/IniGanzzahl.cpp
    storage/IniGanzzahl.h
)
