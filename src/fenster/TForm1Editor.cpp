// The step buttons' handlers, the stop key and the two ways a recording stops; what they do
// to the step tables lies in the step editor.
#include "fenster/TForm1.h"

#include "editor/KlickAufnahme.h"
#include "editor/Schrittknoepfe.h"
#include "editor/Schrittzeilen.h"
#include "fenster/Tools.h"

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
    const SchrittTabelle tabelle = schrittTabelle(slot);
    const ZeilenHandle zeile = KlickZeileAnhaengen(tabelle);
    zeilenOhnePunkt_.push_back(zeile);
    AufnahmeLaeuft = true;
    if (++aufnahmeTiefe_ == 1)
        stopTasteHalten(true);
    aufnahmeZeigen(*s, true);
    const KlickAufnahmeUmgebung umgebung{
        desktop_, [this](const FensterInfo& f) { return EigenesFenster(f); },
        [this] { return AufnahmeLaeuft; }, [&] { std::erase(zeilenOhnePunkt_, zeile); }};
    const std::optional<AufgenommenerPunkt> aufgenommen = KlickAufnehmen(umgebung, zeile, tabelle);
    std::erase(zeilenOhnePunkt_, zeile);
    if (zeile.isValid()) {
        if (aufgenommen)
            KlickAnwendungMerken(klickAnwendungen, slot, *aufgenommen);
        else
            s->tabelle->loeschen(zeile);
    }
    aufnahmeZeigen(*s, false);
    if (--aufnahmeTiefe_ == 0) {
        AufnahmeLaeuft = false;
        stopTasteHalten(false);
    }
    desktop_.activateOwnWindow(winId());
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
    if (const WhatsappSlot* s = slotVonKnopf(sender, QStringLiteral("Paste")))
        PasteZeileAnhaengen(schrittTabelle(static_cast<int>(s - whatsapp.data()) + 1));
}

void TForm1::Btn_TabelleWA1WartenClick(QObject* sender) {
    if (const WhatsappSlot* s = slotVonKnopf(sender, QStringLiteral("Warten")))
        WartenZeileAnhaengen(schrittTabelle(static_cast<int>(s - whatsapp.data()) + 1));
}

void TForm1::Btn_TabelleWA1LoeschenClick(QObject* sender) {
    if (const WhatsappSlot* s = slotVonKnopf(sender, QStringLiteral("Loeschen")))
        SchrittZeileLoeschen(schrittTabelle(static_cast<int>(s - whatsapp.data()) + 1),
                             s->ansicht->fokussierteZeile());
}

void TForm1::WMHotKey() {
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
        desktop_.activateOwnWindow(winId());
}

void TForm1::HotkeyRegistrieren() {
    desktop_.setStopKeyHandler([this] { WMHotKey(); });
    hotkeyEingerichtet_ = true;
    if (!desktop_.stopKeyOnlyWhileNeeded())
        desktop_.holdStopKey(winId());
}

// Where the desktop takes the stop key away from every other application, it is held only while
// a recording runs.
void TForm1::stopTasteHalten(bool halten) {
    if (!hotkeyEingerichtet_ || !desktop_.stopKeyOnlyWhileNeeded())
        return;
    if (halten) {
        stopTasteGehalten_ = desktop_.holdStopKey(winId());
    } else if (stopTasteGehalten_) {
        desktop_.releaseStopKey();
        stopTasteGehalten_ = false;
    }
}

} // namespace fernwerk
