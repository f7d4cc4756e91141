// The replay of one slot's steps for a call: each row in turn becomes its step and runs, every
// click and typing passing the gate; a replay that ends early says why in one log line.
#pragma once

#include "automation/AbspielProtokoll.h"
#include "automation/Eingabetor.h"
#include "automation/Tippverzoegerung.h"
#include "model/KlickAnwendungen.h"
#include "model/SchrittTabelle.h"
#include "platform/Desktop.h"

#include <optional>

namespace fernwerk {

// What became of a call's replay.
struct Abspielergebnis {
    std::optional<FensterInfo> getipptIn; // the window the number was typed into, if it was
    std::optional<QString> abbruch;       // why the replay stopped, if it did
    KlickAnwendungen gelernt;             // unrecorded points whose application it confirmed
};

class Abspieler {
public:
    Abspieler(Desktop& desktop, SchrittTabelle schritte, const KlickAnwendungen& klickAnwendungen,
              Eingabetor::EigenesFensterPruefung eigenesFenster, Tippverzoegerung verzoegerung,
              AbspielProtokoll protokoll);

    // Whether a recorded window found elsewhere is brought forward; on unless switched off.
    Abspieler& fensterVorholen(bool an) {
        tor_.fensterVorholen(an);
        return *this;
    }

    Abspielergebnis abspielen(const QString& nummer);

private:
    Desktop& desktop_;
    SchrittTabelle schritte_;
    AbspielProtokoll protokoll_;
    Eingabetor tor_;
};

} // namespace fernwerk
