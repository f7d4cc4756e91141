#include "automation/Eingabetor.h"

#include "automation/TitelRegel.h"
#include "automation/WarteSchleife.h"

namespace fernwerk {

namespace {
// The user may hold a key or button for a moment when a call arrives; longer than this, the call
// is not typed at all rather than typed into a combination.
constexpr uint32_t EingabeFristMs = 5000;
// A user typing a word leaves less than this between two keys; a call typed into such a pause
// would mix with the word's next letters.
constexpr uint32_t RuheMs = 300;
// After a click the window manager hands the focus over; a busy messenger may take seconds.
// The wait ends as soon as the focus is there.
constexpr uint32_t FokusFristMs = 3000;

// "unter 5,6 liegt ein Dialog von „firefox“ statt eines normalen Fensters"
QString artNominativ(FensterArt art) {
    switch (art) {
    case FensterArt::Dialog:
        return QStringLiteral("ein Dialog");
    case FensterArt::Popup:
        return QStringLiteral("ein Popup");
    case FensterArt::Normal:
        break;
    }
    return QStringLiteral("ein normales Fenster");
}
QString artGenitiv(FensterArt art) {
    switch (art) {
    case FensterArt::Dialog:
        return QStringLiteral("eines Dialogs");
    case FensterArt::Popup:
        return QStringLiteral("eines Popups");
    case FensterArt::Normal:
        break;
    }
    return QStringLiteral("eines normalen Fensters");
}

} // namespace

bool AnwendungsFenster(const FensterInfo& f) {
    return f.fenster != 0 && !f.anwendung.isEmpty();
}

QString FensterName(const FensterInfo& f) {
    if (!f.anwendung.isEmpty())
        return u'„' + f.anwendung + u'“';
    if (!f.titel.isEmpty())
        return u'„' + f.titel + u'“';
    return f.fenster ? QStringLiteral("ein Fenster ohne Namen") : QStringLiteral("kein Fenster");
}

Freigabe::Freigabe(Freigabe&& andere) noexcept
    : was_(std::move(andere.was_)), gueltig_(std::exchange(andere.gueltig_, false)) {}

Eingabetor::Eingabetor(Desktop& desktop, int slot, const KlickAnwendungen& klickAnwendungen,
                       EigenesFensterPruefung eigenesFenster, Tippverzoegerung verzoegerung,
                       AbspielProtokoll protokoll)
    : desktop_(desktop), slot_(slot), klickAnwendungen_(klickAnwendungen),
      eigenesFenster_(std::move(eigenesFenster)), verzoegerung_(std::move(verzoegerung)),
      protokoll_(std::move(protokoll)) {}

Entscheidung Eingabetor::verweigern(Verweigerungsgrund grund, QString text, const char* abhilfe) {
    return Entscheidung(Verweigerung{grund, std::move(text), QString::fromUtf8(abhilfe)});
}

Entscheidung Eingabetor::pruefen(const Eingabewunsch& wunsch) {
    if (const auto* klick = std::get_if<Klickwunsch>(&wunsch))
        return klickPruefen(*klick);
    return tippenPruefen(std::get<Tippwunsch>(wunsch));
}

// A point needs somebody to have chosen it. The user's hands are waited for before the first
// click only: later clicks of the same replay follow without a gap the user could fill. A click on
// the window itself would operate its own controls (a Click button would start a recording in the
// middle of the call); a point recorded with its application is clicked only while that
// application is on top there. Where the point's place inside its window was kept, the window is
// looked for first (fensterSuchen): moved, the point moves with it; covered or hidden, the answer
// is the permit to bring it forward, and the click is asked for again at its new place. The checks
// below then judge that place as they would judge any.
Entscheidung Eingabetor::klickPruefen(const Klickwunsch& wunsch) {
    if (!wunsch.punkt)
        return verweigern(Verweigerungsgrund::KeinPunkt, wunsch.ohnePunkt,
                          "Den Klick mit „Click“ neu aufnehmen.");
    const Punkt zeilenPunkt = *wunsch.punkt;
    // Asked again once the window has been brought forward: the point is where it came.
    const bool vorgeholt = vorgeholt_ && vorgeholt_->zeilenPunkt == zeilenPunkt;
    Punkt p = vorgeholt ? vorgeholt_->punkt : zeilenPunkt;
    if (!geklickt_ && !vorgeholt)
        if (auto nichtFrei = eingabeFreiAbwarten())
            return std::move(*nichtFrei);
    FensterInfo unter = desktop_.windowAt(p);
    const auto erwartet = klickAnwendungen_.find({slot_, zeilenPunkt.x, zeilenPunkt.y});
    QString zusatz;
    if (erwartet != klickAnwendungen_.end() && vorholen_ && erwartet->second.versatz && !vorgeholt)
        if (auto nichtVorn = fensterSuchen(p, unter, erwartet->second, zusatz))
            return std::move(*nichtVorn);
    if (eigenesFenster_(unter))
        return verweigern(Verweigerungsgrund::EigenesFenster,
                          QStringLiteral("Punkt liegt auf dem Fernwerk-Fenster") + zusatz,
                          "Das Fernwerk-Fenster vom Klickpunkt wegschieben.");
    if (erwartet != klickAnwendungen_.end())
        if (auto anders = fensterPruefen(p, unter, erwartet->second)) {
            std::get<Verweigerung>(anders->antwort_).text += zusatz;
            return std::move(*anders);
        }
    // The bare desktop, the root or a window manager's own window takes no call, recorded or not.
    if (!AnwendungsFenster(unter))
        return verweigern(
            Verweigerungsgrund::KeinFenster,
            QStringLiteral("unter %1,%2 liegt kein Anwendungsfenster").arg(p.x).arg(p.y),
            "Den Messenger an den Klickpunkt legen oder den Klick neu aufnehmen.");
    return Entscheidung(Freigabe(Freigabe::Klick{p, unter, zeilenPunkt}));
}

// The recorded application's own dialog or menu over the point, or another of its windows (a
// browser's other page), would take the click and the number as the messenger would: its kind and
// its title tell them apart, where the point was recorded with them.
std::optional<Entscheidung> Eingabetor::fensterPruefen(Punkt p, const FensterInfo& unter,
                                                       const KlickAnwendung& erwartet) {
    if (unter.anwendung != erwartet.anwendung || unter.klasse != erwartet.klasse)
        return verweigern(Verweigerungsgrund::FalscheAnwendung,
                          QStringLiteral("unter %1,%2 liegt %3 statt „%4“")
                              .arg(p.x)
                              .arg(p.y)
                              .arg(FensterName(unter), erwartet.anwendung),
                          "Das verdeckende Fenster wegschieben oder den Klick neu aufnehmen.");
    if (erwartet.art && unter.art != *erwartet.art)
        return verweigern(
            Verweigerungsgrund::FalschesFenster,
            QStringLiteral("unter %1,%2 liegt %3 von „%4“ statt %5")
                .arg(p.x)
                .arg(p.y)
                .arg(artNominativ(unter.art), unter.anwendung, artGenitiv(*erwartet.art)),
            "Den Dialog oder das Menü des Messengers schließen oder den Klick neu "
            "aufnehmen.");
    if (!TitelPasst(erwartet.titel, unter.titel))
        return verweigern(Verweigerungsgrund::FalschesFenster,
                          QStringLiteral("unter %1,%2 liegt das Fenster „%3“ statt „%4“")
                              .arg(p.x)
                              .arg(p.y)
                              .arg(unter.titel, erwartet.titel),
                          "Das Fenster des Messengers an den Klickpunkt holen oder den Klick neu "
                          "aufnehmen.");
    return std::nullopt;
}

// Keys or buttons the user holds or is typing would mix with the digits. The focus must be neither
// this window (the number would go into a step table) nor another application than the one this
// replay clicked into.
Entscheidung Eingabetor::tippenPruefen(const Tippwunsch& wunsch) {
    if (auto nichtFrei = eingabeFreiAbwarten())
        return std::move(*nichtFrei);
    const FensterInfo fokus = fokusAbwarten();
    if (eigenesFenster_(fokus))
        return verweigern(Verweigerungsgrund::EigenesFenster,
                          QStringLiteral("Fokus liegt auf dem Fernwerk-Fenster"),
                          "Vor „Paste“ einen Klick in das Eingabefeld des Messengers aufnehmen.");
    if (klickAnwendung_ && fokus.anwendung != klickAnwendung_->anwendung)
        return verweigern(
            Verweigerungsgrund::FokusDaneben,
            QStringLiteral("Fokus liegt auf ") +
                (fokus.fenster == 0      ? QStringLiteral("keinem Fenster")
                 : fokus.titel.isEmpty() ? FensterName(fokus)
                                         : u'„' + fokus.titel + u'“'),
            "Nach dem Klick eine „Warten“-Zeile einfügen oder den Klick neu aufnehmen.");
    if (!AnwendungsFenster(fokus))
        return verweigern(Verweigerungsgrund::KeinFenster,
                          QStringLiteral("Fokus liegt auf keinem Anwendungsfenster"),
                          "Vor „Paste“ einen Klick in das Eingabefeld des Messengers aufnehmen.");
    return Entscheidung(Freigabe(Freigabe::Tippen{wunsch, fokus}));
}

// Any key counts, not only modifiers: a letter held while the click moves the focus would repeat
// into the messenger, and a word being typed would go on between the digits. The refusal names
// what the user still held at the end.
std::optional<Entscheidung> Eingabetor::eingabeFreiAbwarten() {
    EingabeZustand z;
    const bool frei = WarteSolange(
        desktop_,
        [&] {
            z = desktop_.userInput();
            return z.taste || z.maustaste || z.msSeitBenutzereingabe < RuheMs;
        },
        EingabeFristMs);
    if (frei)
        return std::nullopt;
    if (z.taste)
        return verweigern(Verweigerungsgrund::EingabeGehalten,
                          QStringLiteral("Taste „%1“ gehalten").arg(*z.taste),
                          "Während ein Anruf eingetippt wird, keine Taste gedrückt halten.");
    if (z.maustaste)
        return verweigern(Verweigerungsgrund::EingabeGehalten, QStringLiteral("Maustaste gehalten"),
                          "Während ein Anruf eingetippt wird, keine Maustaste gedrückt halten.");
    return verweigern(Verweigerungsgrund::EingabeGehalten,
                      QStringLiteral("Tastatur oder Maus in Gebrauch"),
                      "Während ein Anruf eingetippt wird, nicht tippen und nicht klicken.");
}

// Right after a click of this replay the focus may still be on its way to the clicked
// application; otherwise the focus is taken as it is.
FensterInfo Eingabetor::fokusAbwarten() {
    FensterInfo fokus = desktop_.focusedWindow();
    if (!klickAnwendung_)
        return fokus;
    const auto daneben = [&] {
        return fokus.anwendung != klickAnwendung_->anwendung || eigenesFenster_(fokus);
    };
    WarteSolange(
        desktop_,
        [&] {
            if (daneben())
                fokus = desktop_.focusedWindow();
            return daneben();
        },
        FokusFristMs);
    return fokus;
}

} // namespace fernwerk
