#include "intake/UdpEmpfaenger.h"

#include "platform/SocketOptionen.h"

#include <QHostAddress>
#include <QUdpSocket>

namespace fernwerk {

BindFehler::BindFehler()
    : std::runtime_error("Could not bind socket. Address and port are already in use.") {}

UdpEmpfaenger::UdpEmpfaenger(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {}

UdpEmpfaenger::~UdpEmpfaenger() {
    ausschalten();
}

void UdpEmpfaenger::einschalten(int32_t portFeldWert) {
    ausschalten();
    const auto port = static_cast<quint16>(static_cast<uint32_t>(portFeldWert) & 0xFFFFu);

    auto v4 = oeffnen(QHostAddress(QHostAddress::AnyIPv4), port);
    if (!v4)
        throw BindFehler();
    bool keinIPv6 = false;
    auto v6 = oeffnen(QHostAddress(QHostAddress::AnyIPv6), port, &keinIPv6);
    if (!v6 && !keinIPv6)
        throw BindFehler(); // the IPv4 socket closes as it goes out of scope

    ++generation_;
    anschliessen(0, std::move(v4));
    if (v6)
        anschliessen(1, std::move(v6));
}

void UdpEmpfaenger::ausschalten() {
    ++generation_;
    // Safe to delete at once even from inside a handler: the handler runs from a queued call on
    // this object, never from within a socket's own signal, so no socket code is on the stack.
    for (Kanal& k : kanaele_)
        k = Kanal{};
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
                                                   bool* protokollFehlt) {
    // No address sharing: a port another socket holds must make the switch-on fail. The IPv6
    // any-address binds v6-only, so both sockets share one port number without colliding.
    auto socket = std::make_unique<QUdpSocket>();
    if (!socket->bind(adresse, port, QAbstractSocket::DontShareAddress)) {
        if (protokollFehlt)
            *protokollFehlt = socket->error() == QAbstractSocket::UnsupportedSocketOperationError;
        return nullptr;
    }
    // Receiving does not depend on the permission; a refusal changes nothing for the listener.
    BroadcastErlauben(socket->socketDescriptor());
    return socket;
}

void UdpEmpfaenger::anschliessen(size_t index, std::unique_ptr<QUdpSocket> socket) {
    // Queued, so that the handler never runs inside the socket's own signal: a switch-off from
    // the handler may then delete the socket at once.
    const quint64 generation = generation_;
    connect(
        socket.get(), &QUdpSocket::readyRead, this,
        [this, index, generation] { lesen(index, generation); }, Qt::QueuedConnection);
    kanaele_[index] = Kanal{std::move(socket), false};
}

void UdpEmpfaenger::lesen(size_t index, quint64 generation) {
    Kanal& k = kanaele_[index];
    if (generation != generation_ || !k.socket || k.beschaeftigt)
        return;
    k.beschaeftigt = true;
    while (generation == generation_ && k.socket->hasPendingDatagrams()) {
        const qint64 groesse = k.socket->pendingDatagramSize();
        if (groesse < 0 || groesse > MaxDatagrammGroesse) {
            k.socket->readDatagram(nullptr, 0); // discards it
            continue;
        }
        QByteArray daten(groesse, Qt::Uninitialized);
        const qint64 gelesen = k.socket->readDatagram(daten.data(), groesse);
        if (gelesen < 0)
            continue;
        daten.truncate(gelesen);
        zustellen(daten);
    }
    if (generation == generation_)
        k.beschaeftigt = false;
}

void UdpEmpfaenger::zustellen(const QByteArray& daten) {
    try {
        handler_(daten);
    } catch (...) {
        // A failed call is dropped without a trace; the listener goes on with the next one.
    }
}

} // namespace fernwerk
