// The virtual key of each named key the program types, by the key's word in a table row. No Qt
// here, so that the Win32 layer's own tests press the keys as the backend does.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace fernwerk::win32 {

struct BenannteTaste {
    std::string_view wort; // as a table row names the key ("Return", "PageDown")
    uint8_t vk;
};

inline constexpr std::array<BenannteTaste, 25> BenannteTasten{{
    {"Return", 0x0D}, {"Tab", 0x09},    {"Escape", 0x1B},   {"BackSpace", 0x08}, {"Delete", 0x2E},
    {"Left", 0x25},   {"Right", 0x27},  {"Up", 0x26},       {"Down", 0x28},      {"Home", 0x24},
    {"End", 0x23},    {"PageUp", 0x21}, {"PageDown", 0x22}, {"F1", 0x70},        {"F2", 0x71},
    {"F3", 0x72},     {"F4", 0x73},     {"F5", 0x74},       {"F6", 0x75},        {"F7", 0x76},
    {"F8", 0x77},     {"F9", 0x78},     {"F10", 0x79},      {"F11", 0x7A},       {"F12", 0x7B},
}};

} // namespace fernwerk::win32
