// Pure helpers of the step editor: which slot a button belongs to, and how a stored shortcut
// becomes the key and modifiers of a global hotkey.
#pragma once

#include <QString>

#include <cstdint>

namespace fernwerk {

// 1 to SlotAnzahl when the name equals "Btn_TabelleWA<n><art>" exactly (case counts); 0 otherwise.
int SlotNachKnopfName(const QString& name, const QString& art);

struct HotkeyTaste {
    uint16_t taste;    // virtual key
    uint32_t modifier; // MOD_ALT 1, MOD_CONTROL 2, MOD_SHIFT 4
};
// Splits a 16-bit shortcut value: key in bits 0-12, 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt.
HotkeyTaste HotkeyModifiers(uint16_t kuerzel);

} // namespace fernwerk
