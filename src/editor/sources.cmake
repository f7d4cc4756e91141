target_sources(fernwerk_lib PRIVATE
    editor/Schrittknoepfe.cpp
    editor/Schrittknoepfe.h
)
