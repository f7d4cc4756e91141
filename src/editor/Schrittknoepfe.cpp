/*
 * Finds a button's slot by building each slot's name and comparing; nothing is parsed.
 */
#include "editor/Schrittknoepfe.h"

#include "model/SchrittTabelle.h"

namespace fernwerk {

int SlotNachKnopfName(const QString& name, const QString& art) {
    for (int n = 1; n <= SlotAnzahl; ++n)
        if (name == QStringLiteral("Btn_TabelleWA%1").arg(n) + art)
            return n;
    return 0;
}

} // namespace fernwerk
