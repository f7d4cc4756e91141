// The step kinds a slot's table holds, each a small type with one operation. A step reaches the
// desktop only through its surroundings: the gate for any click or typing, and a wait that keeps
// the window working. Adding a step command means a type here and its word in SchrittAusZeile.
#pragma once

#include "automation/AbspielProtokoll.h"
#include "automation/Eingabetor.h"
#include "model/SchrittTabelle.h"

#include <QString>

#include <functional>
#include <optional>
#include <variant>

namespace fernwerk {

// How a step ended: the replay goes on, stops, or goes on after a skipped row; `grund` for the
// log line, and for a stop what the user can do about it.
struct Schrittergebnis {
    enum class Art { Weiter, Abbruch, Uebersprungen };
    Art art = Art::Weiter;
    QString grund;
    QString abhilfe;
    static Schrittergebnis weiter() { return {}; }
    static Schrittergebnis abbruch(QString grund, QString abhilfe) {
        return {Art::Abbruch, std::move(grund), std::move(abhilfe)};
    }
    static Schrittergebnis abbruch(const Verweigerung& v) { return abbruch(v.text, v.abhilfe); }
    static Schrittergebnis uebersprungen(QString grund) {
        return {Art::Uebersprungen, std::move(grund), {}};
    }
};

// What a step may use while it runs.
struct Schrittumgebung {
    Eingabetor& tor;
    const QString& nummer;
    const AbspielProtokoll& protokoll;
    std::function<void(int64_t ms)> warten; // pumps the window's events; negative: no wait
};

// "Click": one click at the row's X and Y.
struct KlickSchritt {
    Klickwunsch wunsch;
    Schrittergebnis ausfuehren(Schrittumgebung& u) const;
};

// "Paste": the call's number typed where the focus is.
struct PasteSchritt {
    Schrittergebnis ausfuehren(Schrittumgebung& u) const;
};

// "Taste": the named key in X ("Return", "Tab", "F5"...) pressed and released where the focus is,
// behind the same checks as Paste: after the number in a messenger's search field, Return opens
// the chat. A word that names no key stops the replay.
struct TastenSchritt {
    std::optional<Taste> taste;
    QString name;
    Schrittergebnis ausfuehren(Schrittumgebung& u) const;
};

// "Warten": a pause of X milliseconds; without a number in X the replay stops.
struct WartenSchritt {
    std::optional<int32_t> ms;
    QString fehler;
    Schrittergebnis ausfuehren(Schrittumgebung& u) const;
};

// Any other word: the row is skipped and the replay goes on.
struct UnbekannterSchritt {
    QString befehl;
    Schrittergebnis ausfuehren(Schrittumgebung& u) const;
};

using Schritt =
    std::variant<KlickSchritt, PasteSchritt, TastenSchritt, WartenSchritt, UnbekannterSchritt>;

// The step a row holds, read from its cells at the moment of the call.
Schritt SchrittAusZeile(const ZeilenHandle& zeile, const SchrittTabelle& tabelle);

} // namespace fernwerk
