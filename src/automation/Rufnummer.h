// Turns the number field of a call datagram into the number the program logs, copies and types:
// digits only, one zero of an international "00" dropped, a trunk zero replaced by the prefix.
#pragma once

#include <QString>

#include <optional>

namespace fernwerk {

// The text with every character other than '0' to '9' removed, the digits in their order.
QString NurZiffern(const QString& text);

// No value when the field holds no digit at all: such a call is not processed further. An empty
// number is a valid result ("0" or "00" with an empty prefix) and is processed like any other.
std::optional<QString> RufnummerNormalisieren(const QString& feld, bool voranstellen,
                                              const QString& prefix);

} // namespace fernwerk
