// The rows the step buttons add to a slot's table, and the deletion of a step row.
#pragma once

#include "model/SchrittTabelle.h"
#include "model/Taste.h"

namespace fernwerk {

// A "Click" row without a point yet; the recording fills in X and Y.
ZeilenHandle KlickZeileAnhaengen(const SchrittTabelle& tabelle);
void PasteZeileAnhaengen(const SchrittTabelle& tabelle);
// A "Taste" row with the key's word in X.
void TasteZeileAnhaengen(const SchrittTabelle& tabelle, Taste taste);
// A "Warten" row of 500 ms, a pause that gives the messenger time after a click.
void WartenZeileAnhaengen(const SchrittTabelle& tabelle);
// Does nothing without a row.
void SchrittZeileLoeschen(const SchrittTabelle& tabelle, const ZeilenHandle& zeile);

} // namespace fernwerk
