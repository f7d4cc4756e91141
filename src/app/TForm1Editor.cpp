// Building the step tables by hand: recording a click position, appending Paste and Warten
// steps, deleting the focused step, and the two ways a recording stops.
#include "app/TForm1.h"

#include "app/Tools.h"
#include "editor/Schrittknoepfe.h"

#include <QPushButton>

namespace fernwerk {

// The slot whose button of that kind the sender is, by its exact name; none for any other sender.
const WhatsappSlot* TForm1::slotVonKnopf(const QObject* sender, const QString& art) const {
    const int n = sender ? SlotNachKnopfName(sender->objectName(), art) : 0;
    return n == 0 ? nullptr : &whatsapp[n - 1];
}

void TForm1::Btn_TabelleWA1ClickClick(QObject* sender) {
    const WhatsappSlot* s = slotVonKnopf(sender, QStringLiteral("Click"));
    if (!s)
        return;
    const ZeilenHandle zeile = s->tabelle->anhaengen();
    ZelleSetzen(zeile, s->befehl, QStringLiteral("Click"));
    AufnahmeLaeuft = true;
    ++aufnahmeTiefe_;
    // Each pass ends with the message pump in which a stop arrives, so the row keeps the
    // position read just before it. A short sleep between passes spares a processor core.
    for (;;) {
        const Punkt p = desktop_.GetCursorPos();
        ZelleSetzen(zeile, s->x, QString::number(p.x));
        ZelleSetzen(zeile, s->y, QString::number(p.y));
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
    const WhatsappSlot* s = slotVonKnopf(sender, QStringLiteral("Paste"));
    if (!s)
        return;
    ZelleSetzen(s->tabelle->anhaengen(), s->befehl, QStringLiteral("Paste"));
}

void TForm1::Btn_TabelleWA1WartenClick(QObject* sender) {
    const WhatsappSlot* s = slotVonKnopf(sender, QStringLiteral("Warten"));
    if (!s)
        return;
    const ZeilenHandle zeile = s->tabelle->anhaengen();
    ZelleSetzen(zeile, s->befehl, QStringLiteral("Warten"));
    ZelleSetzen(zeile, s->x, QStringLiteral("500"));
}

void TForm1::Btn_TabelleWA1LoeschenClick(QObject* sender) {
    const WhatsappSlot* s = slotVonKnopf(sender, QStringLiteral("Loeschen"));
    if (!s)
        return;
    const ZeilenHandle zeile = s->ansicht->fokussierteZeile();
    if (zeile.isValid())
        s->tabelle->loeschen(zeile);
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
