// Switching the UDP listener with "Port Aktiv".
#include "fenster/TForm1.h"

#include "fenster/Tools.h"
#include "intake/UdpEmpfaenger.h"

#include <QSpinBox>

namespace fernwerk {

// The listener switches first; a switch-on that fails leaves the colour as it is, and the log
// keeps the reason beside the box that shows it, as the box is gone once it is closed. By hand
// the error goes on to the error box and "Port Aktiv" stays ticked. At startup a port that cannot
// be opened does not stop the start: the box is left unticked, and the same text comes up in a
// box once the window is shown.
void TForm1::Check_PortAktivPropertiesChange() {
    if (Check_PortAktiv->isChecked()) {
        try {
            IdUDPServer1->einschalten(cxSpinEdit1->value());
        } catch (const BindFehler& e) {
            const QString text = QString::fromStdString(e.what());
            LogZeile(cxMemo1, QStringLiteral("UDP nicht aktiv: ") + text, true);
            if (!startLaeuft_)
                throw;
            Check_PortAktiv->setChecked(false); // the listener is off already: no handler
            statusFarbeSetzen(Check_PortAktiv);
            nachDemZeigen([this, text] { fehlerAnzeige(text); });
            return;
        }
        statusFarbeSetzen(Check_PortAktiv);
        // The port the sockets hold, which is what a sender must be told.
        LogZeile(cxMemo1,
                 QStringLiteral("UDP Aktiv Port: ") + QString::number(IdUDPServer1->portIPv4()),
                 true);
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
