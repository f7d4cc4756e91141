// The integer rule of the settings file: how a stored text becomes a signed 32-bit number.
#pragma once

#include <QStringView>

#include <cstdint>
#include <optional>

namespace fernwerk {

// The text is taken whole: leading blanks (spaces), at most one sign ('+' or '-'), then either
// decimal digits or a hexadecimal number. Hexadecimal is marked by "$", "x" or "X", or by "0x" /
// "0X" followed by at least one more character, and has one to eight digits. Eight hex digits are
// a 32-bit pattern, so "0xFFFFFFFF" is -1; a sign then negates that pattern with wrap-around
// ("-0x10" is -16, "-0xFFFFFFFF" is 1, "-0x80000000" is INT32_MIN). A decimal value must lie in
// the signed 32-bit range. Anything else (empty text, a stray character, a blank after the sign,
// a second sign, nine or more hex digits) gives no value.
std::optional<int32_t> IniGanzzahl(QStringView text);

} // namespace fernwerk
