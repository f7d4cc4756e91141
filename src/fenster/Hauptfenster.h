// The program's window as the process around it uses it: starting and showing it, bringing it
// forward for a second start, closing it on request and at a signal, its log and storage folder.
#pragma once

#include "fenster/WaylandHinweis.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace fernwerk {

class Hauptfenster {
public:
    virtual ~Hauptfenster() = default;

    // Runs the window's start under its error display; whether it completed.
    virtual bool starten() = 0;
    virtual void zeigen() = 0;
    virtual void waylandHinweisGeben(WaylandLage lage) = 0;
    // Brings the shown window forward, out of its minimised state; a hidden one stays hidden.
    virtual void nachVornHolen() = 0;
    // Closes the window as its close button does, once the event loop is free again.
    virtual void schliessenAnfragen() = 0;
    // For a signal that ends the program: calls stop and the settings and tables are saved,
    // whether or not that succeeds.
    virtual void beiSignalBeenden() = 0;

    // The storage folder; an error where there is none.
    virtual QString speicherordner() = 0;
    virtual void protokollieren(const QString& zeile) = 0;
    // The port the listener has bound over IPv4; none while it is off.
    virtual std::optional<uint16_t> empfangsPort() const = 0;
};

} // namespace fernwerk
