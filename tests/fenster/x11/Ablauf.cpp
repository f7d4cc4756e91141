/*
 * Works through a list of callables in order: each timer tick runs steps until one returns false,
 * and the next tick asks that same step again.
 */
#include "Ablauf.h"

Ablauf::Ablauf(std::function<void()> notbremse) : notbremse_(std::move(notbremse)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { weiter(); });
}

Ablauf& Ablauf::dann(std::function<void()> aktion) {
    // Returning true lets the loop in weiter() go straight on to the next step in the same tick.
    schritte_.push_back({[aktion = std::move(aktion)] {
                             aktion();
                             return true;
                         },
                         "action"});
    return *this;
}

Ablauf& Ablauf::warteBis(std::function<bool()> bedingung, std::string was) {
    schritte_.push_back({std::move(bedingung), std::move(was)});
    return *this;
}

void Ablauf::starten(std::chrono::milliseconds frist) {
    frist_ = std::chrono::steady_clock::now() + frist;
    timer_.start();
}

// The timer is stopped while a step runs: a step that pumps events must not run the next one
// inside itself.
void Ablauf::weiter() {
    timer_.stop();
    while (!fertig() && schritte_[naechster_].tun())
        ++naechster_;
    if (fertig())
        return;
    // Checked only after a step has returned false. The timer stays off here, so notbremse_ is not
    // called again by later ticks.
    if (std::chrono::steady_clock::now() > frist_) {
        fehler_ = "timed out waiting for: " + schritte_[naechster_].was;
        notbremse_();
        return;
    }
    timer_.start();
}
