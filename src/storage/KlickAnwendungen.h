// The click record's file, kept beside the step tables: the table files have no room for which
// application each recorded point was recorded on.
#pragma once

#include "model/KlickAnwendungen.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace fernwerk {

class KlickAnwendungenFehler : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file larger than this is not read. A line takes some 40 bytes plus the names, and there is one
// per click point recorded by hand: a real file stays far below, and reading a file that grew
// beyond it by some fault would cost memory and start-up time for nothing of use.
constexpr qint64 KlickAnwendungenHoechstGroesse = 1024 * 1024;

// A file over the size bound, not read.
class KlickAnwendungenZuGross : public KlickAnwendungenFehler {
public:
    using KlickAnwendungenFehler::KlickAnwendungenFehler;
};

// What a text held: the points of its good lines, and how many lines were damaged and skipped.
struct KlickAnwendungenGelesen {
    KlickAnwendungen anwendungen;
    int beschaedigt = 0;
};

// The file's bytes: a first line naming the format ("Fernwerk Klick-Anwendungen 3"), then one
// line per point with slot, X, Y, application, window class, kind ("normal", "dialog", "popup",
// empty where unknown), title and the offset's X and Y (both empty where unknown) separated by
// tabs, UTF-8, with '%', tabs, line breaks and other control characters written as %XX.
QByteArray KlickAnwendungenText(const KlickAnwendungen& anwendungen);
// Reads this format and the two before it, which released versions wrote: "Fernwerk
// Klick-Anwendungen 2" (lines without the offset) and "Fernwerk Klick-Anwendungen 1" (lines
// without kind, title and offset). A damaged line (a wrong field, a point already named, a
// last line cut short) costs only that line. Throws KlickAnwendungenFehler when the first line
// names neither format: such a text is no file of this kind at all.
KlickAnwendungenGelesen KlickAnwendungenAusText(const QByteArray& text);

// Through a temporary file that replaces the old one only once it is complete; a file that
// already holds these bytes is left alone. Throws KlickAnwendungenFehler when it cannot be saved.
void KlickAnwendungenSpeichern(const KlickAnwendungen& anwendungen, const QString& pfad);
// Throws KlickAnwendungenZuGross, before reading anything, for a file over the size bound, and
// KlickAnwendungenFehler when the file cannot be read or is no file of this kind.
KlickAnwendungenGelesen KlickAnwendungenLaden(const QString& pfad);

} // namespace fernwerk
