// The replay's one gate: before any click or typing it answers "may this replay click here /
// type now?" with a permit for exactly that input, or the reason why not. Input is sent only
// against a permit, and only the gate issues permits and sends input: a step cannot send input
// past the checks, and nothing outside the gate can send any.
#pragma once

#include "automation/AbspielProtokoll.h"
#include "automation/Tippverzoegerung.h"
#include "model/KlickAnwendungen.h"
#include "platform/Desktop.h"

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
// A text typed key by key, or (with `taste` set) one named key.
struct Tippwunsch {
    QString text;
    std::optional<Taste> taste = std::nullopt;
};
using Eingabewunsch = std::variant<Klickwunsch, Tippwunsch>;

// Permission to send one input, or to bring the recorded window forward before a click, as the
// gate allowed it. It cannot be made, copied or reused outside the gate.
class Freigabe {
public:
    Freigabe(Freigabe&& andere) noexcept;
    Freigabe& operator=(Freigabe&&) = delete;
    Freigabe(const Freigabe&) = delete;
    Freigabe& operator=(const Freigabe&) = delete;

private:
    friend class Eingabetor;
    friend class Entscheidung;
    struct Klick {
        Punkt punkt;
        FensterInfo unter;
        Punkt zeilenPunkt; // the row's point; another where the window was found elsewhere
    };
    struct Tippen {
        Tippwunsch was;
        FensterInfo fokus;
    };
    // The recorded window, found elsewhere than on top at the row's point, brought forward.
    struct Vorholen {
        FensterLage vorher; // where the window lay
        FensterInfo davor;  // what lay at the row's point
        Punkt zeilenPunkt;
        Punkt versatz;     // the point inside the window's client area
        QString anwendung; // the recorded application, for the refusal
    };
    explicit Freigabe(std::variant<Klick, Tippen, Vorholen> was) : was_(std::move(was)) {}
    std::variant<Klick, Tippen, Vorholen> was_;
    bool gueltig_ = true;
};

// The gate's answer: a permit, or the refusal.
class Entscheidung {
public:
    bool erlaubt() const { return std::holds_alternative<Freigabe>(antwort_); }
    // A permit to bring the recorded window forward: the click is asked for again once it has
    // come.
    bool holtFensterNachVorn() const {
        const auto* f = std::get_if<Freigabe>(&antwort_);
        return f && std::holds_alternative<Freigabe::Vorholen>(f->was_);
    }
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

    // Decides without changing anything on the desktop; it may wait for the user's hands and for
    // the focus.
    Entscheidung pruefen(const Eingabewunsch& wunsch);
    // Sends the input the permit allows, or brings the window forward; the permit is used up. A
    // window that did not come is the refusal the click would have had.
    std::optional<Verweigerung> senden(Freigabe freigabe);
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
    // Where the recorded window stands now: moves the point with it where it was moved and is on
    // top; where it is covered, minimised or on another desktop, the permit to bring it forward.
    // Otherwise the point and the window there for the usual checks, and in `zusatz` what the
    // refusal that may follow has to add.
    std::optional<Entscheidung> fensterSuchen(Punkt& p, FensterInfo& unter,
                                              const KlickAnwendung& erwartet, QString& zusatz);
    std::optional<Verweigerung> nachVornHolen(const Freigabe::Vorholen& v);
    void klicken(const Freigabe::Klick& klick);
    void tippen(const Freigabe::Tippen& tippen);
    bool vorholen_ = true;
    // The row's point whose window this replay has brought forward, and where it came: the click
    // asked for again goes there, and the window is not brought forward a second time.
    struct Vorgeholt {
        Punkt zeilenPunkt;
        Punkt punkt;
    };
    std::optional<Vorgeholt> vorgeholt_;

    std::optional<KlickAnwendung> klickAnwendung_; // where this replay's last click went
    std::optional<FensterInfo> getipptIn_;
    KlickAnwendungen unbestaetigt_; // clicked without a record, typing not yet seen
    KlickAnwendungen bestaetigt_;
};

} // namespace fernwerk
