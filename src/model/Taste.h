// The named keys a step can press: one set for every desktop, each backend maps them to its own
// keys once. A table row names them by these words ("Return", "F5"), so the words are part of the
// table files and never change.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace fernwerk {

enum class Taste : uint8_t {
    Return,
    Tab,
    Escape,
    BackSpace,
    Delete,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
};

// Every named key, in the order above: for backends' tables and the step editor's choice.
extern const std::array<Taste, 25> AlleTasten;

// The key's word in a table row: "Return", "BackSpace", "PageDown", "F12".
QString TastenName(Taste taste);
// The key a word names, letter case aside ("return" is Return); nothing for any other word.
std::optional<Taste> TasteAusName(const QString& name);

} // namespace fernwerk
