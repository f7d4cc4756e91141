target_sources(fernwerk_lib PRIVATE
    platform/Desktop.h
    platform/AtomTabelle.cpp
    platform/AtomTabelle.h
    platform/SocketOptionen.cpp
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
    )
    target_link_libraries(fernwerk_lib PRIVATE X11::X11 X11::Xtst)
endif()
if(WIN32)
    target_link_libraries(fernwerk_lib PRIVATE ws2_32)
endif()
