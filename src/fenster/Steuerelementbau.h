// The window's controls with their designed names, texts and positions, built in the fixed
// creation order that the settings, the keyboard's walk and the tests follow.
#pragma once

#include "fenster/TForm1.h"

#include <QSize>

#include <vector>

namespace fernwerk {

namespace Fenstermasse {
constexpr int LogHoehe = 126;
// Every control but the log: the middle band (bottom 333) with the design's gap below it, the
// block list's group (right 1057) with the same gap beside it.
constexpr QSize Steuerelemente(903 + 154 + 3, 60 + 273 + 3);
// The log's Clear button: in the strip the log keeps free at its bottom, beside the scroll bar.
constexpr int ClearBreite = 43;
constexpr int ClearHoehe = 15;
} // namespace Fenstermasse

// Builds every control into the window's fields and returns their creation order; connects no
// handler but the listener's and the "Über" button's.
std::vector<Steuerelement> SteuerelementeBauen(TForm1& form);
// The order in which Tab walks the controls, a one-line tooltip for each and the names screen
// readers announce.
void BedienungEinrichten(TForm1& form);

} // namespace fernwerk
