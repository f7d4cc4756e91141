target_sources(fernwerk_lib PRIVATE
    app/Aufrufoptionen.cpp
    app/Aufrufoptionen.h
    app/CheckBox.cpp
    app/CheckBox.h
    app/EinzigeKopie.cpp
    app/EinzigeKopie.h
    app/GruppenStil.cpp
    app/GruppenStil.h
    app/HotkeyFeld.h
    app/KnopfStil.cpp
    app/KnopfStil.h
    app/LogFeld.h
    app/ProgrammSymbol.cpp
    app/ProgrammSymbol.h
    app/Schrift.cpp
    app/Schrift.h
    app/SignalBeenden.cpp
    app/SignalBeenden.h
    app/StartFehler.cpp
    app/StartFehler.h
    app/TabellenAnsicht.cpp
    app/TabellenAnsicht.h
    app/TForm1.cpp
    app/TForm1Anruf.cpp
    app/TForm1Bedienung.cpp
    app/TForm1.h
    app/TForm1Editor.cpp
    app/TForm1Einstellungen.cpp
    app/TForm1Port.cpp
    app/TForm1Start.cpp
    app/TForm1Ziel.cpp
    app/Tools.cpp
    app/Tools.h
    app/WaylandSitzung.cpp
    app/WaylandSitzung.h
)
# --version prints the project's version.
set_source_files_properties(app/Aufrufoptionen.cpp PROPERTIES
    COMPILE_DEFINITIONS FERNWERK_VERSION="${PROJECT_VERSION}")

# The window icon, built in.
if(COMMAND qt_add_resources)
    set(icon_files)
    foreach(size 16 24 32 48 64 128)
        list(APPEND icon_files app/symbol/fernwerk-${size}.png)
    endforeach()
    qt_add_resources(fernwerk_lib program_icon PREFIX /symbol BASE app/symbol FILES ${icon_files})
endif()
