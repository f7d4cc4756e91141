// Builds a call datagram the way a telephone system sends one, with a given caller number as
// its seventh field; used by the test-call tool.
#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace fernwerk {

// Thrown for a number that no datagram can carry unchanged: the receiver reads US-ASCII only
// and ends the text at a NUL.
class UngueltigeRufnummer : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The number is written between double quotes (each quote doubled) when it holds a blank, a "#"
// or a double quote, so that splitting the datagram gives it back as its seventh field unchanged.
QByteArray AnrufDatagramm(const QString& nummer);

} // namespace fernwerk
