// How many messenger slots the window has: step tables, buttons, the rotation, the click record.
#pragma once

namespace fernwerk {

constexpr int SlotAnzahl = 6;

} // namespace fernwerk
