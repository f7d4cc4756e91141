#include "automation/Eingabetor.h"

#include "automation/WarteSchleife.h"

namespace fernwerk {

namespace {
// The user may hold a key or button for a moment when a call arrives; longer than this, the call
// is not typed at all rather than typed into a combination.
constexpr uint32_t EingabeFristMs = 5000;
// After a click the window manager hands the focus over; this long it may take.
constexpr uint32_t FokusFristMs = 500;

// How a window is named in a log line: by its application, else by its title.
QString fensterName(const FensterInfo& f) {
    if (!f.anwendung.isEmpty())
        return u'„' + f.anwendung + u'“';
    if (!f.titel.isEmpty())
        return u'„' + f.titel + u'“';
    return f.fenster ? QStringLiteral("ein Fenster ohne Namen") : QStringLiteral("kein Fenster");
}
} // namespace

Freigabe::Freigabe(Freigabe&& andere) noexcept
    : was_(std::move(andere.was_)), gueltig_(std::exchange(andere.gueltig_, false)) {}

Eingabetor::Eingabetor(Desktop& desktop, int slot, const KlickAnwendungen& klickAnwendungen,
                       EigenesFensterPruefung eigenesFenster, Tippverzoegerung verzoegerung,
                       AbspielProtokoll protokoll)
    : desktop_(desktop), slot_(slot), klickAnwendungen_(klickAnwendungen),
      eigenesFenster_(std::move(eigenesFenster)), verzoegerung_(std::move(verzoegerung)),
      protokoll_(std::move(protokoll)) {}

Entscheidung Eingabetor::pruefen(const Eingabewunsch& wunsch) {
    if (const auto* klick = std::get_if<Klickwunsch>(&wunsch))
        return klickPruefen(*klick);
    return tippenPruefen(std::get<Tippwunsch>(wunsch));
}

// A point needs somebody to have chosen it. Held keys are waited for before the first click
// only: later clicks of the same replay follow without a gap the user could fill. A click on the
// window itself would operate its own controls (a Click button would start a recording in the
// middle of the call); a point recorded with its application is clicked only while that
// application is on top there.
Entscheidung Eingabetor::klickPruefen(const Klickwunsch& wunsch) {
    if (!wunsch.punkt)
        return Entscheidung(Verweigerung{Verweigerungsgrund::KeinPunkt, wunsch.ohnePunkt});
    const Punkt p = *wunsch.punkt;
    if (!geklickt_ && !eingabeFreiAbwarten())
        return Entscheidung(
            Verweigerung{Verweigerungsgrund::EingabeGehalten, QStringLiteral("Taste gehalten")});
    const FensterInfo unter = desktop_.WindowFromPoint(p);
    if (eigenesFenster_(unter))
        return Entscheidung(Verweigerung{Verweigerungsgrund::EigenesFenster,
                                         QStringLiteral("Punkt liegt auf dem Fernwerk-Fenster")});
    const auto erwartet = klickAnwendungen_.find({slot_, p.x, p.y});
    if (erwartet != klickAnwendungen_.end() &&
        KlickAnwendung{unter.anwendung, unter.klasse} != erwartet->second)
        return Entscheidung(Verweigerung{Verweigerungsgrund::FalscheAnwendung,
                                         QStringLiteral("unter %1,%2 liegt %3 statt „%4“")
                                             .arg(p.x)
                                             .arg(p.y)
                                             .arg(fensterName(unter), erwartet->second.anwendung)});
    return Entscheidung(Freigabe(Freigabe::Klick{p, unter}));
}

// Keys or buttons the user holds would combine with the digits. The focus must be neither this
// window (the number would go into a step table) nor another application than the one this
// replay clicked into.
Entscheidung Eingabetor::tippenPruefen(const Tippwunsch& wunsch) {
    if (!eingabeFreiAbwarten())
        return Entscheidung(
            Verweigerung{Verweigerungsgrund::EingabeGehalten, QStringLiteral("Taste gehalten")});
    const FensterInfo fokus = fokusAbwarten();
    if (eigenesFenster_(fokus))
        return Entscheidung(Verweigerung{Verweigerungsgrund::EigenesFenster,
                                         QStringLiteral("Fokus liegt auf dem Fernwerk-Fenster")});
    if (klickAnwendung_ && fokus.anwendung != klickAnwendung_->anwendung)
        return Entscheidung(
            Verweigerung{Verweigerungsgrund::FokusDaneben,
                         QStringLiteral("Fokus liegt auf ") +
                             (fokus.fenster == 0      ? QStringLiteral("keinem Fenster")
                              : fokus.titel.isEmpty() ? fensterName(fokus)
                                                      : u'„' + fokus.titel + u'“')});
    return Entscheidung(Freigabe(Freigabe::Tippen{wunsch}));
}

void Eingabetor::senden(Freigabe freigabe) {
    if (!freigabe.gueltig_)
        return;
    if (const auto* klick = std::get_if<Freigabe::Klick>(&freigabe.was_)) {
        Mausclick(desktop_, klick->punkt.x, klick->punkt.y);
        geklickt_ = true;
        klickAnwendung_.reset();
        if (!klick->unter.anwendung.isEmpty())
            klickAnwendung_ = KlickAnwendung{klick->unter.anwendung, klick->unter.klasse};
        return;
    }
    const Tippwunsch& tippen = std::get<Freigabe::Tippen>(freigabe.was_).was;
    if (tippen.taste)
        TasteTippen(desktop_, tippen.taste, verzoegerung_);
    else
        NummerTippen(desktop_, tippen.text, verzoegerung_, protokoll_);
}

bool Eingabetor::eingabeFreiAbwarten() {
    return WarteSolange(
        desktop_, [this] { return desktop_.EingabeGehalten(); }, EingabeFristMs);
}

// Right after a click of this replay the focus may still be on its way to the clicked
// application; otherwise the focus is taken as it is.
FensterInfo Eingabetor::fokusAbwarten() {
    FensterInfo fokus = desktop_.GetForegroundWindow();
    if (!klickAnwendung_)
        return fokus;
    const auto daneben = [&] {
        return fokus.anwendung != klickAnwendung_->anwendung || eigenesFenster_(fokus);
    };
    WarteSolange(
        desktop_,
        [&] {
            if (daneben())
                fokus = desktop_.GetForegroundWindow();
            return daneben();
        },
        FokusFristMs);
    return fokus;
}

} // namespace fernwerk
