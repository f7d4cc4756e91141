target_sources(fernwerk_lib PRIVATE
    platform/Desktop.h
    platform/Laufzeichen.h
    platform/LetzteBenutzereingabe.cpp
    platform/LetzteBenutzereingabe.h
    platform/SocketOptionen.h
    platform/UsAscii.cpp
    platform/fake/FakeDesktop.cpp
    platform/fake/FakeDesktop.h
)
if(UNIX AND NOT APPLE)
    target_sources(fernwerk_lib PRIVATE
        platform/x11/X11Desktop.cpp
        platform/x11/X11Desktop.h
        platform/x11/XConnection.cpp
        platform/x11/XConnection.h
        platform/x11/XdgDatenOrdner.cpp
        platform/x11/XdgDatenOrdner.h
        platform/gnome/GnomeDesktop.cpp
        platform/gnome/GnomeDesktop.h
        platform/gnome/Keysyms.cpp
        platform/gnome/Keysyms.h
        platform/gnome/MutterFernsteuerung.cpp
        platform/gnome/MutterFernsteuerung.h
        platform/gnome/ShellErweiterung.cpp
        platform/gnome/ShellErweiterung.h
    )
    target_link_libraries(fernwerk_lib PRIVATE X11::X11 X11::X11_xcb X11::xcb X11::Xtst X11::Xss)
endif()
if(WIN32)
    target_sources(fernwerk_lib PRIVATE
        platform/win32/BenannteTasten.h
        platform/win32/LaufzeichenWin32.cpp
        platform/win32/SocketOptionenWin32.cpp
        platform/win32/Tastatur.cpp
        platform/win32/Tastatur.h
        platform/win32/Win32Desktop.cpp
        platform/win32/Win32Desktop.h
        platform/win32/WinApi.cpp
        platform/win32/WinApi.h
    )
    target_link_libraries(fernwerk_lib PRIVATE ws2_32 user32 shell32)
else()
    target_sources(fernwerk_lib PRIVATE platform/Laufzeichen.cpp platform/SocketOptionen.cpp)
endif()
