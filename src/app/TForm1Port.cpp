// Switching the UDP listener with "Port Aktiv".
#include "app/TForm1.h"

#include "app/Tools.h"
#include "intake/UdpEmpfaenger.h"

#include <QSpinBox>

namespace fernwerk {

// The listener switches first; a switch-on that fails throws before colour and log line change.
void TForm1::Check_PortAktivPropertiesChange() {
    if (Check_PortAktiv->isChecked()) {
        IdUDPServer1->einschalten(cxSpinEdit1->value());
        statusFarbeSetzen(Check_PortAktiv);
        LogZeile(cxMemo1, QStringLiteral("UDP Aktiv Port: ") + cxSpinEdit1->text(), true);
    } else {
        IdUDPServer1->ausschalten();
        statusFarbeSetzen(Check_PortAktiv);
        LogZeile(cxMemo1, QStringLiteral("UDP deaktiviert"), true);
    }
}

} // namespace fernwerk

namespace fernwerk {

// The program ends once control is back in the main loop, which a running replay delays.
void TForm1::AnrufeBeenden() {
    IdUDPServer1->ausschalten();
}

} // namespace fernwerk
