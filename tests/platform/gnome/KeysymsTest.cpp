// Characters typed by keysym: what each virtual key stands for, also for characters without a
// Windows virtual key of their own.
#include "platform/gnome/Keysyms.h"

#include <gtest/gtest.h>

using namespace fernwerk::gnome;

TEST(Keysyms, EveryCharacterOfANumberTypesItsOwnKeysym) {
    struct Fall {
        char16_t zeichen;
        int16_t vk;      // -1: none; 0: one handed out
        uint32_t keysym; // what that virtual key types
    };
    const Fall faelle[] = {
        {u'0', 0x30, 0x30}, {u'9', 0x39, 0x39},   {u'a', 0x41, 0x61}, {u'A', 0x141, 0x61},
        {u'+', 0, 0x2b},    {u'*', 0, 0x2a},      {u'#', 0, 0x23},    {u' ', 0, 0x20},
        {u'ä', 0, 0xe4},    {u'€', 0, 0x10020ac}, {u'\n', -1, 0},     {u'\x7f', -1, 0},
        {0xD800, -1, 0},
    };
    Tastenzuordnung t;
    for (const Fall& f : faelle) {
        const int16_t vk = t.virtuelleTaste(f.zeichen);
        if (f.vk == -1) {
            EXPECT_EQ(vk, -1) << int(f.zeichen);
            continue;
        }
        if (f.vk != 0)
            EXPECT_EQ(vk, f.vk) << int(f.zeichen);
        else
            EXPECT_GE(vk, 0x88) << int(f.zeichen);
        EXPECT_EQ(t.keysym(static_cast<uint8_t>(vk & 0xFF)), f.keysym) << int(f.zeichen);
        EXPECT_EQ(t.virtuelleTaste(f.zeichen), vk) << "the same key each time";
    }
}

TEST(Keysyms, NamedKeysAndModifiersAreTheirKeysyms) {
    const Tastenzuordnung t;
    EXPECT_EQ(t.keysym(0x0D), 0xff0du); // Return
    EXPECT_EQ(t.keysym(0x09), 0xff09u); // Tab
    EXPECT_EQ(t.keysym(0x10), 0xffe1u); // Shift: the left one
    EXPECT_EQ(t.keysym(0xA3), 0xffe4u); // right Control
    EXPECT_EQ(t.keysym(0x12), 0xffe9u); // Alt
    EXPECT_EQ(t.keysym(0xC0), 0u) << "a key never handed out types nothing";
}
