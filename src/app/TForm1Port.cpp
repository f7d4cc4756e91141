// Switching the UDP listener with "Port Aktiv".
#include "app/TForm1.h"

#include "app/Tools.h"

namespace fernwerk {

void TForm1::Check_PortAktivPropertiesChange() {
    statusFarbeSetzen(Check_PortAktiv);
}

} // namespace fernwerk
