// Which application each recorded click point was recorded on, kept beside the step tables in a
// file of its own: the table files have no room for it, and rows move when a table is sorted, so
// a point is found by its slot and its X and Y.
#pragma once

#include <QByteArray>
#include <QString>

#include <compare>
#include <cstdint>
#include <map>
#include <stdexcept>

namespace fernwerk {

struct KlickPunkt {
    int slot = 0; // 1 to 6
    int32_t x = 0;
    int32_t y = 0;
    friend auto operator<=>(const KlickPunkt&, const KlickPunkt&) = default;
};

// An application as the desktop names it: on X11 the class of WM_CLASS (klasse stays empty), on
// Windows the executable's file name and the window class.
struct KlickAnwendung {
    QString anwendung;
    QString klasse;
    friend bool operator==(const KlickAnwendung&, const KlickAnwendung&) = default;
};

using KlickAnwendungen = std::map<KlickPunkt, KlickAnwendung>;

class KlickAnwendungenFehler : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file's bytes: a first line naming the format, then one line per point with slot, X, Y,
// application and window class separated by tabs, UTF-8, with '%', tabs, line breaks and other
// control characters written as %XX.
QByteArray KlickAnwendungenText(const KlickAnwendungen& anwendungen);
// Throws KlickAnwendungenFehler, saying where, for anything that is not such a text.
KlickAnwendungen KlickAnwendungenAusText(const QByteArray& text);

// Through a temporary file that replaces the old one only once it is complete; a file that
// already holds these bytes is left alone. Throws KlickAnwendungenFehler when it cannot be saved.
void KlickAnwendungenSpeichern(const KlickAnwendungen& anwendungen, const QString& pfad);
// Throws KlickAnwendungenFehler when the file cannot be read or is damaged.
KlickAnwendungen KlickAnwendungenLaden(const QString& pfad);

} // namespace fernwerk
