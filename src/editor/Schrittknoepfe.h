// Pure helper of the step editor: which slot a button belongs to.
#pragma once

#include <QString>

namespace fernwerk {

// 1 to SlotAnzahl when the name equals "Btn_TabelleWA<n><art>" exactly (case counts); 0 otherwise.
int SlotNachKnopfName(const QString& name, const QString& art);

} // namespace fernwerk
