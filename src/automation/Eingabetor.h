// The replay's one gate: before any click or typing it answers "may this replay click here /
// type now?" with a permit for exactly that input, or the reason why not. Input is sent only
// against a permit, and only the gate issues permits: a step cannot send input past the checks.
#pragma once

#include "automation/AbspielProtokoll.h"
#include "automation/Eingabe.h"
#include "platform/Desktop.h"
#include "model/KlickAnwendungen.h"

#include <functional>
#include <optional>
#include <variant>

namespace fernwerk {

enum class Verweigerungsgrund {
    KeinPunkt,        // the row gives no point to click
    EingabeGehalten,  // the user holds a key or button, or has just typed or clicked
    EigenesFenster,   // the point or the focus is on Fernwerk's own window
    FalscheAnwendung, // another application than the recorded one lies at the point
    FalschesFenster,  // another window of the recorded application: a dialog, a menu, a page
    FokusDaneben,     // the focus is on another application than the one just clicked
    KeinFenster,      // the point or the focus is on no application's window
};

struct Verweigerung {
    Verweigerungsgrund grund;
    QString text;    // for the log line, e.g. "Taste „a“ gehalten"
    QString abhilfe; // what the user can do about it, a sentence
};

// How a window is named in a log line: by its application, else by its title.
QString FensterName(const FensterInfo& f);
// A window an application owns, named by the desktop; not the bare desktop, the root or a
// window manager's own window.
bool AnwendungsFenster(const FensterInfo& f);

// A click at the row's point; without one, `ohnePunkt` says why (e.g. "X fehlt").
struct Klickwunsch {
    std::optional<Punkt> punkt;
    QString ohnePunkt;
};
// A text typed key by key, or (with `taste` set) one named key by its virtual key (VK_RETURN...).
struct Tippwunsch {
    QString text;
    uint8_t taste = 0;
};
using Eingabewunsch = std::variant<Klickwunsch, Tippwunsch>;

// Permission to send one input, as the gate allowed it. It cannot be made, copied or reused
// outside the gate.
class Freigabe {
public:
    Freigabe(Freigabe&& andere) noexcept;
    Freigabe& operator=(Freigabe&&) = delete;
    Freigabe(const Freigabe&) = delete;
    Freigabe& operator=(const Freigabe&) = delete;

private:
    friend class Eingabetor;
    struct Klick {
        Punkt punkt;
        FensterInfo unter;
        Punkt zeilenPunkt; // the row's point; another where the window was found elsewhere
    };
    struct Tippen {
        Tippwunsch was;
        FensterInfo fokus;
    };
    explicit Freigabe(std::variant<Klick, Tippen> was) : was_(std::move(was)) {}
    std::variant<Klick, Tippen> was_;
    bool gueltig_ = true;
};

// The gate's answer: a permit, or the refusal.
class Entscheidung {
public:
    bool erlaubt() const { return std::holds_alternative<Freigabe>(antwort_); }
    // Only for a refusal.
    const Verweigerung& verweigerung() const { return std::get<Verweigerung>(antwort_); }
    // Only for a permit; takes it out of the answer.
    Freigabe freigabe() && { return std::move(std::get<Freigabe>(antwort_)); }

private:
    friend class Eingabetor;
    explicit Entscheidung(Freigabe f) : antwort_(std::move(f)) {}
    explicit Entscheidung(Verweigerung v) : antwort_(std::move(v)) {}
    std::variant<Freigabe, Verweigerung> antwort_;
};

// One gate per replay: it remembers which application this replay's last click went to, so that
// typing after it goes nowhere else, and whether the user's held input was already waited for.
class Eingabetor {
public:
    using EigenesFensterPruefung = std::function<bool(const FensterInfo&)>;

    // `slot` selects the slot's entries of the click record.
    Eingabetor(Desktop& desktop, int slot, const KlickAnwendungen& klickAnwendungen,
               EigenesFensterPruefung eigenesFenster, Tippverzoegerung verzoegerung,
               AbspielProtokoll protokoll);

    // Whether a recorded window that is not on top at its point is looked for and brought
    // forward; on unless switched off.
    void fensterVorholen(bool an) { vorholen_ = an; }

    Entscheidung pruefen(const Eingabewunsch& wunsch);
    // Sends the input the permit allows; the permit is used up.
    void senden(Freigabe freigabe);
    // The window this replay has typed into, once it has.
    const std::optional<FensterInfo>& getipptIn() const { return getipptIn_; }
    // Points without a recorded application whose click and the typing after it went to the same
    // application: what an older step table learns from a call that reached its messenger.
    const KlickAnwendungen& bestaetigteKlicks() const { return bestaetigt_; }

private:
    static Entscheidung verweigern(Verweigerungsgrund grund, QString text, const char* abhilfe);
    Entscheidung klickPruefen(const Klickwunsch& wunsch);
    Entscheidung tippenPruefen(const Tippwunsch& wunsch);
    std::optional<Entscheidung> eingabeFreiAbwarten();
    FensterInfo fokusAbwarten();

    Desktop& desktop_;
    int slot_;
    const KlickAnwendungen& klickAnwendungen_;
    EigenesFensterPruefung eigenesFenster_;
    Tippverzoegerung verzoegerung_;
    AbspielProtokoll protokoll_;
    bool geklickt_ = false;
    std::optional<Entscheidung> fensterPruefen(Punkt p, const FensterInfo& unter,
                                               const KlickAnwendung& erwartet);
    bool istAufgenommenesFenster(const FensterInfo& f, const KlickAnwendung& erwartet) const;
    // Where the recorded window stands now: moves the point with it, bringing the window forward
    // where it is covered, minimised or on another desktop. A refusal when it was found and did not
    // come; otherwise the point and the window there for the usual checks, and in `zusatz` what
    // the refusal that may follow has to add.
    std::optional<Entscheidung> fensterSuchen(Punkt& p, FensterInfo& unter,
                                              const KlickAnwendung& erwartet, QString& zusatz);
    bool vorholen_ = true;

    std::optional<KlickAnwendung> klickAnwendung_; // where this replay's last click went
    std::optional<FensterInfo> getipptIn_;
    KlickAnwendungen unbestaetigt_; // clicked without a record, typing not yet seen
    KlickAnwendungen bestaetigt_;
};

} // namespace fernwerk
