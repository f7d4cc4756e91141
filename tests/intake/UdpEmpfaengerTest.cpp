#include "intake/UdpEmpfaenger.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkProxy>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include "support/FreierPort.h"
#include "support/NoLowPorts.h"
#include "support/QtDrucken.h"
#include "support/SignalStapel.h"

#include <gtest/gtest.h>

#include <thread>

using namespace fernwerk;

namespace {

constexpr int kFrist = 5000; // ms; a deadline, not a pause

class UdpEmpfaengerTest : public ::testing::Test {
protected:
    // "+X" when the handler for datagram X begins, "-X" when it ends (also by an exception), so
    // that order and nesting show in one list.
    QStringList protokoll;
    std::vector<QByteArray> empfangen;
    std::function<void(const QByteArray&)> reaktion;

    std::unique_ptr<UdpEmpfaenger> empfaenger =
        std::make_unique<UdpEmpfaenger>([this](const QByteArray& daten) {
            const QString name = daten.size() <= 16 ? QString::fromLatin1(daten)
                                                    : QStringLiteral("#%1").arg(daten.size());
            protokoll.append(u'+' + name);
            empfangen.push_back(daten);
            struct Ende {
                QStringList& p;
                QString n;
                ~Ende() { p.append(u'-' + n); }
            } ende{protokoll, name};
            if (reaktion)
                reaktion(daten);
        });

    QUdpSocket sender4;
    QUdpSocket sender6;

    void senden(const QByteArray& daten, quint16 port, bool ipv6 = false) {
        QUdpSocket& s = ipv6 ? sender6 : sender4;
        const QHostAddress ziel = ipv6 ? QHostAddress::LocalHostIPv6 : QHostAddress::LocalHost;
        ASSERT_EQ(s.writeDatagram(daten, ziel, port), daten.size())
            << s.errorString().toStdString();
    }

    bool warteAufProtokoll(const QString& eintrag) {
        return QTest::qWaitFor([&] { return protokoll.contains(eintrag); }, kFrist);
    }

    // A socket of the test that tells when datagrams sent before it have reached the listener.
    QUdpSocket sonde;
    void SetUp() override { ASSERT_TRUE(sonde.bind(QHostAddress::LocalHost, 0)); }

    // Sends the datagrams to the listener's IPv4 port, then one to the probe, and pumps events
    // until the event loop has reported the probe and has run a call queued after that: by then
    // the listener's socket, written to first, has been reported readable and the read queued
    // for it has run.
    void sendenUndPumpen(std::initializer_list<const char*> daten, quint16 port) {
        for (const char* d : daten)
            senden(d, port);
        bool gemeldet = false;
        const auto verbindung =
            QObject::connect(&sonde, &QUdpSocket::readyRead, [&] { gemeldet = true; });
        senden("sonde", sonde.localPort());
        const bool angekommen = QTest::qWaitFor([&] { return gemeldet; }, kFrist);
        QObject::disconnect(verbindung);
        ASSERT_TRUE(angekommen);
        sonde.readDatagram(nullptr, 0);
        bool durch = false;
        QMetaObject::invokeMethod(
            &sonde, [&] { durch = true; }, Qt::QueuedConnection);
        ASSERT_TRUE(QTest::qWaitFor([&] { return durch; }, kFrist));
    }
};

// The way a phone desk sees calls: one datagram, then the event loop goes back to sleep until the
// next one comes. Each datagram is sent only after the previous one was handled and the event
// loop has been idle for a while; nothing pumps events while waiting.
TEST_F(UdpEmpfaengerTest, EveryCallIsHeardAfterTheEventLoopWentIdle) {
    // The program runs with Qt's default dispatcher (GLib); the suite also runs with
    // QT_NO_GLIB=1 to cover the other one.
    const bool glibErwartet = qEnvironmentVariableIsEmpty("QT_NO_GLIB");
    EXPECT_EQ(glibErwartet, QAbstractEventDispatcher::instance()->inherits("QEventDispatcherGlib"))
        << QAbstractEventDispatcher::instance()->metaObject()->className();
    struct Fall {
        const char* was;
        bool ipv6;
        bool pumpt; // the handler processes events, as a replay's waits do
    };
    const Fall faelle[] = {
        {"IPv4, quiet handler", false, false},
        {"IPv4, pumping handler", false, true},
        {"IPv6, quiet handler", true, false},
        {"IPv6, pumping handler", true, true},
    };
    const quint16 port = freierPort();
    empfaenger->einschalten(port);
    for (const Fall& f : faelle) {
        if (f.ipv6 && !empfaenger->portIPv6())
            continue; // this system offers no IPv6
        protokoll.clear();
        constexpr int anzahl = 5;
        QEventLoop schleife;
        int gesendet = 0;
        std::function<void()> naechster = [&] {
            if (gesendet == anzahl) {
                schleife.quit();
                return;
            }
            senden(QByteArray::number(++gesendet), port, f.ipv6);
        };
        // After each handled datagram the loop idles 50 ms before the next one is sent.
        QTimer pause;
        pause.setSingleShot(true);
        pause.setInterval(50);
        QObject::connect(&pause, &QTimer::timeout, naechster);
        reaktion = [&, pumpt = f.pumpt](const QByteArray&) {
            if (pumpt)
                QCoreApplication::processEvents();
            pause.start();
        };
        QTimer frist;
        frist.setSingleShot(true);
        QObject::connect(&frist, &QTimer::timeout, &schleife, &QEventLoop::quit);
        frist.start(kFrist);
        QTimer::singleShot(0, naechster);
        schleife.exec();
        reaktion = nullptr;

        QStringList erwartet;
        for (int i = 1; i <= anzahl; ++i)
            erwartet << QStringLiteral("+%1").arg(i) << QStringLiteral("-%1").arg(i);
        EXPECT_EQ(protokoll, erwartet) << f.was;
    }
}

// Should the event loop ever stop reporting a socket, the watchdog finds the datagrams waiting and
// has them read; reading makes the socket report again.
TEST_F(UdpEmpfaengerTest, TheWatchdogReadsDatagramsTheEventLoopNoLongerReports) {
    int stockungen = 0;
    empfaenger->beiStockung = [&] { ++stockungen; };
    empfaenger->einschalten(0);
    const quint16 port = empfaenger->portIPv4();
    for (QUdpSocket* s : empfaenger->findChildren<QUdpSocket*>())
        for (QSocketNotifier* n : s->findChildren<QSocketNotifier*>())
            n->setEnabled(false);

    QEventLoop schleife;
    reaktion = [&](const QByteArray&) { schleife.quit(); };
    QTimer::singleShot(0, [&] { senden("unbemerkt", port); });
    QTimer::singleShot(kFrist, &schleife, &QEventLoop::quit);
    schleife.exec();
    EXPECT_EQ(protokoll, QStringList({"+unbemerkt", "-unbemerkt"}));
    EXPECT_EQ(stockungen, 1);

    QTimer::singleShot(0, [&] { senden("danach", port); });
    QTimer::singleShot(kFrist, &schleife, &QEventLoop::quit);
    schleife.exec();
    EXPECT_EQ(protokoll.last(), "-danach");
    EXPECT_EQ(stockungen, 1) << "the socket reports again by itself";
}

TEST_F(UdpEmpfaengerTest, HandsOverDatagramsUpTo8192BytesWholeAndDropsLargerOnes) {
    empfaenger->einschalten(0);
    const quint16 port = empfaenger->portIPv4();
    ASSERT_NE(port, 0);

    QByteArray gross(8192, Qt::Uninitialized);
    for (qsizetype i = 0; i < gross.size(); ++i)
        gross[i] = static_cast<char>(i * 7 + 3);
    senden(gross, port);
    senden(QByteArray(8193, 'x'), port);
    senden(QByteArray(), port);
    senden(QByteArray(60000, 'y'), port);
    senden("ende", port);
    ASSERT_TRUE(warteAufProtokoll("-ende"));

    ASSERT_EQ(empfangen.size(), 3u) << protokoll.join(' ').toStdString();
    EXPECT_EQ(empfangen[0], gross);
    EXPECT_TRUE(empfangen[1].isEmpty());
    EXPECT_EQ(empfangen[2], "ende");
}

// Calls come straight from the local network: a proxy the system names for other traffic is not
// asked, neither to bind (a SOCKS proxy would refuse or relay the port) nor at all.
TEST_F(UdpEmpfaengerTest, AProxyConfiguredForTheProgramIsNotUsedByTheListener) {
    QUdpSocket platzhalter; // a port where no proxy answers
    ASSERT_TRUE(platzhalter.bind(QHostAddress::LocalHost, 0));
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::Socks5Proxy, "127.0.0.1", platzhalter.localPort()));
    struct Zurueck {
        ~Zurueck() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }
    } zurueck;
    sender4.setProxy(QNetworkProxy::NoProxy);

    ASSERT_NO_THROW(empfaenger->einschalten(0));
    const quint16 port = empfaenger->portIPv4();
    ASSERT_NE(port, 0);
    senden("direkt", port);
    EXPECT_TRUE(warteAufProtokoll("-direkt"));
}

TEST_F(UdpEmpfaengerTest, ReceivesOverIPv6OnTheSamePort) {
    if (!ipv6Vorhanden())
        GTEST_SKIP() << "this system offers no IPv6 (cannot bind ::1)";
    const quint16 port = freierPort();
    empfaenger->einschalten(port);
    EXPECT_EQ(empfaenger->portIPv4(), port);
    ASSERT_EQ(empfaenger->portIPv6(), port);

    senden("ueber-v6", port, true);
    ASSERT_TRUE(warteAufProtokoll("-ueber-v6"));
    senden("ueber-v4", port);
    ASSERT_TRUE(warteAufProtokoll("-ueber-v4"));
}

TEST_F(UdpEmpfaengerTest, AFailingHandlerIsDroppedAndTheNextDatagramHandledNormally) {
    empfaenger->einschalten(0);
    const quint16 port = empfaenger->portIPv4();
    int fehlschlaege = 0;
    reaktion = [&](const QByteArray& d) {
        if (d == "wirf") {
            ++fehlschlaege;
            throw std::runtime_error("conversion error");
        }
        if (d == "wirf-anderes")
            throw 42;
    };
    // One after the other, so that the socket must be read again after a handler has failed.
    for (const char* d : {"wirf", "wirf-anderes", "gut"}) {
        senden(d, port);
        ASSERT_TRUE(warteAufProtokoll(QStringLiteral("-") + QLatin1String(d))) << d;
    }
    EXPECT_EQ(fehlschlaege, 1);
    EXPECT_EQ(protokoll,
              QStringList({"+wirf", "-wirf", "+wirf-anderes", "-wirf-anderes", "+gut", "-gut"}));
}

TEST_F(UdpEmpfaengerTest, APortHeldElsewhereFailsWithTheErrorTextAndLeavesAllSocketsClosed) {
    struct Fall {
        const char* was;
        QHostAddress belegt;
    };
    std::vector<Fall> faelle = {{"IPv4 held", QHostAddress(QHostAddress::AnyIPv4)}};
    if (ipv6Vorhanden())
        faelle.push_back({"IPv6 held", QHostAddress(QHostAddress::AnyIPv6)});
    for (const Fall& f : faelle) {
        QUdpSocket halter;
        ASSERT_TRUE(halter.bind(f.belegt, 0, QAbstractSocket::DontShareAddress));
        const quint16 port = halter.localPort();
        try {
            empfaenger->einschalten(port);
            ADD_FAILURE() << f.was << ": no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      QStringLiteral("Could not bind socket. Address and port are already in use. "
                                     "Port %1 ist belegt: bitte einen anderen Port wählen oder das "
                                     "Programm beenden, das ihn benutzt.")
                          .arg(port));
        }
        EXPECT_FALSE(empfaenger->aktiv()) << f.was;
        EXPECT_EQ(empfaenger->portIPv4(), 0) << f.was;
        // The IPv4 socket opened before the IPv6 one failed must have been closed again.
        if (f.belegt.protocol() == QAbstractSocket::IPv6Protocol) {
            EXPECT_TRUE(portFrei(QHostAddress::AnyIPv4, port));
        }
    }
}

// The kernel's own answers: EADDRINUSE for a port another socket holds, EACCES for a port below
// 1024 without root's right (as root: without CAP_NET_BIND_SERVICE).
TEST_F(UdpEmpfaengerTest, TheErrorNamesWhyThePortCannotBeOpened) {
    QUdpSocket halter;
    ASSERT_TRUE(halter.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress));
    try {
        empfaenger->einschalten(halter.localPort());
        ADD_FAILURE() << "no error for a held port";
    } catch (const BindFehler& e) {
        EXPECT_EQ(e.ursache(), BindFehler::Ursache::Belegt);
    }

    NoLowPorts normalerBenutzer;
    if (!normalerBenutzer.refuses(100))
        GTEST_SKIP() << "this system lets every user open port 100";
    for (int32_t portFeld : {100, 100 + 65536}) {
        try {
            empfaenger->einschalten(portFeld);
            ADD_FAILURE() << "no error for port 100";
        } catch (const BindFehler& e) {
            EXPECT_EQ(e.ursache(), BindFehler::Ursache::KeineBerechtigung);
            EXPECT_STREQ(e.what(), "Port 100 kann nicht geöffnet werden: keine Berechtigung. "
                                   "Ports unter 1024 darf nur root öffnen; bitte einen Port "
                                   "über 1023 wählen.");
        }
        EXPECT_FALSE(empfaenger->aktiv());
    }
}

TEST_F(UdpEmpfaengerTest, TakesTheLow16BitsOfThePortFieldAndZeroLetsTheSystemChoose) {
    empfaenger->einschalten(0);
    EXPECT_TRUE(empfaenger->aktiv());
    EXPECT_NE(empfaenger->portIPv4(), 0);
    senden("null", empfaenger->portIPv4());
    ASSERT_TRUE(warteAufProtokoll("-null"));

    for (int32_t verschiebung : {65536, -65536, 7 * 65536}) {
        const quint16 port = freierPort();
        empfaenger->einschalten(static_cast<int32_t>(port) + verschiebung);
        EXPECT_EQ(empfaenger->portIPv4(), port) << verschiebung;
        const QByteArray name = QByteArray::number(verschiebung);
        senden(name, port);
        ASSERT_TRUE(warteAufProtokoll(u'-' + QString::fromLatin1(name)));
    }
}

TEST_F(UdpEmpfaengerTest, APortChangeTakesEffectAtTheNextSwitchOn) {
    const quint16 alt = freierPort();
    empfaenger->einschalten(alt);
    senden("alt", alt);
    ASSERT_TRUE(warteAufProtokoll("-alt"));

    empfaenger->ausschalten();
    EXPECT_FALSE(empfaenger->aktiv());
    const quint16 neu = freierPort();
    empfaenger->einschalten(neu);
    EXPECT_EQ(empfaenger->portIPv4(), neu);
    senden("neu", neu);
    ASSERT_TRUE(warteAufProtokoll("-neu"));
    // Nothing listens on the old port any more.
    EXPECT_TRUE(portFrei(QHostAddress::AnyIPv4, alt));
    if (ipv6Vorhanden()) {
        EXPECT_TRUE(portFrei(QHostAddress::AnyIPv6, alt));
    }
}

TEST_F(UdpEmpfaengerTest, SwitchingOffInsideTheHandlerReturnsAndDropsWhatWasNotRead) {
    empfaenger->einschalten(0);
    const quint16 port = empfaenger->portIPv4();
    reaktion = [&](const QByteArray& d) {
        if (d == "A") {
            empfaenger->ausschalten();
            QCoreApplication::processEvents();
        }
    };
    // B is already waiting in the socket when A's handler switches off.
    senden("A", port);
    senden("B", port);
    ASSERT_TRUE(warteAufProtokoll("-A"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(empfaenger->aktiv());
    EXPECT_EQ(protokoll, QStringList({"+A", "-A"}));
    EXPECT_TRUE(portFrei(QHostAddress::AnyIPv4, port));
}

TEST_F(UdpEmpfaengerTest, SwitchingOffAndOnInsideTheHandlerLeavesTheNewSocketsToThemselves) {
    const quint16 port = freierPort();
    empfaenger->einschalten(port);
    reaktion = [&](const QByteArray& d) {
        if (d == "A") {
            empfaenger->ausschalten();
            empfaenger->einschalten(port);
            senden("B", port); // to the new socket, while A's read loop is still on the stack
        } else if (d == "B") {
            sendenUndPumpen({"C"}, port);
        }
    };
    senden("A", port);
    ASSERT_TRUE(warteAufProtokoll("-C"));
    EXPECT_EQ(protokoll, QStringList({"+A", "-A", "+B", "-B", "+C", "-C"}));
    EXPECT_TRUE(empfaenger->aktiv());
}

TEST_F(UdpEmpfaengerTest, DatagramsArrivingWhileTheirSocketsHandlerRunsFollowInOrderUnnested) {
    empfaenger->einschalten(0);
    const quint16 port = empfaenger->portIPv4();
    reaktion = [&](const QByteArray& d) {
        if (d == "A")
            sendenUndPumpen({"B", "C", "D"}, port);
    };
    senden("A", port);
    ASSERT_TRUE(warteAufProtokoll("-D"));
    EXPECT_EQ(protokoll, QStringList({"+A", "-A", "+B", "-B", "+C", "-C", "+D", "-D"}));
}

// One call at a time: a datagram that arrives on either socket while a handler runs (and pumps
// events, as a replay's waits do) waits until that handler has returned, and the waiting ones
// follow in the order they arrived, whichever socket they came on.
TEST_F(UdpEmpfaengerTest, DatagramsOfBothFamiliesArrivingDuringAHandlerFollowItInArrivalOrder) {
    if (!ipv6Vorhanden())
        GTEST_SKIP() << "this system offers no IPv6 (cannot bind ::1)";
    const quint16 port = freierPort();
    empfaenger->einschalten(port);
    struct Fall {
        const char* was;
        bool ersterUeberIPv6;
    };
    for (const Fall f : {Fall{"IPv4 call first", false}, Fall{"IPv6 call first", true}}) {
        SCOPED_TRACE(f.was);
        protokoll.clear();
        const bool andere = !f.ersterUeberIPv6;
        // Each one is sent once the one before has been read, so that the order of arrival is
        // the order of sending.
        auto sendenUndLesenLassen = [&](const QByteArray& d, bool ipv6) {
            const size_t vorher = empfaenger->wartende();
            senden(d, port, ipv6);
            EXPECT_TRUE(QTest::qWaitFor([&] { return empfaenger->wartende() > vorher; }, kFrist))
                << d.toStdString();
        };
        reaktion = [&](const QByteArray& d) {
            if (d == "A") {
                sendenUndLesenLassen("B", andere);
                sendenUndLesenLassen("C", f.ersterUeberIPv6);
                sendenUndLesenLassen("D", andere);
                QTest::qWait(20); // the wait goes on after they have arrived
            }
        };
        senden("A", port, f.ersterUeberIPv6);
        ASSERT_TRUE(warteAufProtokoll("-D"));
        EXPECT_EQ(protokoll, QStringList({"+A", "-A", "+B", "-B", "+C", "-C", "+D", "-D"}));
        reaktion = nullptr;
    }
}

TEST_F(UdpEmpfaengerTest, SwitchingOffInsideAHandlerDropsTheDatagramsWaitingBehindIt) {
    if (!ipv6Vorhanden())
        GTEST_SKIP() << "this system offers no IPv6 (cannot bind ::1)";
    const quint16 port = freierPort();
    empfaenger->einschalten(port);
    reaktion = [&](const QByteArray& d) {
        if (d == "A4") {
            senden("C4", port);
            senden("B6", port, true);
            ASSERT_TRUE(QTest::qWaitFor([&] { return empfaenger->wartende() == 2; }, kFrist));
            empfaenger->ausschalten();
            EXPECT_EQ(empfaenger->wartende(), 0u);
            QTest::qWait(20);
        }
    };
    senden("A4", port);
    ASSERT_TRUE(warteAufProtokoll("-A4"));
    QTest::qWait(20);
    EXPECT_FALSE(empfaenger->aktiv());
    EXPECT_EQ(protokoll, QStringList({"+A4", "-A4"}));
    EXPECT_TRUE(portFrei(QHostAddress::AnyIPv4, port));
    EXPECT_TRUE(portFrei(QHostAddress::AnyIPv6, port));
}

// The listener switched off, or off and on, from inside a handler that then pumps events with
// deferred deletes (a replay's wait): no socket may be destroyed while one of its own signals is
// still being emitted further up the stack, and the listener hears the next call.
TEST_F(UdpEmpfaengerTest, NoSocketIsDestroyedUnderItsOwnSignalWhenAHandlerSwitchesOff) {
    const quint16 port = freierPort();
    struct Fall {
        const char* was;
        bool wiederEin;
    };
    for (const Fall f : {Fall{"off", false}, Fall{"off and on", true}}) {
        SCOPED_TRACE(f.was);
        SignalStapel signale;
        empfaenger->einschalten(port);
        for (QUdpSocket* s : empfaenger->findChildren<QUdpSocket*>())
            signale.beobachten(s);
        protokoll.clear();
        reaktion = [&](const QByteArray& d) {
            if (d != "A")
                return;
            empfaenger->ausschalten();
            if (f.wiederEin)
                empfaenger->einschalten(port);
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        senden("A", port);
        ASSERT_TRUE(warteAufProtokoll("-A"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(signale.verstoesse(), 0) << "a socket was destroyed under its own signal";
        EXPECT_TRUE(empfaenger->findChildren<QUdpSocket*>().size() <= 2);
        reaktion = nullptr;

        if (!f.wiederEin)
            empfaenger->einschalten(port);
        senden("danach", port);
        EXPECT_TRUE(warteAufProtokoll("-danach"));
        empfaenger->ausschalten();
    }
}

// The watchdog reads a socket from a queued call while the event loop may already have polled
// the socket's read notification. That notification, delivered after the read, must leave
// nothing stale behind: the next datagram is reported by the event loop as usual, without a
// second round of the watchdog.
TEST_F(UdpEmpfaengerTest, AfterTheWatchdogReadTheNextDatagramIsReportedAsUsual) {
    int stockungen = 0;
    empfaenger->beiStockung = [&] { ++stockungen; };
    empfaenger->einschalten(0);
    const quint16 port = empfaenger->portIPv4();
    for (int runde = 1; runde <= 3; ++runde) {
        SCOPED_TRACE(runde);
        // The window's thread blocked past the watchdog's grace period with a call waiting.
        senden("blockiert", port);
        std::this_thread::sleep_for(UdpEmpfaenger::WaechterFrist + std::chrono::milliseconds(500));
        protokoll.clear();
        ASSERT_TRUE(warteAufProtokoll("-blockiert"));
        const int nachDemBlockieren = stockungen;
        EXPECT_LE(nachDemBlockieren, runde);

        QTest::qWait(100); // idle, as a desk is between calls
        senden("danach", port);
        ASSERT_TRUE(warteAufProtokoll("-danach"));
        EXPECT_EQ(stockungen, nachDemBlockieren) << "the next call needed the watchdog too";
    }
}

TEST_F(UdpEmpfaengerTest, DestroyingTheListenerSwitchesItOff) {
    const quint16 port = freierPort();
    empfaenger->einschalten(port);
    ASSERT_FALSE(portFrei(QHostAddress::AnyIPv4, port));
    empfaenger.reset();
    EXPECT_TRUE(portFrei(QHostAddress::AnyIPv4, port));
    if (ipv6Vorhanden()) {
        EXPECT_TRUE(portFrei(QHostAddress::AnyIPv6, port));
    }
}

} // namespace
