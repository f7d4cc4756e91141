// Cuts the text of a call datagram into its "#"-separated fields, the way the telephone systems
// that send them quote and pad their lines.
#pragma once

#include <QString>
#include <QStringList>

namespace fernwerk {

// Blanks are U+0001 to U+0020; a NUL ends the text. A field that starts with a double quote runs
// to the next single double quote, with "" standing for one quote and "#" and blanks taken as
// they are; when the closing quote is missing the field takes everything up to the end of the
// text, its last character included. Blanks next to a "#" are dropped, a blank inside an unquoted
// field splits it, a "#" at the very start gives an empty first field and a "#" that is the very
// last character gives an empty last field.
QStringList FelderZerlegen(const QString& text);

} // namespace fernwerk
