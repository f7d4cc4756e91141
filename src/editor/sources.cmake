target_sources(fernwerk_lib PRIVATE
    editor/Aufnahmen.cpp
    editor/Aufnahmen.h
    editor/KlickAufnahme.cpp
    editor/KlickAufnahme.h
    editor/Schrittknoepfe.cpp
    editor/Schrittknoepfe.h
    editor/Schrittzeilen.cpp
    editor/Schrittzeilen.h
)
