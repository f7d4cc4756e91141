// Decoding of the 8-bit texts that older table files hold (Windows code page 1252).
#pragma once

#include <QString>

#include <string_view>

namespace fernwerk {

// Bytes 0x80-0x9F map to the code page's typographic characters (the five unassigned ones to
// the C1 controls of the same value); every other byte is its Latin-1 character.
QString DecodeWindows1252(std::string_view bytes);

} // namespace fernwerk
