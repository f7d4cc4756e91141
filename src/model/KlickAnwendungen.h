// Which application each recorded click point was recorded on, by slot and point: rows move
// when a table is sorted, so a point is found by its slot and its X and Y.
#pragma once

#include "model/Fenster.h"

#include <QString>

#include <compare>
#include <cstdint>
#include <map>
#include <optional>

namespace fernwerk {

struct KlickPunkt {
    int slot = 0; // 1 to 6
    int32_t x = 0;
    int32_t y = 0;
    friend auto operator<=>(const KlickPunkt&, const KlickPunkt&) = default;
};

// The window a point was recorded on: its application as the desktop names it (on X11 the class
// of WM_CLASS, klasse stays empty; on Windows the executable's file name and the window class),
// its kind and its title, and where the point lay inside the window's client area. Entries from
// before kind and title were kept have neither: only their application is known; entries from
// before the offset was kept are clicked at their screen point alone.
struct KlickAnwendung {
    QString anwendung;
    QString klasse;
    std::optional<FensterArt> art = std::nullopt;
    QString titel = {};
    std::optional<Punkt> versatz = std::nullopt; // from the client area's top left corner
    friend bool operator==(const KlickAnwendung&, const KlickAnwendung&) = default;
};

inline KlickAnwendung KlickAnwendungVon(const FensterInfo& f,
                                        std::optional<Punkt> versatz = std::nullopt) {
    return {f.anwendung, f.klasse, f.art, f.titel, versatz};
}

using KlickAnwendungen = std::map<KlickPunkt, KlickAnwendung>;

} // namespace fernwerk
