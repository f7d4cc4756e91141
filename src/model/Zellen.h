// Cell helpers used by every part of the program that reads or writes table cells.
#pragma once

#include "model/Tabelle.h"

#include <stdexcept>

namespace fernwerk {

// Raised when a cell's text is no whole number in the signed 32-bit range.
class KonvertierungsFehler : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Gives the row's cell in the column the text; does nothing without a row.
void ZelleSetzen(const ZeilenHandle& zeile, Spalte spalte, const QString& text);
// The cell's text; empty when there is no row or the cell is unset.
QString ZelleText(const ZeilenHandle& zeile, Spalte spalte);
// 0 without a row or for an unset cell; otherwise the optionally signed decimal integer the
// cell holds. Throws KonvertierungsFehler for anything else.
int32_t ZelleZahl(const ZeilenHandle& zeile, Spalte spalte);
// The first row from the top whose cell text equals the text exactly; invalid when none does.
ZeilenHandle ZeileSuchen(const Tabelle& tabelle, int spalte, const QString& text);

// The conversion behind ZelleZahl.
int32_t TextZuZahl(const QString& text);

} // namespace fernwerk
