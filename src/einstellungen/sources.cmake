target_sources(fernwerk_lib PRIVATE
    einstellungen/Speicherstand.cpp
    einstellungen/Speicherstand.h
)
