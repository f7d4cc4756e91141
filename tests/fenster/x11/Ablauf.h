// Test steps run from a timer, so that they go on inside a handler that pumps events itself
// (a click recording runs its loop inside the button's click): the test queues what the user
// does and waits for, then lets the event loop run.
#pragma once

#include <QTimer>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class Ablauf {
public:
    // notbremse runs once when the deadline passes before the last step, e.g. to end a
    // recording that would otherwise never return.
    explicit Ablauf(std::function<void()> notbremse);

    // An action, run once.
    Ablauf& dann(std::function<void()> aktion);
    // Goes on once the condition holds; what is named in the failure when it never does.
    Ablauf& warteBis(std::function<bool()> bedingung, std::string was);

    // Starts the steps from the event loop; the deadline counts from here.
    void starten(std::chrono::milliseconds frist = std::chrono::seconds(20));
    bool fertig() const { return naechster_ == schritte_.size(); }
    // Empty, or the condition that was still open at the deadline.
    const std::string& fehler() const { return fehler_; }

private:
    void weiter();

    struct Schritt {
        std::function<bool()> tun; // true when done
        std::string was;
    };
    std::vector<Schritt> schritte_;
    size_t naechster_ = 0;
    std::function<void()> notbremse_;
    std::string fehler_;
    std::chrono::steady_clock::time_point frist_;
    QTimer timer_;
};
