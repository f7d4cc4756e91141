# The process: entry, command line, single copy, signals, start errors, session and icon.
target_sources(fernwerk_lib PRIVATE
    app/Aufrufoptionen.cpp
    app/Aufrufoptionen.h
    app/EinzigeKopie.cpp
    app/EinzigeKopie.h
    app/ProgrammSymbol.cpp
    app/ProgrammSymbol.h
    app/SignalBeenden.cpp
    app/SignalBeenden.h
    app/StartFehler.cpp
    app/StartFehler.h
    app/WaylandSitzung.cpp
    app/WaylandSitzung.h
)
if(UNIX AND NOT APPLE)
    target_sources(fernwerk_lib PRIVATE app/DesktopWahl.cpp app/DesktopWahl.h)
endif()
# The window icon, built in.
if(COMMAND qt_add_resources)
    set(icon_files)
    foreach(size 16 24 32 48 64 128)
        list(APPEND icon_files app/symbol/fernwerk-${size}.png)
    endforeach()
    qt_add_resources(fernwerk_lib program_icon PREFIX /symbol BASE app/symbol FILES ${icon_files})
endif()
