target_sources(fernwerk_lib PRIVATE
    editor/KlickAufnahme.cpp
    editor/KlickAufnahme.h
    editor/Schrittknoepfe.cpp
    editor/Schrittknoepfe.h
    editor/Schrittzeilen.cpp
    editor/Schrittzeilen.h
)
