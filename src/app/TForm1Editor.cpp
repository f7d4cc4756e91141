// Building the step tables by hand: recording a click position, appending Paste and Warten
// steps, deleting the focused step, and the two ways a recording stops.
#include "app/TForm1.h"

#include "app/Tools.h"
#include "editor/Schrittknoepfe.h"

#include <QPushButton>

namespace fernwerk {

void TForm1::Btn_TabelleWA1ClickClick(QObject* sender) {
    const int n = sender ? SlotNachKnopfName(sender->objectName(), QStringLiteral("Click")) : 0;
    if (n == 0)
        return;
    const WhatsappSlot& s = whatsapp[n - 1];
    const ZeilenHandle zeile = s.tabelle->anhaengen();
    ZelleSetzen(zeile, s.befehl, QStringLiteral("Click"));
    AufnahmeLaeuft = true;
    ++aufnahmeTiefe_;
    // Each pass ends with the message pump in which a stop arrives, so the row keeps the
    // position read just before it. A short sleep between passes spares a processor core.
    for (;;) {
        const Punkt p = desktop_.GetCursorPos();
        ZelleSetzen(zeile, s.x, QString::number(p.x));
        ZelleSetzen(zeile, s.y, QString::number(p.y));
        desktop_.ProcessMessages();
        // A deleted row ends its own recording: there is nothing left to write to.
        if (!AufnahmeLaeuft || !zeile.isValid())
            break;
        desktop_.SleepEx(1, false);
    }
    if (--aufnahmeTiefe_ == 0)
        AufnahmeLaeuft = false;
    desktop_.SetForegroundWindow(winId());
}

void TForm1::Btn_TabelleWA1PasteClick(QObject* sender) {
    const int n = sender ? SlotNachKnopfName(sender->objectName(), QStringLiteral("Paste")) : 0;
    if (n == 0)
        return;
    const WhatsappSlot& s = whatsapp[n - 1];
    ZelleSetzen(s.tabelle->anhaengen(), s.befehl, QStringLiteral("Paste"));
}

void TForm1::Btn_TabelleWA1WartenClick(QObject* sender) {
    const int n = sender ? SlotNachKnopfName(sender->objectName(), QStringLiteral("Warten")) : 0;
    if (n == 0)
        return;
    const WhatsappSlot& s = whatsapp[n - 1];
    const ZeilenHandle zeile = s.tabelle->anhaengen();
    ZelleSetzen(zeile, s.befehl, QStringLiteral("Warten"));
    ZelleSetzen(zeile, s.x, QStringLiteral("500"));
}

void TForm1::Btn_TabelleWA1LoeschenClick(QObject* sender) {
    const int n = sender ? SlotNachKnopfName(sender->objectName(), QStringLiteral("Loeschen")) : 0;
    if (n == 0)
        return;
    const WhatsappSlot& s = whatsapp[n - 1];
    const ZeilenHandle zeile = s.ansicht->fokussierteZeile();
    if (zeile.isValid())
        s.tabelle->loeschen(zeile);
}

void TForm1::WMHotKey(uint32_t wParam) {
    if (wParam == static_cast<uint32_t>(Hotkey_ID1))
        AufnahmeLaeuft = false;
}

void TForm1::DeactivateApp() {
    if (!AufnahmeLaeuft)
        return;
    AufnahmeLaeuft = false;
    desktop_.SetForegroundWindow(winId());
}

void TForm1::HotkeyRegistrieren() {
    const HotkeyTaste t = HotkeyModifiers(HotKey[0]->wert());
    Hotkey_ID1 = desktop_.GlobalAddAtomW(QStringLiteral("MyHotKey_1"));
    desktop_.setHotkeyHandler([this](uint32_t id) { WMHotKey(id); });
    desktop_.RegisterHotKey(winId(), Hotkey_ID1, t.modifier, t.taste);
}

} // namespace fernwerk
