/*
 * Turns a table row into a step and runs it. SchrittAusZeile reads the cells and keeps a bad value
 * as an error inside the step instead of failing, so the complaint comes out only when ausfuehren
 * runs. Steps that click or type first ask the gate's pruefen, then either stop with its refusal
 * or pass the permit on to senden. The outcome goes back as a Schrittergebnis.
 */
#include "automation/Schritte.h"

#include "model/Zellen.h"

namespace fernwerk {

namespace {

// A number in the cell, or why not; an unset or empty cell counts as 0.
std::variant<int32_t, QString> zahl(const ZeilenHandle& zeile, Spalte spalte, const QString& name) {
    try {
        return ZelleZahl(zeile, spalte);
    } catch (const KonvertierungsFehler&) {
        return name + QStringLiteral(" ist keine Zahl");
    }
}

// A click needs a point somebody chose: an unset or empty cell is no coordinate.
std::variant<int32_t, QString> koordinate(const ZeilenHandle& zeile, Spalte spalte,
                                          const QString& name) {
    // Tested before zahl, which would turn the empty cell into a coordinate of 0.
    if (ZelleText(zeile, spalte).isEmpty())
        return name + QStringLiteral(" fehlt");
    return zahl(zeile, spalte, name);
}

// X is read first, so a row lacking both reports only X. The error travels in the wish in place of
// a point, and the click step hands it to the gate's pruefen.
Klickwunsch klickwunsch(const ZeilenHandle& zeile, const SchrittTabelle& t) {
    const auto x = koordinate(zeile, t.x, QStringLiteral("X"));
    if (const auto* fehler = std::get_if<QString>(&x))
        return {std::nullopt, *fehler};
    const auto y = koordinate(zeile, t.y, QStringLiteral("Y"));
    if (const auto* fehler = std::get_if<QString>(&y))
        return {std::nullopt, *fehler};
    return {Punkt{std::get<int32_t>(x), std::get<int32_t>(y)}, {}};
}

} // namespace

// Words are compared exactly, case included: "click" is not "Click" and becomes an
// UnbekannterSchritt, which ends as a skipped row.
Schritt SchrittAusZeile(const ZeilenHandle& zeile, const SchrittTabelle& t) {
    const QString befehl = ZelleText(zeile, t.befehl);
    if (befehl == u"Click")
        return KlickSchritt{klickwunsch(zeile, t)};
    if (befehl == u"Paste")
        return PasteSchritt{};
    if (befehl == u"Taste") {
        const QString name = ZelleText(zeile, t.x).trimmed();
        return TastenSchritt{TasteAusName(name), name};
    }
    if (befehl == u"Warten") {
        const auto ms = zahl(zeile, t.x, QStringLiteral("X"));
        if (const auto* fehler = std::get_if<QString>(&ms))
            return WartenSchritt{std::nullopt, *fehler};
        return WartenSchritt{std::get<int32_t>(ms), {}};
    }
    return UnbekannterSchritt{befehl};
}

namespace {
// Takes the decision by value, since its permit is moved out here and goes into a single senden.
Schrittergebnis klicken(Eingabetor& tor, Entscheidung e) {
    if (!e.erlaubt())
        return Schrittergebnis::abbruch(e.verweigerung());
    tor.senden(std::move(e).freigabe());
    return Schrittergebnis::weiter();
}
} // namespace

// A recorded window found elsewhere is brought forward first, and the click asked for again where
// it came; the gate brings a window forward once per click.
Schrittergebnis KlickSchritt::ausfuehren(Schrittumgebung& u) const {
    Entscheidung e = u.tor.pruefen(wunsch);
    if (e.erlaubt() && e.holtFensterNachVorn()) {
        if (const auto nichtGekommen = u.tor.senden(std::move(e).freigabe()))
            return Schrittergebnis::abbruch(*nichtGekommen);
        // The first permit went into bringing the window forward, and the point may have moved
        // with the window, so the click needs a decision of its own for the same wish.
        return klicken(u.tor, u.tor.pruefen(wunsch));
    }
    return klicken(u.tor, std::move(e));
}

Schrittergebnis PasteSchritt::ausfuehren(Schrittumgebung& u) const {
    Entscheidung e = u.tor.pruefen(Tippwunsch{u.nummer});
    if (!e.erlaubt())
        return Schrittergebnis::abbruch(e.verweigerung());
    u.protokoll.debug(QStringLiteral("Nummer: ") + u.nummer + QStringLiteral(" eingefügt."));
    u.tor.senden(std::move(e).freigabe());
    return Schrittergebnis::weiter();
}

Schrittergebnis TastenSchritt::ausfuehren(Schrittumgebung& u) const {
    if (!taste) {
        QStringList namen;
        // Listed from AlleTasten, so the hint names a newly added key without a change here.
        for (const Taste t : AlleTasten)
            namen << TastenName(t);
        return Schrittergebnis::abbruch(
            name.isEmpty() ? QStringLiteral("keine Taste in X")
                           : QStringLiteral("unbekannte Taste „") + name + u'“',
            QStringLiteral("In X der „Taste“-Zeile eine dieser Tasten eintragen: ") +
                namen.join(QStringLiteral(", ")) + u'.');
    }
    // The text stays empty: the gate's tippen looks at the key first and, when one is set, types
    // no number.
    Entscheidung e = u.tor.pruefen(Tippwunsch{{}, taste});
    if (!e.erlaubt())
        return Schrittergebnis::abbruch(e.verweigerung());
    u.tor.senden(std::move(e).freigabe());
    u.protokoll.debug(QStringLiteral("Taste ") + TastenName(*taste) + QStringLiteral(" gedrückt."));
    return Schrittergebnis::weiter();
}

Schrittergebnis WartenSchritt::ausfuehren(Schrittumgebung& u) const {
    // SchrittAusZeile fills fehler whenever it leaves ms empty, so the reason for the stop is at
    // hand.
    if (!ms)
        return Schrittergebnis::abbruch(
            fehler, QStringLiteral("In X der „Warten“-Zeile die Millisekunden eintragen."));
    u.warten(*ms);
    return Schrittergebnis::weiter();
}

Schrittergebnis UnbekannterSchritt::ausfuehren(Schrittumgebung&) const {
    return Schrittergebnis::uebersprungen(QStringLiteral("unbekannter Befehl „") + befehl + u'“');
}

} // namespace fernwerk
