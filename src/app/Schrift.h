// The window's font. The window's pixel geometry was laid out for Tahoma 8 point on a 96 dpi
// screen, that is an 11 pixel em; where no Tahoma is at hand, a family and size that is nowhere
// wider than Tahoma on the window's captions takes its place.
#pragma once

#include <QFont>

namespace fernwerk {

// Debian's fonts-wine ships a Tahoma-metric font outside fontconfig's folders.
inline constexpr const char* WineTahomaDatei = "/usr/share/wine/fonts/tahoma.ttf";

// Tahoma from the file when it can be loaded (once per application); otherwise the first of a
// few narrow families at the largest pixel size from 11 down that is no wider than Tahoma on
// any caption of the window; otherwise the default family at the smallest such size.
QFont FensterSchrift(const QString& tahomaDatei = QString::fromLatin1(WineTahomaDatei));

} // namespace fernwerk
