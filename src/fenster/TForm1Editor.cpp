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
// window's own buttons (a Click button there starts a recording in the middle of a call).
void TForm1::Btn_TabelleWA1ClickClick(QObject* sender) {
    const WhatsappSlot* s = slotVonKnopf(sender, QStringLiteral("Click"));
    if (!s)
        return;
    aufnahmen_.klickAufnehmen(schrittTabelle(static_cast<int>(s - whatsapp.data()) + 1),
                              klickAnwendungen,
                              {desktop_,
                               [this](const FensterInfo& f) { return EigenesFenster(f); },
                               [this] { return AufnahmeLaeuft; },
                               {}});
    desktop_.activateOwnWindow(winId());
}

Aufnahmen TForm1::aufnahmenBinden() {
    const Aufnahmen::Stoptaste stoptaste{[this] { return stopTasteHalten(true); },
                                         [this] { stopTasteHalten(false); }};
    // The slot's Click button stays pressed and coloured while any of its recordings runs.
    const auto knopf = [this](int slot, bool gedrueckt) {
        QPushButton* click = whatsapp[static_cast<size_t>(slot - 1)].click;
        click->setDown(gedrueckt);
        if (gedrueckt) {
            QPalette p = click->palette();
            p.setColor(QPalette::Button, AufnahmeFarbe);
            click->setPalette(p);
        } else {
            click->setPalette(QPalette());
        }
    };
    return Aufnahmen(stoptaste, {knopf, [this](bool laeuft) { AufnahmeLaeuft = laeuft; }});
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

// Where the desktop takes the stop key away from every other application, it is held for a
// recording only; elsewhere it stays held from the start.
bool TForm1::stopTasteHalten(bool halten) {
    if (!hotkeyEingerichtet_ || !desktop_.stopKeyOnlyWhileNeeded())
        return false;
    if (!halten) {
        desktop_.releaseStopKey();
        return false;
    }
    return desktop_.holdStopKey(winId());
}

} // namespace fernwerk
