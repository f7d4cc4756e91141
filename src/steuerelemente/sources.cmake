# The window's widgets and styles: table view, check box, hotkey and log fields, fonts.
target_sources(fernwerk_lib PRIVATE
    steuerelemente/CheckBox.cpp
    steuerelemente/CheckBox.h
    steuerelemente/GruppenStil.cpp
    steuerelemente/GruppenStil.h
    steuerelemente/HotkeyFeld.h
    steuerelemente/KnopfStil.cpp
    steuerelemente/KnopfStil.h
    steuerelemente/LogFeld.h
    steuerelemente/Schrift.cpp
    steuerelemente/Schrift.h
    steuerelemente/TabellenAnsicht.cpp
    steuerelemente/TabellenAnsicht.h
)
