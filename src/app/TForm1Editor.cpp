// Building the step tables by hand: recording a click position, appending Paste and Warten
// steps, deleting the focused step, and the two ways a recording stops.
#include "app/TForm1.h"

#include "app/Tools.h"
#include "editor/Schrittknoepfe.h"

#include <QPushButton>

#include <algorithm>

namespace fernwerk {

// The slot whose button of that kind the sender is, by its exact name; none for any other sender.
const WhatsappSlot* TForm1::slotVonKnopf(const QObject* sender, const QString& art) const {
    const int n = sender ? SlotNachKnopfName(sender->objectName(), art) : 0;
    return n == 0 ? nullptr : &whatsapp[n - 1];
}

// Points where the window itself is on top are not recorded: replayed, they would press the
// window's own buttons (a Click button there starts a recording in the middle of a call). The
// row keeps the last point outside the window, and the application on top there is remembered
// for it; a recording that never left the window leaves no row behind, and until it has a point
// its row is not saved.
void TForm1::Btn_TabelleWA1ClickClick(QObject* sender) {
    const WhatsappSlot* s = slotVonKnopf(sender, QStringLiteral("Click"));
    if (!s)
        return;
    const int slot = static_cast<int>(s - whatsapp.data()) + 1;
    const ZeilenHandle zeile = s->tabelle->anhaengen();
    ZelleSetzen(zeile, s->befehl, QStringLiteral("Click"));
    zeilenOhnePunkt_.push_back(zeile);
    AufnahmeLaeuft = true;
    if (++aufnahmeTiefe_ == 1)
        stopHotkeyHalten(true);
    aufnahmeZeigen(*s, true);
    std::optional<std::pair<Punkt, FensterInfo>> aufgenommen;
    // Each pass ends with the message pump in which a stop arrives, so the row keeps the
    // position read just before it. A short sleep between passes spares a processor core.
    for (;;) {
        const Punkt p = desktop_.GetCursorPos();
        const FensterInfo unter = desktop_.WindowFromPoint(p);
        if (!EigenesFenster(unter)) {
            ZelleSetzen(zeile, s->x, QString::number(p.x));
            ZelleSetzen(zeile, s->y, QString::number(p.y));
            std::erase(zeilenOhnePunkt_, zeile);
            aufgenommen.emplace(p, unter);
        }
        desktop_.ProcessMessages();
        // A deleted row ends its own recording: there is nothing left to write to.
        if (!AufnahmeLaeuft || !zeile.isValid())
            break;
        desktop_.SleepEx(1, false);
    }
    std::erase(zeilenOhnePunkt_, zeile);
    if (zeile.isValid()) {
        if (aufgenommen)
            klickAnwendungMerken(slot, aufgenommen->first, aufgenommen->second);
        else
            s->tabelle->loeschen(zeile);
    }
    aufnahmeZeigen(*s, false);
    if (--aufnahmeTiefe_ == 0) {
        AufnahmeLaeuft = false;
        stopHotkeyHalten(false);
    }
    desktop_.SetForegroundWindow(winId());
}

// The slot's Click button stays pressed and coloured while any of its recordings runs.
void TForm1::aufnahmeZeigen(const WhatsappSlot& s, bool laeuft) {
    int& laufend = aufnahmenImSlot_[static_cast<size_t>(&s - whatsapp.data())];
    laufend += laeuft ? 1 : -1;
    s.click->setDown(laufend > 0);
    if (laufend > 0) {
        QPalette p = s.click->palette();
        p.setColor(QPalette::Button, AufnahmeFarbe);
        s.click->setPalette(p);
    } else {
        s.click->setPalette(QPalette());
    }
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

// A replay running inside the recording (a call arrived) has just clicked into another
// application and is about to type there: the window comes to the front only once the
// recording loop ends, after the call.
void TForm1::DeactivateApp() {
    if (!AufnahmeLaeuft)
        return;
    AufnahmeLaeuft = false;
    if (abspielTiefe_ == 0)
        desktop_.SetForegroundWindow(winId());
}

void TForm1::HotkeyRegistrieren() {
    Hotkey_ID1 = desktop_.GlobalAddAtomW(QStringLiteral("MyHotKey_1"));
    desktop_.setHotkeyHandler([this](uint32_t id) { WMHotKey(id); });
    hotkeyEingerichtet_ = true;
    if (!desktop_.hotkeyOnlyWhileNeeded()) {
        const HotkeyTaste t = HotkeyModifiers(HotKey[0]->wert());
        desktop_.RegisterHotKey(winId(), Hotkey_ID1, t.modifier, t.taste);
    }
}

// Where the desktop takes a registered key away from every other application, the stop hotkey
// is held only while a recording runs.
void TForm1::stopHotkeyHalten(bool halten) {
    if (!hotkeyEingerichtet_ || !desktop_.hotkeyOnlyWhileNeeded())
        return;
    if (halten) {
        const HotkeyTaste t = HotkeyModifiers(HotKey[0]->wert());
        hotkeyGehalten_ = desktop_.RegisterHotKey(winId(), Hotkey_ID1, t.modifier, t.taste);
    } else if (hotkeyGehalten_) {
        desktop_.UnregisterHotKey(winId(), Hotkey_ID1);
        hotkeyGehalten_ = false;
    }
}

} // namespace fernwerk
