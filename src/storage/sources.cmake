target_sources(fernwerk_lib PRIVATE
    storage/IniDatei.cpp
    storage/IniDatei.h
    storage/IniGanzzahl.cpp
    storage/IniGanzzahl.h
    storage/ByteReader.h
    storage/ByteWriter.cpp
    storage/ByteWriter.h
    storage/TabellenDatei.cpp
    storage/TabellenDatei.h
    storage/TabellenDateiMeldungen.h
    storage/TabellenFormat.h
    storage/TabellenLeser.cpp
    storage/TabellenSchreiber.cpp
    storage/Windows1252.cpp
    storage/Windows1252.h
)
