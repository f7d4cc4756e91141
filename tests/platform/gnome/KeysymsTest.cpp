// Characters and named keys typed by keysym: each character its own keysym, each named key the
// keysym X names as that key, every named key one of its own.
#include "platform/gnome/Keysyms.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

// After GoogleTest: Xlib's macros (None, Bool) would clash with its names.
#include <X11/Xlib.h>

using namespace fernwerk;
using namespace fernwerk::gnome;

TEST(Keysyms, EveryCharacterOfANumberTypesItsOwnKeysym) {
    struct Fall {
        char32_t zeichen;
        std::optional<uint32_t> keysym;
    };
    const Fall faelle[] = {
        {U'0', 0x30},         {U'9', 0x39},           {U'a', 0x61},
        {U'A', 0x41},         {U'+', 0x2b},           {U'*', 0x2a},
        {U'#', 0x23},         {U' ', 0x20},           {U'ä', 0xe4},
        {U'€', 0x10020ac},    {U'\n', std::nullopt},  {U'\x7f', std::nullopt},
        {0x85, std::nullopt}, {0xD800, std::nullopt}, {0x110000, std::nullopt},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(KeysymVonZeichen(f.zeichen), f.keysym) << int(f.zeichen);
}

TEST(Keysyms, EveryNamedKeyIsTheKeysymOfThatKey) {
    // X's own names for the keys; Page Up and Page Down are Prior and Next there.
    const std::pair<Taste, const char*> faelle[] = {
        {Taste::Return, "Return"}, {Taste::Tab, "Tab"},
        {Taste::Escape, "Escape"}, {Taste::BackSpace, "BackSpace"},
        {Taste::Delete, "Delete"}, {Taste::Left, "Left"},
        {Taste::Right, "Right"},   {Taste::Up, "Up"},
        {Taste::Down, "Down"},     {Taste::Home, "Home"},
        {Taste::End, "End"},       {Taste::PageUp, "Prior"},
        {Taste::PageDown, "Next"}, {Taste::F1, "F1"},
        {Taste::F2, "F2"},         {Taste::F3, "F3"},
        {Taste::F4, "F4"},         {Taste::F5, "F5"},
        {Taste::F6, "F6"},         {Taste::F7, "F7"},
        {Taste::F8, "F8"},         {Taste::F9, "F9"},
        {Taste::F10, "F10"},       {Taste::F11, "F11"},
        {Taste::F12, "F12"},
    };
    std::set<Taste> geprueft;
    for (const auto& [taste, name] : faelle) {
        const char* x = XKeysymToString(KeysymVonTaste(taste));
        EXPECT_EQ(std::string(x ? x : "(none)"), name) << TastenName(taste).toStdString();
        geprueft.insert(taste);
    }
    for (const Taste taste : AlleTasten)
        EXPECT_TRUE(geprueft.count(taste)) << TastenName(taste).toStdString() << " not checked";
}
