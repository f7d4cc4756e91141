#include "intake/UdpEmpfaenger.h"

#include "intake/UdpWaechter.h"
#include "platform/SocketOptionen.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <QUdpSocket>

namespace fernwerk {

namespace {

std::string bindText(BindFehler::Ursache ursache, quint16 port, const QString& systemText) {
    QString text;
    switch (ursache) {
    case BindFehler::Ursache::Belegt:
        // The first sentence is the one users and their support know; the second says what to do.
        text = QStringLiteral("Could not bind socket. Address and port are already in use. "
                              "Port %1 ist belegt: bitte einen anderen Port wählen oder das "
                              "Programm beenden, das ihn benutzt.")
                   .arg(port);
        break;
    case BindFehler::Ursache::KeineBerechtigung:
        text = QStringLiteral("Port %1 kann nicht geöffnet werden: keine Berechtigung.").arg(port);
#if defined(__unix__)
        // The kernel keeps the ports below 1024 for root (ip_unprivileged_port_start).
        if (port < 1024)
            text += QStringLiteral(" Ports unter 1024 darf nur root öffnen; bitte einen Port über "
                                   "1023 wählen.");
#endif
        break;
    case BindFehler::Ursache::Andere:
        text = QStringLiteral("Port %1 kann nicht geöffnet werden: %2").arg(port).arg(systemText);
        break;
    }
    return text.toStdString();
}

BindFehler::Ursache ursacheVon(QAbstractSocket::SocketError fehler) {
    switch (fehler) {
    case QAbstractSocket::AddressInUseError:
        return BindFehler::Ursache::Belegt;
    case QAbstractSocket::SocketAccessError:
        return BindFehler::Ursache::KeineBerechtigung;
    default:
        return BindFehler::Ursache::Andere;
    }
}

} // namespace

BindFehler::BindFehler(Ursache ursache, quint16 port, const QString& systemText)
    : std::runtime_error(bindText(ursache, port, systemText)), ursache_(ursache) {}

UdpEmpfaenger::UdpEmpfaenger(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {}

UdpEmpfaenger::~UdpEmpfaenger() {
    ausschalten();
}

void UdpEmpfaenger::einschalten(int32_t portFeldWert) {
    ausschalten();
    const auto port = static_cast<quint16>(static_cast<uint32_t>(portFeldWert) & 0xFFFFu);

    auto v4 = oeffnen(QHostAddress(QHostAddress::AnyIPv4), port, false);
    // A failure here closes the IPv4 socket as it goes out of scope.
    auto v6 = oeffnen(QHostAddress(QHostAddress::AnyIPv6), port, true);

    ++generation_;
    anschliessen(0, std::move(v4));
    if (v6)
        anschliessen(1, std::move(v6));
    waechterStarten();
}

void UdpEmpfaenger::waechterStarten() {
    std::vector<intptr_t> sockets;
    for (const Kanal& k : kanaele_)
        if (k.socket)
            sockets.push_back(k.socket->socketDescriptor());
    const quint64 generation = generation_;
    waechter_ = std::make_unique<UdpWaechter>(
        std::move(sockets), WaechterFrist, [this, generation](size_t index) {
            // From the watchdog's thread: only hand the request over.
            QMetaObject::invokeMethod(
                this, [this, index, generation] { anstossen(index, generation); },
                Qt::QueuedConnection);
        });
}

void UdpEmpfaenger::ausschalten() {
    ++generation_;
    wartend_.clear();
    waechter_.reset(); // before the sockets close: it polls their descriptors
    for (Kanal& k : kanaele_) {
        if (!k.socket)
            continue;
        // Close now (the port is free at once, unread datagrams go with it) and delete once
        // control is back in the event loop.
        k.socket->disconnect(this);
        k.socket->close();
        k.socket->deleteLater();
        k = Kanal{};
    }
}

bool UdpEmpfaenger::aktiv() const {
    return kanaele_[0].socket != nullptr;
}

quint16 UdpEmpfaenger::portIPv4() const {
    return kanaele_[0].socket ? kanaele_[0].socket->localPort() : 0;
}

quint16 UdpEmpfaenger::portIPv6() const {
    return kanaele_[1].socket ? kanaele_[1].socket->localPort() : 0;
}

std::unique_ptr<QUdpSocket> UdpEmpfaenger::oeffnen(const QHostAddress& adresse, quint16 port,
                                                   bool keinProtokollErlaubt) {
    // No address sharing: a port another socket holds must make the switch-on fail. The IPv6
    // any-address binds v6-only, so both sockets share one port number without colliding.
    // Calls come straight from the local network. Without NoProxy Qt would ask the system's proxy
    // settings (libproxy, on a thread of its own) at every switch-on, and bind through a SOCKS
    // proxy if one were named.
    auto socket = std::make_unique<QUdpSocket>();
    socket->setProxy(QNetworkProxy::NoProxy);
    if (!socket->bind(adresse, port, QAbstractSocket::DontShareAddress)) {
        if (keinProtokollErlaubt &&
            socket->error() == QAbstractSocket::UnsupportedSocketOperationError)
            return nullptr;
        throw BindFehler(ursacheVon(socket->error()), port, socket->errorString());
    }
    // Receiving does not depend on the permission; a refusal changes nothing for the listener.
    BroadcastErlauben(socket->socketDescriptor());
    return socket;
}

void UdpEmpfaenger::anschliessen(size_t index, std::unique_ptr<QUdpSocket> socket) {
    // Read in the socket's own readyRead, never later from a queued call. QUdpSocket emits
    // readyRead once and then holds further notifications back until readDatagram() is called;
    // under the GLib event dispatcher a read notification that was polled before a queued read
    // drained the socket is still delivered after it, re-arms that latch on an empty socket, and
    // from then on the socket's notifier switches itself off at the next datagram: the listener
    // would hear nothing more. Reading inside the notification leaves no such stale readiness.
    const quint64 generation = generation_;
    connect(socket.get(), &QUdpSocket::readyRead, this,
            [this, index, generation] { lesen(index, generation); });
    socket->setParent(this);
    kanaele_[index] = Kanal{socket.release()};
}

// Takes every datagram the socket holds into the queue and leaves the handling to a call from
// the event loop: the handler never runs inside a socket's signal. The loop reads until the
// socket reports itself empty. That failing read also clears Qt's note that a datagram waits,
// so a notification that the event loop delivers after the socket was read elsewhere (by the
// watchdog) finds the socket's latch open and leaves none set behind.
void UdpEmpfaenger::lesen(size_t index, quint64 generation) {
    QUdpSocket* socket = kanaele_[index].socket;
    if (generation != generation_ || !socket)
        return;
    QByteArray puffer(MaxDatagrammGroesse + 1, Qt::Uninitialized);
    for (;;) {
        const qint64 gelesen = socket->readDatagram(puffer.data(), puffer.size());
        if (gelesen < 0)
            break;
        if (waechter_)
            waechter_->gelesen(index);
        if (gelesen > MaxDatagrammGroesse)
            continue; // longer than the listener takes: dropped
        if (wartend_.size() < MaxWartende)
            wartend_.push_back(puffer.left(gelesen));
    }
    abarbeitenAnstossen();
}

// On the window's thread, when the watchdog found datagrams waiting that nothing read.
void UdpEmpfaenger::anstossen(size_t index, quint64 generation) {
    const Kanal& k = kanaele_[index];
    if (generation != generation_ || !k.socket || !k.socket->hasPendingDatagrams())
        return;
    if (beiStockung)
        beiStockung();
    lesen(index, generation);
}

void UdpEmpfaenger::abarbeitenAnstossen() {
    if (abarbeitenAngestossen_ || wartend_.empty())
        return;
    abarbeitenAngestossen_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            abarbeitenAngestossen_ = false;
            abarbeiten();
        },
        Qt::QueuedConnection);
}

// One call at a time. Inside a running handler (a replay's wait pumps events) this returns at
// once: the datagrams stay queued, and the loop of the running call takes them in their order
// after its handler has returned.
void UdpEmpfaenger::abarbeiten() {
    if (zustellend_)
        return;
    zustellend_ = true;
    while (!wartend_.empty()) {
        const QByteArray daten = std::move(wartend_.front());
        wartend_.pop_front();
        zustellen(daten);
    }
    zustellend_ = false;
}

void UdpEmpfaenger::zustellen(const QByteArray& daten) {
    try {
        handler_(daten);
    } catch (...) {
        // A failed call is dropped without a trace; the listener goes on with the next one.
    }
}

} // namespace fernwerk
