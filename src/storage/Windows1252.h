// Windows code page 1252: the 8-bit texts that older table files hold, and the settings files
// that the profile functions write as ANSI text.
#pragma once

#include <QByteArray>
#include <QString>

#include <string_view>

namespace fernwerk {

// Bytes 0x80-0x9F map to the code page's typographic characters (the five unassigned ones to
// the C1 controls of the same value); every other byte is its Latin-1 character.
QString DecodeWindows1252(std::string_view bytes);

// The reverse of DecodeWindows1252. A character the code page lacks becomes '?', one per
// character (a surrogate pair included), as the Windows conversion without best fit does.
QByteArray EncodeWindows1252(const QString& text);

} // namespace fernwerk
