// Startup and shutdown of the window.
#include "fenster/TForm1.h"

#include "fenster/Tools.h"
#include "fenster/WaylandHinweis.h"
#include "intake/UdpEmpfaenger.h"

#include "Version.h"

#include <QScopeGuard>
#include <QTimer>
#include <QWindow>

namespace fernwerk {

// No step processes events: datagrams and input wait until the window is shown.
void TForm1::FormCreate() {
    startLaeuft_ = true;
    const auto ende = qScopeGuard([this] { startLaeuft_ = false; });
    EinstellungenLaden();
    VersionsNummer = QStringLiteral(" V" FERNWERK_VERSION);
    EinstellungenSpeichern();
    desktop_.setDeactivationHandler([this] { DeactivateApp(); });
    deaktivierungEingehaengt_ = true;
    setWindowTitle(windowTitle() + VersionsNummer);
    AktivesWhatsapp = 0;
    naechstenSlotZeigen();
    HotkeyRegistrieren();
    if (desktop_.rightControlHeld()) {
        move(x(), 0);
        move(0, y());
        // Taking the stop key has created the native window; until the window manager has
        // framed it, a move places its inside, not its frame, at the point.
        if (QWindow* fenster = windowHandle())
            fenster->setFramePosition(pos());
    }
}

bool TForm1::starten() {
    bool ok = true;
    benutzerAktion([&] {
        try {
            FormCreate();
        } catch (...) {
            ok = false;
            throw;
        }
    });
    if (!ok) {
        // A recording must still be able to end after a startup that stopped early: hook the
        // deactivation handler and the stop hotkey that the skipped steps would have installed.
        if (!deaktivierungEingehaengt_) {
            desktop_.setDeactivationHandler([this] { DeactivateApp(); });
            deaktivierungEingehaengt_ = true;
        }
        if (!hotkeyEingerichtet_)
            HotkeyRegistrieren();
        startAbbruchZeigen();
    }
    return ok;
}

void TForm1::waylandHinweisGeben(WaylandLage lage) {
    ohneEingabe_ = lage;
    LogZeile(cxMemo1, WaylandLogZeile(lage), true);
    nachDemZeigen([this, lage] { hinweisAnzeige(WaylandHinweisText(lage)); });
}

void TForm1::nachDemZeigen(std::function<void()> aufruf) {
    QTimer::singleShot(0, this, std::move(aufruf));
}

// Every way the program ends (the close button, a signal, the end of the session) asks here, so
// a cell's text typed but not yet confirmed is taken here, before the save.
void TForm1::FormCloseQuery(bool& CanClose) {
    Tabelle_SperrlisteAnsicht->editorUebernehmen();
    for (const WhatsappSlot& s : whatsapp)
        s.ansicht->editorUebernehmen();
    EinstellungenSpeichern();
    CanClose = true;
}

// Brought to the front the way a pager does it: a request from the program itself would be
// refused by a window manager that prevents focus stealing.
void TForm1::nachVornHolen() {
    if (!isVisible())
        return;
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    desktop_.activateOwnWindow(winId());
}

// The close may ask the user or wait for a save: not from inside the request's handler.
void TForm1::schliessenAnfragen() {
    QTimer::singleShot(0, this, [this] { close(); });
}

void TForm1::beiSignalBeenden() {
    bool CanClose = false;
    AnrufeBeenden(); // the program ends after this, saved or not
    FormCloseQuery(CanClose);
}

void TForm1::protokollieren(const QString& zeile) {
    LogZeile(cxMemo1, zeile, true);
}

std::optional<uint16_t> TForm1::empfangsPort() const {
    if (!IdUDPServer1 || !IdUDPServer1->aktiv())
        return std::nullopt;
    return IdUDPServer1->portIPv4();
}

} // namespace fernwerk
