#include "automation/Anrufablauf.h"

#include "automation/Feldzerlegung.h"
#include "automation/Rotation.h"
#include "automation/Rufnummer.h"
#include "model/Zellen.h"

namespace fernwerk {

namespace {

// Each control character (U+0000 to U+001F, U+007F) written out as an escape: \n, \r, \t, else \x
// and two hex digits. A datagram then stays on its one log line and cannot pass itself off as
// lines of the program.
QString SteuerzeichenSichtbar(const QString& text) {
    QString sichtbar;
    sichtbar.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u != 0x7F)
            sichtbar += c;
        else if (u == u'\n')
            sichtbar += QStringLiteral("\\n");
        else if (u == u'\r')
            sichtbar += QStringLiteral("\\r");
        else if (u == u'\t')
            sichtbar += QStringLiteral("\\t");
        else
            sichtbar += QStringLiteral("\\x%1").arg(static_cast<int>(u), 2, 16, QLatin1Char('0'));
    }
    return sichtbar;
}

} // namespace

Anrufablauf::Anrufablauf(Desktop& desktop, Anrufmodelle modelle)
    : desktop_(desktop), m_(std::move(modelle)) {}

Anrufergebnis Anrufablauf::anruf(const QByteArray& daten, const Anrufeinstellungen& e,
                                 Anrufbericht& bericht) {
    const QString text = DecodeUsAscii(daten);
    bericht.zeile(QStringLiteral("UDP: ") + SteuerzeichenSichtbar(text), true);
    Anrufergebnis ergebnis;
    const QStringList felder = FelderZerlegen(text);
    if (felder.size() < 7) {
        // A caller name with a blank, unquoted, shifts the fields: say so rather than nothing.
        bericht.zeile(QStringLiteral("Kein siebtes Feld im Datagramm: keine Rufnummer"), true);
        return ergebnis;
    }
    const std::optional<QString> nummer =
        RufnummerNormalisieren(felder[6], e.voranstellen, e.prefix);
    if (!nummer)
        return ergebnis;
    ergebnis.nummer = *nummer;
    bericht.zeile(QStringLiteral("Rufnummer: ") + *nummer, true);
    bericht.zwischenablage(*nummer);
    const auto verpasst = [&](Anrufergebnis::Art art, const QString& grund) {
        ergebnis.art = art;
        ergebnis.grund = grund;
        bericht.verpasst(*nummer, grund);
        return ergebnis;
    };
    ergebnis.art = Anrufergebnis::Art::NurProtokolliert;
    if (!e.automatik)
        return ergebnis;
    if (gesperrt(*nummer, e, bericht)) {
        ergebnis.art = Anrufergebnis::Art::Gesperrt;
        return ergebnis;
    }
    // The number is on the clipboard; typing it would reach no window of this session.
    if (e.ohneEingabe)
        return verpasst(Anrufergebnis::Art::NichtGetippt, *e.ohneEingabe);
    ergebnis.slot = naechsterSlot(e, bericht);
    if (ergebnis.slot == 0)
        return verpasst(Anrufergebnis::Art::KeinSlot, QStringLiteral("kein Whatsapp aktiv"));
    const AbspielProtokoll protokoll{
        [&bericht](const QString& zeile) { bericht.zeile(zeile, true); },
        [&bericht, debug = e.debug](const QString& zeile) {
            bericht.zeile(zeile, debug && debug());
        }};
    const Abspielergebnis abgespielt =
        Abspieler(desktop_, m_.schritte[static_cast<size_t>(ergebnis.slot - 1)],
                  m_.klickAnwendungen, m_.eigenesFenster, e.verzoegerung, protokoll)
            .fensterVorholen(e.fensterVorholen)
            .abspielen(*nummer);
    // A table from before click points were recorded with their application learns them from a
    // call that reached its messenger: from then on another application there stops the call.
    for (const auto& [punkt, anwendung] : abgespielt.gelernt) {
        m_.klickAnwendungen[punkt] = anwendung;
        bericht.zeile(QStringLiteral("Whatsapp %1: Klickpunkt %2,%3 gehört zu „%4“ (gemerkt)")
                          .arg(punkt.slot)
                          .arg(punkt.x)
                          .arg(punkt.y)
                          .arg(anwendung.anwendung),
                      true);
    }
    if (abgespielt.getipptIn) {
        ergebnis.art = Anrufergebnis::Art::Getippt;
        ergebnis.getipptIn = abgespielt.getipptIn;
        ergebnis.neueSperrzeile = sperren(*nummer, e);
        return ergebnis;
    }
    // A replay without a Paste row ends without typing and without a reason: nothing was missed.
    if (abgespielt.abbruch)
        return verpasst(Anrufergebnis::Art::NichtGetippt, *abgespielt.abbruch);
    ergebnis.art = Anrufergebnis::Art::NichtGetippt;
    return ergebnis;
}

bool Anrufablauf::gesperrt(const QString& nummer, const Anrufeinstellungen& e,
                           Anrufbericht& bericht) const {
    if (!e.sperreAn || !ZeileSuchen(m_.sperrliste, m_.sperrNummer.index, nummer).isValid())
        return false;
    bericht.zeile(QStringLiteral("Rufnummer") + nummer + QStringLiteral(" gesperrt."), true);
    return true;
}

// Only a number that reached the messenger is refused next time: a caller whose call was not
// typed must get through when they call again.
std::optional<ZeilenHandle> Anrufablauf::sperren(const QString& nummer,
                                                 const Anrufeinstellungen& e) {
    if (!e.sperreAn || ZeileSuchen(m_.sperrliste, m_.sperrNummer.index, nummer).isValid())
        return std::nullopt;
    const ZeilenHandle neu = m_.sperrliste.anhaengen();
    ZelleSetzen(neu, m_.sperrNummer, nummer);
    return neu;
}

int32_t Anrufablauf::naechsterSlot(const Anrufeinstellungen& e, Anrufbericht& bericht) {
    const int32_t slot = FindeNachstenSlot(e.aktiv, m_.aktivesWhatsapp);
    if (slot == 0)
        bericht.zeile(QStringLiteral("Kein Whatsapp Aktiv"), true);
    else
        bericht.zeile(QStringLiteral("Aktives Whatsapp: ") + QString::number(slot), true);
    return slot;
}

} // namespace fernwerk
