target_sources(fernwerk_lib PRIVATE
    app/CheckBox.cpp
    app/CheckBox.h
    app/HotkeyFeld.h
    app/Schrift.cpp
    app/Schrift.h
    app/TabellenAnsicht.cpp
    app/TabellenAnsicht.h
    app/TForm1.cpp
    app/TForm1Anruf.cpp
    app/TForm1.h
    app/TForm1Editor.cpp
    app/TForm1Einstellungen.cpp
    app/TForm1Port.cpp
    app/TForm1Start.cpp
    app/Tools.cpp
    app/Tools.h
)
