// A call from its datagram to its result: the number out of the datagram, the clipboard, the
// block list, the slot rotation, the chosen slot's replay and what the replay learned. The window
// hands over its settings and shows the result; the rules live here.
#pragma once

#include "automation/Abspieler.h"
#include "automation/Eingabetor.h"
#include "automation/Tippverzoegerung.h"
#include "model/KlickAnwendungen.h"
#include "model/SchrittTabelle.h"
#include "model/SlotAnzahl.h"
#include "model/Tabelle.h"
#include "platform/Desktop.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace fernwerk {

// The settings a call is handled with, as they are when it arrives. The typing delays and the
// debug switch are functions: they are asked again for every key and every debug line, so that a
// change during typing applies from the next key.
struct Anrufeinstellungen {
    QString prefix;
    bool voranstellen = false; // "Vorne anstellen"
    bool automatik = false;
    bool sperreAn = false; // the block list refuses numbers and learns them
    std::array<bool, SlotAnzahl> aktiv{};
    Tippverzoegerung verzoegerung;
    std::function<bool()> debug;
    bool fensterVorholen = true;
    // Set on a session where the program cannot type: why, as the missed-call mark says it.
    std::optional<QString> ohneEingabe;
};

// Where a call's visible traces go.
class Anrufbericht {
public:
    virtual ~Anrufbericht() = default;
    // A log line; `zeigen` false for a debug line while debug lines are off.
    virtual void zeile(const QString& text, bool zeigen) = 0;
    virtual void zwischenablage(const QString& nummer) = 0;
    // A call meant to be typed and not typed: the user hears of it outside the window.
    virtual void verpasst(const QString& nummer, const QString& grund) = 0;
};

struct Anrufergebnis {
    enum class Art {
        KeineNummer,      // no seventh field, or no digit in it
        NurProtokolliert, // Automatik off: logged and on the clipboard only
        Gesperrt,         // the block list refused the number
        KeinSlot,         // no slot active
        NichtGetippt,     // not typed: `grund` says why
        Getippt,          // typed into `getipptIn`
    };
    Art art = Art::KeineNummer;
    QString nummer;
    int32_t slot = 0;
    QString grund;
    std::optional<FensterInfo> getipptIn;
    // The row the typed number got in the block list, when it got one.
    std::optional<ZeilenHandle> neueSperrzeile;
};

// The models a call reads and changes: the block list, the slot used last, the click record and
// the slots' step tables.
struct Anrufmodelle {
    Tabelle& sperrliste;
    Spalte sperrNummer;
    int32_t& aktivesWhatsapp;
    KlickAnwendungen& klickAnwendungen;
    std::array<SchrittTabelle, SlotAnzahl> schritte;
    Eingabetor::EigenesFensterPruefung eigenesFenster;
};

class Anrufablauf {
public:
    Anrufablauf(Desktop& desktop, Anrufmodelle modelle);

    // An error of the clipboard ends the call after its number line and is passed on.
    Anrufergebnis anruf(const QByteArray& daten, const Anrufeinstellungen& einstellungen,
                        Anrufbericht& bericht);

private:
    bool gesperrt(const QString& nummer, const Anrufeinstellungen& e, Anrufbericht& bericht) const;
    std::optional<ZeilenHandle> sperren(const QString& nummer, const Anrufeinstellungen& e);
    int32_t naechsterSlot(const Anrufeinstellungen& e, Anrufbericht& bericht);

    Desktop& desktop_;
    Anrufmodelle m_;
};

} // namespace fernwerk
