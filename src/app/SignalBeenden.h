// Ends the program on SIGTERM, SIGHUP and SIGINT (systemd, a logout without a session manager,
// `kill`, Ctrl+C) the way a close request at the end of the session does: settings and tables are
// saved, then the program ends, also in the middle of a replay wait or a click recording. Further
// signals wait for that save; once it has run longer than the limit, the next one ends the
// program at once.
#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace fernwerk {

class SignalBeenden : public QObject {
    Q_OBJECT
public:
    // sichern saves settings and tables and throws when it cannot. The handlers are installed
    // from here on and the previous ones restored when the object goes. One object at a time.
    explicit SignalBeenden(std::function<void()> sichern, QObject* parent = nullptr);
    ~SignalBeenden() override;
    SignalBeenden(const SignalBeenden&) = delete;
    SignalBeenden& operator=(const SignalBeenden&) = delete;

    // Runs right before the program ends without unwinding, after the save: what must not be
    // left behind by a program that ends in the middle of a replay (a key held down).
    std::function<void()> vorDemEnde;

    // The exit code after a successful save; a failed one ends with 1 and says why on stderr.
    static constexpr int Gesichert = 0;
    static constexpr int NichtGesichert = 1;
    // How long further signals wait for a save that does not end (a hanging network folder).
    static constexpr int SicherungsFristSekunden = 10;

private:
    void signalAngekommen();
    void beenden(int code);

    std::function<void()> sichern_;
    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> melder_;
};

} // namespace fernwerk
