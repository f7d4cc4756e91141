#include "editor/Schrittknoepfe.h"

#include "model/SchrittTabelle.h"
#include "platform/Desktop.h"

namespace fernwerk {

int SlotNachKnopfName(const QString& name, const QString& art) {
    for (int n = 1; n <= SlotAnzahl; ++n)
        if (name == QStringLiteral("Btn_TabelleWA%1").arg(n) + art)
            return n;
    return 0;
}

HotkeyTaste HotkeyModifiers(uint16_t kuerzel) {
    HotkeyTaste t{static_cast<uint16_t>(kuerzel & 0x1FFF), 0};
    if (kuerzel & 0x2000)
        t.modifier += MOD_SHIFT;
    if (kuerzel & 0x8000)
        t.modifier += MOD_ALT;
    if (kuerzel & 0x4000)
        t.modifier += MOD_CONTROL;
    return t;
}

} // namespace fernwerk
