// Readable test failure output for the click record's entries.
#pragma once

#include "storage/KlickAnwendungen.h"

#include <ostream>

namespace fernwerk {

// Slot 2 at 10,20 prints as 2:10,20. GoogleTest finds these overloads by argument-dependent
// lookup, so they must stay in the namespace of the types they print.
inline void PrintTo(const KlickPunkt& p, std::ostream* os) {
    *os << p.slot << ':' << p.x << ',' << p.y;
}

inline void PrintTo(const KlickAnwendung& a, std::ostream* os) {
    *os << '"' << a.anwendung.toStdString() << "\" \"" << a.klasse.toStdString() << "\" ";
    // A missing kind prints as "-", which keeps it apart from "normal".
    if (!a.art)
        *os << '-';
    else if (*a.art == FensterArt::Dialog)
        *os << "dialog";
    else if (*a.art == FensterArt::Popup)
        *os << "popup";
    else
        *os << "normal";
    *os << " \"" << a.titel.toStdString() << '"';
    if (a.versatz)
        *os << " +" << a.versatz->x << ',' << a.versatz->y;
}

} // namespace fernwerk
