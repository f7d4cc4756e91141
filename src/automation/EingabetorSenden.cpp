// The gate's sending side: the input a permit allows. The functions that send input are local to
// this file, so nothing but the gate's senden can reach them.
#include "automation/Eingabetor.h"

#include "automation/Warten.h"

namespace fernwerk {

namespace {

// One number's or named key's keys as one sequence for the desktop, also when typing ends early.
class Tippfolge {
public:
    explicit Tippfolge(Desktop& desktop) : desktop_(desktop) { desktop_.typingBegins(); }
    ~Tippfolge() { desktop_.typingEnds(); }
    Tippfolge(const Tippfolge&) = delete;
    Tippfolge& operator=(const Tippfolge&) = delete;

private:
    Desktop& desktop_;
};

// Every character is pressed with the modifiers its key's level needs on the layout in effect
// (Shift for a digit on AZERTY) and released after the key. A character no key of the layout
// types is left out, with the same pauses, as the desktop would drop it.
void nummerTippen(Desktop& desktop, const QString& nummer, const Tippverzoegerung& verzoegerung,
                  const AbspielProtokoll& protokoll) {
    const Tippfolge folge(desktop);
    for (const QChar c : nummer) {
        const bool gedrueckt = desktop.pressCharacter(c);
        protokoll.debug(gedrueckt ? QStringLiteral("Taste ") + c + QStringLiteral(" gedrückt.")
                                  : QStringLiteral("Keine Taste für ") + c + u'.');
        WarteMsVorzeichen(desktop, verzoegerung.druck());
        if (gedrueckt)
            desktop.releaseCharacter(c);
        WarteMsVorzeichen(desktop, verzoegerung.abstand());
    }
}

void tasteTippen(Desktop& desktop, Taste taste, const Tippverzoegerung& verzoegerung) {
    const Tippfolge folge(desktop);
    desktop.pressKey(taste);
    WarteMsVorzeichen(desktop, verzoegerung.druck());
    desktop.releaseKey(taste);
    WarteMsVorzeichen(desktop, verzoegerung.abstand());
}

} // namespace

std::optional<Verweigerung> Eingabetor::senden(Freigabe freigabe) {
    if (!freigabe.gueltig_)
        return std::nullopt;
    if (const auto* klick = std::get_if<Freigabe::Klick>(&freigabe.was_))
        klicken(*klick);
    else if (const auto* tippen_ = std::get_if<Freigabe::Tippen>(&freigabe.was_))
        tippen(*tippen_);
    else
        return nachVornHolen(std::get<Freigabe::Vorholen>(freigabe.was_));
    return std::nullopt;
}

void Eingabetor::klicken(const Freigabe::Klick& klick) {
    vorgeholt_.reset();
    desktop_.click(klick.punkt);
    geklickt_ = true;
    klickAnwendung_.reset();
    if (!klick.unter.anwendung.isEmpty())
        klickAnwendung_ = KlickAnwendungVon(klick.unter);
    const KlickPunkt punkt{slot_, klick.zeilenPunkt.x, klick.zeilenPunkt.y};
    if (klickAnwendung_ && !klickAnwendungen_.contains(punkt)) {
        // Learnt with the place inside its window, so that it is found again once moved.
        KlickAnwendung gelernt = *klickAnwendung_;
        if (const auto lage = desktop_.placement(klick.unter.fenster);
            lage && lage->innen.enthaelt(klick.punkt))
            gelernt.versatz = Punkt{klick.punkt.x - lage->innen.x, klick.punkt.y - lage->innen.y};
        unbestaetigt_[punkt] = gelernt;
    }
}

// Typed only once every key went out: a desktop that refused a key leaves the call untyped. A
// named key is no number: a table that only presses keys has typed nothing, and a window that
// took only a key has not shown that a click point is the messenger's.
void Eingabetor::tippen(const Freigabe::Tippen& t) {
    if (t.was.taste) {
        tasteTippen(desktop_, *t.was.taste, verzoegerung_);
        return;
    }
    nummerTippen(desktop_, t.was.text, verzoegerung_, protokoll_);
    getipptIn_ = t.fokus;
    for (const auto& [punkt, anwendung] : unbestaetigt_)
        if (anwendung.anwendung == t.fokus.anwendung)
            bestaetigt_[punkt] = anwendung;
    unbestaetigt_.clear();
}

} // namespace fernwerk
