// The call listener: receives UDP datagrams on one port over IPv4 and, where the system has it,
// IPv6, and hands each one to a handler on the thread that owns the listener.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>

class QHostAddress;
class QUdpSocket;

namespace fernwerk {

class UdpWaechter;

// A switch-on that could not open every socket; the text names the cause as the system gave it.
class BindFehler : public std::runtime_error {
public:
    enum class Ursache { Belegt, KeineBerechtigung, Andere };
    BindFehler(Ursache ursache, quint16 port, const QString& systemText = {});
    Ursache ursache() const { return ursache_; }

private:
    Ursache ursache_;
};

// Event-driven on its owner's thread. One call at a time: datagrams of both sockets reach the
// handler one after another in the order they were reported, never nested in each other. A
// datagram that arrives while the handler runs (and pumps events) is read at once and handled
// after that handler has returned. The handler runs outside the sockets' signals, so it may
// switch the listener off and on and pump events without a socket being destroyed under its
// own signal.
class UdpEmpfaenger : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 MaxDatagrammGroesse = 8192;
    // Datagrams kept for handling while a call runs; more are dropped, as a full receive buffer
    // of the system would drop them.
    static constexpr size_t MaxWartende = 1024;
    // Exceptions it throws are dropped; the next datagram is handled as usual.
    using Handler = std::function<void(const QByteArray& daten)>;

    explicit UdpEmpfaenger(Handler handler, QObject* parent = nullptr);
    ~UdpEmpfaenger() override;

    // Opens the sockets on the low 16 bits of the port field's value (0: the system chooses).
    // When one cannot be opened, none stays open and BindFehler is thrown. Switching on while on
    // opens the sockets anew.
    void einschalten(int32_t portFeldWert);
    // May be called from inside the handler: that handler's datagram is finished by its handler,
    // datagrams not yet handled are dropped with the sockets.
    void ausschalten();
    bool aktiv() const;

    // Called when the watchdog found datagrams that the event loop had not reported and the
    // listener reads them now.
    std::function<void()> beiStockung;
    // How long datagrams may wait unread, with the window's thread free, before the watchdog
    // steps in.
    static constexpr std::chrono::milliseconds WaechterFrist{1000};

    // Datagrams read and waiting for the running call to end.
    size_t wartende() const { return wartend_.size(); }

    // The ports actually bound, 0 for a socket that is not open.
    quint16 portIPv4() const;
    quint16 portIPv6() const;

private:
    struct Kanal {
        QUdpSocket* socket = nullptr; // a child of the listener
    };

    // Throws BindFehler when the socket cannot be bound; nullptr when the system lacks the
    // protocol and keinProtokollErlaubt.
    std::unique_ptr<QUdpSocket> oeffnen(const QHostAddress& adresse, quint16 port,
                                        bool keinProtokollErlaubt);
    void anschliessen(size_t index, std::unique_ptr<QUdpSocket> socket);
    void waechterStarten();
    void lesen(size_t index, quint64 generation);
    void anstossen(size_t index, quint64 generation);
    void abarbeitenAnstossen();
    void abarbeiten();
    void zustellen(const QByteArray& daten);

    Handler handler_;
    std::array<Kanal, 2> kanaele_; // IPv4, IPv6
    std::unique_ptr<UdpWaechter> waechter_;
    // Counts switch-ons and switch-offs, so that a read loop interrupted by one of them (from
    // inside its own handler) knows that its socket is gone.
    quint64 generation_ = 0;
    std::deque<QByteArray> wartend_; // read, not yet handled, in the order read
    bool zustellend_ = false;        // the handler runs
    bool abarbeitenAngestossen_ = false;
};

} // namespace fernwerk
