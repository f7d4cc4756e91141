# The window's widgets and styles: table view, check box, hotkey and log fields, the scrolling
# area of the controls, fonts.
target_sources(fernwerk_lib PRIVATE
    steuerelemente/CheckBox.cpp
    steuerelemente/CheckBox.h
    steuerelemente/GruppenStil.cpp
    steuerelemente/GruppenStil.h
    steuerelemente/HotkeyFeld.h
    steuerelemente/KnopfStil.cpp
    steuerelemente/KnopfStil.h
    steuerelemente/LogFeld.cpp
    steuerelemente/LogFeld.h
    steuerelemente/Rollbereich.cpp
    steuerelemente/Rollbereich.h
    steuerelemente/Schrift.cpp
    steuerelemente/Schrift.h
    steuerelemente/TabellenAnsicht.cpp
    steuerelemente/TabellenAnsicht.h
)
