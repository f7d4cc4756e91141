#include "automation/Abspieler.h"

#include "automation/Schritte.h"
#include "automation/Warten.h"

namespace fernwerk {

Abspieler::Abspieler(Desktop& desktop, SchrittTabelle schritte,
                     const KlickAnwendungen& klickAnwendungen,
                     Eingabetor::EigenesFensterPruefung eigenesFenster,
                     Tippverzoegerung verzoegerung, AbspielProtokoll protokoll)
    : desktop_(desktop), schritte_(schritte), protokoll_(protokoll),
      tor_(desktop, schritte.slot, klickAnwendungen, std::move(eigenesFenster),
           std::move(verzoegerung), std::move(protokoll)) {}

// The row count is fixed when the replay starts; each row is fetched by its position when its
// turn comes, so rows changed during a wait count from then on, and rows deleted meanwhile end
// the replay. A replay that ends early says so in the log: otherwise the call would read as
// typed while nothing reached the messenger.
// Each stop line says what happened and ends with what the user can do about it.
Abspielergebnis Abspieler::abspielen(const QString& nummer) {
    Schrittumgebung umgebung{tor_, nummer, protokoll_,
                             [this](int64_t ms) { WarteMsVorzeichen(desktop_, ms); }};
    const int anzahl = schritte_.tabelle->anzahlZeilen();
    bool getipptGemeldet = false;
    for (int position = 0; position < anzahl; ++position) {
        auto meldung = [&](const QString& was, const QString& grund) {
            protokoll_.zeile(QStringLiteral("Whatsapp %1: Schritt %2 %3, %4")
                                 .arg(schritte_.slot)
                                 .arg(position + 1)
                                 .arg(was, grund));
        };
        auto abbrechen = [&](const QString& grund, const QString& abhilfe) {
            meldung(QStringLiteral("abgebrochen"), grund + QStringLiteral(". ") + abhilfe);
            return Abspielergebnis{tor_.getipptIn(), grund, tor_.bestaetigteKlicks()};
        };
        const ZeilenHandle zeile = schritte_.tabelle->zeile(position);
        if (!zeile.isValid())
            return abbrechen(
                QStringLiteral("Zeile gelöscht"),
                QStringLiteral("Schritte nicht ändern, während ein Anruf eingetippt wird."));
        const Schritt schritt = SchrittAusZeile(zeile, schritte_);
        Schrittergebnis ergebnis;
        try {
            ergebnis = std::visit([&](const auto& s) { return s.ausfuehren(umgebung); }, schritt);
        } catch (const EingabeFehler& e) {
            // Input the desktop did not take: keys already sent are let go, and the call counts
            // as not typed.
            try {
                desktop_.releaseAll();
            } catch (const EingabeFehler&) {
            }
            return abbrechen(QStringLiteral("Eingabe nicht angekommen: ") +
                                 QString::fromStdString(e.what()),
                             QStringLiteral("Fernwerk neu starten; hilft das nicht, bei der "
                                            "Anmeldung „GNOME on Xorg“ wählen."));
        }
        // The log confirms where a call went, once, when it has been typed.
        if (!getipptGemeldet && tor_.getipptIn()) {
            protokoll_.zeile(QStringLiteral("Whatsapp %1: %2 eingetippt in %3")
                                 .arg(schritte_.slot)
                                 .arg(nummer, FensterName(*tor_.getipptIn())));
            getipptGemeldet = true;
        }
        switch (ergebnis.art) {
        case Schrittergebnis::Art::Weiter:
            break;
        case Schrittergebnis::Art::Uebersprungen:
            meldung(QStringLiteral("übersprungen"), ergebnis.grund);
            break;
        case Schrittergebnis::Art::Abbruch:
            return abbrechen(ergebnis.grund, ergebnis.abhilfe);
        }
    }
    return {tor_.getipptIn(), std::nullopt, tor_.bestaetigteKlicks()};
}

} // namespace fernwerk
