#include "platform/gnome/Keysyms.h"

#include <array>
#include <utility>

namespace fernwerk::gnome {

namespace {

// Windows' virtual keys by the keysym of the same key; a modifier pressed by the program is the
// left one.
constexpr std::array<std::pair<uint8_t, uint32_t>, 43> BenannteTasten = {{
    {0x08, 0xff08}, {0x09, 0xff09}, {0x0D, 0xff0d}, {0x1B, 0xff1b}, {0x20, 0x0020}, {0x21, 0xff55},
    {0x22, 0xff56}, {0x23, 0xff57}, {0x24, 0xff50}, {0x25, 0xff51}, {0x26, 0xff52}, {0x27, 0xff53},
    {0x28, 0xff54}, {0x2D, 0xff63}, {0x2E, 0xffff}, {0x70, 0xffbe}, {0x71, 0xffbf}, {0x72, 0xffc0},
    {0x73, 0xffc1}, {0x74, 0xffc2}, {0x75, 0xffc3}, {0x76, 0xffc4}, {0x77, 0xffc5}, {0x78, 0xffc6},
    {0x79, 0xffc7}, {0x7A, 0xffc8}, {0x7B, 0xffc9}, {0x10, 0xffe1}, {0x11, 0xffe3}, {0x12, 0xffe9},
    {0xA0, 0xffe1}, {0xA1, 0xffe2}, {0xA2, 0xffe3}, {0xA3, 0xffe4}, {0xA4, 0xffe9}, {0xA5, 0xffea},
    {0x6A, 0xffaa}, {0x6B, 0xffab}, {0x6D, 0xffad}, {0x6E, 0xffae}, {0x6F, 0xffaf}, {0x5B, 0xffeb},
    {0x5C, 0xffec},
}};

std::optional<uint32_t> benannt(uint8_t vk) {
    for (const auto& [taste, keysym] : BenannteTasten)
        if (taste == vk)
            return keysym;
    return std::nullopt;
}

bool ziffer(int c) {
    return c >= '0' && c <= '9';
}
bool grossbuchstabe(int c) {
    return c >= 'A' && c <= 'Z';
}

} // namespace

std::optional<uint32_t> KeysymVonZeichen(char32_t c) {
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || (c >= 0xD800 && c <= 0xDFFF) ||
        c > 0x10FFFF)
        return std::nullopt;
    if (c < 0x100)
        return static_cast<uint32_t>(c);
    return 0x01000000u | static_cast<uint32_t>(c);
}

int16_t Tastenzuordnung::virtuelleTaste(char16_t c) {
    if (ziffer(c))
        return static_cast<int16_t>(c);
    if (c >= u'a' && c <= u'z')
        return static_cast<int16_t>(c - 0x20);
    if (grossbuchstabe(c))
        return static_cast<int16_t>(c | 0x100);
    const auto keysym = KeysymVonZeichen(c);
    if (!keysym)
        return -1;
    for (const auto& [vk, k] : vergeben_)
        if (k == *keysym)
            return vk;
    // The codes Windows leaves to OEM keys, as long as they last.
    for (int vk = 0x88; vk < 0xFF; ++vk)
        if (!benannt(static_cast<uint8_t>(vk)) && !vergeben_.count(static_cast<uint8_t>(vk))) {
            vergeben_[static_cast<uint8_t>(vk)] = *keysym;
            return static_cast<int16_t>(vk);
        }
    return -1;
}

uint32_t Tastenzuordnung::keysym(uint8_t vk) const {
    if (ziffer(vk))
        return vk;
    if (grossbuchstabe(vk))
        return vk + 0x20u; // the letter's own key; Shift held makes it a capital
    if (const auto k = benannt(vk))
        return *k;
    const auto it = vergeben_.find(vk);
    return it == vergeben_.end() ? 0 : it->second;
}

} // namespace fernwerk::gnome
