// Names and flag bits of the table stream format, shared by its reader and writer.
#pragma once

#include <cstdint>
#include <string_view>

namespace fernwerk::tabellenformat {

inline constexpr uint16_t version = 5;
// Files of this version hold an Int32 state per block and three image indexes per row.
inline constexpr uint16_t version4 = 4;

inline constexpr std::string_view abschnittsKennung = "DataController1";
inline constexpr std::string_view textWertTyp = "TcxStringValueType";
inline constexpr std::string_view markerUtf16 = "DXUFMT";
inline constexpr std::string_view marker8Bit = "DXAFMT";

// State word bits that decide which fields follow; every other bit is only carried.
inline constexpr uint16_t nsHasChildren = 0x0002;
inline constexpr uint16_t nsCollapsed = 0x0008;
inline constexpr uint16_t nsHeightAssigned = 0x0080;
inline constexpr uint16_t nsCheck = 0x0400;

// The old Int32 state of a version 4 block.
inline constexpr int32_t altHatKinder = 0x0004;
inline constexpr int32_t altEingeklappt = 0x0010;

inline constexpr int anzahlBildIndizes = 5;
inline constexpr int anzahlBildIndizesVersion4 = 3;

} // namespace fernwerk::tabellenformat
