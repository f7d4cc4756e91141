// The window's font. The window's pixel geometry was laid out for Tahoma 8 point on a 96 dpi
// screen, that is an 11 pixel em; where no Tahoma is at hand, a family and size that is nowhere
// wider than Tahoma on the window's captions takes its place.
#pragma once

#include <QFont>

#include <optional>

namespace fernwerk {

// Debian's fonts-wine ships a Tahoma-metric font outside fontconfig's folders.
inline constexpr const char* WineTahomaDatei = "/usr/share/wine/fonts/tahoma.ttf";

// Tahoma at 11 pixels: from that file (loaded once per application), else an installed Tahoma
// (Windows has one), else ErsatzSchrift().
QFont FensterSchrift();
// The first of a few narrow families at the largest pixel size from 11 down that is no wider
// than Tahoma on any caption of the window; else the default family at the smallest such size.
QFont ErsatzSchrift();
// A caption's advance in Tahoma at 11 pixels, as ErsatzSchrift() measures substitutes against;
// none for a text that is no caption of the window. Every caption needs its entry.
std::optional<int> TahomaBreite(const QString& text);

} // namespace fernwerk
