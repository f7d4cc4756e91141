// A UDP port for a listener under test: chosen by the system, free over IPv4 and, where the
// system has it, IPv6 at the time of asking. The window's port field offers no port 0, so tests
// that switch the listener on through the field ask the system for a port first.
#pragma once

#include <QUdpSocket>

#include <gtest/gtest.h>

inline bool ipv6Vorhanden() {
    QUdpSocket s;
    return s.bind(QHostAddress::LocalHostIPv6, 0);
}

inline bool portFrei(const QHostAddress& adresse, quint16 port) {
    QUdpSocket s;
    return s.bind(adresse, port, QAbstractSocket::DontShareAddress);
}

inline quint16 freierPort() {
    for (int versuch = 0; versuch < 20; ++versuch) {
        QUdpSocket s;
        if (!s.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress))
            continue;
        const quint16 port = s.localPort();
        s.close();
        if (!ipv6Vorhanden() || portFrei(QHostAddress::AnyIPv6, port))
            return port;
    }
    ADD_FAILURE() << "no free port";
    return 0;
}
