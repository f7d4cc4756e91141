// Startup and shutdown of the window.
#include "app/TForm1.h"

#include "app/Tools.h"

namespace fernwerk {

void TForm1::FormCreate() {
    VersionsNummer = QStringLiteral(" V2.0.7");
    desktop_.setDeactivationHandler([this] { DeactivateApp(); });
    setWindowTitle(windowTitle() + VersionsNummer);
    AktivesWhatsapp = 0;
    HotkeyRegistrieren();
    // A negative state means the right Ctrl key is down; the window then reaches the origin in two
    // moves, say from 2500,300 to 2500,0 to 0,0.
    if (desktop_.GetKeyState(VK_RCONTROL) < 0) {
        move(x(), 0);
        move(0, y());
    }
}

void TForm1::FormCloseQuery(bool& CanClose) {
    CanClose = true;
}

} // namespace fernwerk
