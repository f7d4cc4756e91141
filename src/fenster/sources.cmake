# The window: TForm1, its creation order and its handlers.
target_sources(fernwerk_lib PRIVATE
    fenster/Bedienung.cpp
    fenster/Benachrichtigung.cpp
    fenster/Benachrichtigung.h
    fenster/Hauptfenster.h
    fenster/Steuerelementbau.cpp
    fenster/Steuerelementbau.h
    fenster/TForm1.cpp
    fenster/TForm1.h
    fenster/TForm1Anruf.cpp
    fenster/TForm1Editor.cpp
    fenster/TForm1Einstellungen.cpp
    fenster/TForm1Passung.cpp
    fenster/TForm1Port.cpp
    fenster/TForm1Start.cpp
    fenster/TForm1Ziel.cpp
    fenster/Tools.cpp
    fenster/Tools.h
    fenster/UeberFernwerk.cpp
    fenster/UeberFernwerk.h
    fenster/WaylandHinweis.cpp
    fenster/WaylandHinweis.h
)
if(NOT WIN32)
    target_link_libraries(fernwerk_lib PUBLIC Qt6::DBus)
endif()
