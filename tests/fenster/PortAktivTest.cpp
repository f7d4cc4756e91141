/*
 * Drives the window's "Port Aktiv" box and port field with simulated mouse and key events, and
 * sends real datagrams over loopback to see what the listener makes of them. The results are read
 * from the log lines, the box's status colour, the collected error messages and the calls recorded
 * by the fake desktop. Steps queued with desktop.beimPumpen run while the window pumps events
 * inside a replay or a click recording, so they must be queued before the call or click that
 * starts it. The port field is set before the box is ticked, because ticking is what binds the
 * port.
 */
#include "FensterFixture.h"

#include "intake/UdpEmpfaenger.h"
#include "support/FreierPort.h"
#include "support/SignalStapel.h"

#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QUdpSocket>

using namespace fernwerk;

namespace {

struct PortFixture : FensterFixture {
    void SetUp() override {
        FensterFixture::SetUp();
        // The typing test needs a shown window, since a hidden field does not take the keyboard
        // focus.
        form->show();
    }
    void klicken() {
        // Without a point mouseClick aims at the middle of the widget; this one aims near its left
        // edge, at half height.
        QTest::mouseClick(form->Check_PortAktiv, Qt::LeftButton, {},
                          QPoint(5, form->Check_PortAktiv->height() / 2));
    }
    bool ankunft(quint16 port, const QByteArray& daten) {
        // The size is taken before sending, because the wait below handles events and the call's
        // lines appear during it. UDP reports no delivery, so a longer log is the sign of arrival.
        // True means only that some line was added; a replay may still be running, and tests that
        // need its end wait for their own sign.
        const qsizetype vorher = logZeilen().size();
        QUdpSocket sender;
        sender.writeDatagram(daten, QHostAddress::LocalHost, port);
        return QTest::qWaitFor([&] { return logZeilen().size() > vorher; }, 2000);
    }
};

} // namespace

TEST_F(PortFixture, TickingSwitchesTheListenerOnAndOffWithLinesAndColours) {
    const quint16 port = freierPort();
    form->cxSpinEdit1->setValue(port);
    klicken();
    EXPECT_EQ(logZeilen(), QStringList{"UDP Aktiv Port: " + QString::number(port)});
    EXPECT_EQ(form->Check_PortAktiv->statusFarbe(), TForm1::Gruen);
    // The number is what follows the sixth #: further down, 1#2#3#4#5#6#11 is logged as
    // "Rufnummer: 11".
    EXPECT_TRUE(ankunft(port, "1#2#3#4#5#6#030"));

    // A port change takes effect only at the next switch-on.
    const quint16 neu = freierPort();
    form->cxSpinEdit1->setValue(neu);
    EXPECT_EQ(form->IdUDPServer1->portIPv4(), port);
    klicken();
    EXPECT_EQ(logZeilen().last(), "UDP deaktiviert");
    EXPECT_EQ(form->Check_PortAktiv->statusFarbe(), TForm1::Rot);
    EXPECT_FALSE(form->IdUDPServer1->aktiv());
    klicken();
    EXPECT_EQ(logZeilen().last(), "UDP Aktiv Port: " + QString::number(neu));
    EXPECT_EQ(form->IdUDPServer1->portIPv4(), neu);
    EXPECT_TRUE(fehler.isEmpty());
}

// Port 0 would bind a port the system picks and nobody sends to, a value beyond 16 bits one that
// the field does not show: the field offers neither, by keyboard or otherwise.
TEST_F(PortFixture, TheFieldOffersPorts1To65535Only) {
    EXPECT_EQ(form->cxSpinEdit1->minimum(), 1);
    EXPECT_EQ(form->cxSpinEdit1->maximum(), 65535);
    const struct {
        const char* getippt;
        // For 81230 the last 0 is refused, as it would pass 65535, which leaves 8123. A lone 0 is
        // below the minimum, so Return brings back the earlier 8123. In -5 the minus is refused
        // and the 5 stays.
        int wert;
    } faelle[] = {{"81230", 8123}, {"0", 8123}, {"-5", 5}, {"65535", 65535}, {"1", 1}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.getippt);
        form->cxSpinEdit1->setValue(8123);
        form->cxSpinEdit1->setFocus();
        // With the old value selected, the typed text replaces 8123 instead of being added to it.
        form->cxSpinEdit1->selectAll();
        QTest::keyClicks(form->cxSpinEdit1, f.getippt);
        QTest::keyClick(form->cxSpinEdit1, Qt::Key_Return);
        EXPECT_EQ(form->cxSpinEdit1->value(), f.wert);
    }
    const quint16 port = freierPort();
    form->cxSpinEdit1->setValue(port);
    klicken();
    EXPECT_EQ(logZeilen().last(), "UDP Aktiv Port: " + QString::number(port));
    EXPECT_EQ(form->IdUDPServer1->portIPv4(), port);
    EXPECT_TRUE(ankunft(port, "x"));
}

TEST_F(PortFixture, AHeldPortShowsTheErrorAndLeavesTheBoxTickedAndRed) {
    QUdpSocket belegt;
    // Port 0 lets the system pick a free port, and DontShareAddress makes a second bind to it
    // fail. The socket has to live until the end of the test to keep the port held.
    ASSERT_TRUE(belegt.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress));
    form->cxSpinEdit1->setValue(belegt.localPort());
    klicken();
    ASSERT_EQ(fehler.size(), 1);
    EXPECT_TRUE(
        fehler[0].startsWith("Could not bind socket. Address and port are already in use."));
    EXPECT_TRUE(form->Check_PortAktiv->isChecked());
    EXPECT_EQ(form->Check_PortAktiv->statusFarbe(), TForm1::Rot);
    EXPECT_EQ(logZeilen(), QStringList{"UDP nicht aktiv: " + fehler[0]});
    EXPECT_FALSE(form->IdUDPServer1->aktiv());
    // The failed bind left the box ticked, so this click unticks it and logs the switch-off
    // although the listener never ran.
    klicken();
    EXPECT_EQ(logZeilen().last(), "UDP deaktiviert");
    EXPECT_EQ(form->Check_PortAktiv->statusFarbe(), TForm1::Rot);
}

// "Port Aktiv" unticked, or unticked and ticked again, by clicks handled inside a replay's wait:
// the replay finishes, no socket is destroyed while its own signal is still being emitted (Qt
// would go on in it on freed memory when the replay returns), and the next call is heard.
TEST_F(PortFixture, SwitchingOffAndOnDuringAReplayWaitKeepsTheListenerWorking) {
    const quint16 port = freierPort();
    form->cxSpinEdit1->setValue(port);
    klicken();
    form->Check_Automatik->setzeStatus(true);
    form->whatsapp[0].aktiv->setzeStatus(true);
    // The Warten row opens the wait in which the queued clicks run; the Paste row after it types
    // the number, which shows that the replay went on.
    const ZeilenHandle warten = form->whatsapp[0].tabelle->anhaengen();
    ZelleSetzen(warten, form->whatsapp[0].befehl, "Warten");
    ZelleSetzen(warten, form->whatsapp[0].x, "20");
    ZelleSetzen(form->whatsapp[0].tabelle->anhaengen(), form->whatsapp[0].befehl, "Paste");
    const struct {
        const char* was;
        int klicks;
    } faelle[] = {{"off", 1}, {"off and on", 2}};
    // Each case dials its own digit, 1 and then 2, so the wait for releaseCharacter cannot be met
    // by the other case's call.
    int nummer = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        ASSERT_TRUE(form->IdUDPServer1->aktiv());
        SignalStapel signale;
        // The sockets are watched before any click, while the ones that will receive the call
        // still exist.
        for (QUdpSocket* s : form->IdUDPServer1->findChildren<QUdpSocket*>())
            signale.beobachten(s);
        for (int i = 0; i < f.klicks; ++i)
            desktop.beimPumpen([&] {
                klicken();
                // Deferred deletions would otherwise wait for an outer event loop. Sending them
                // here destroys at once whatever the click handed to deleteLater, while the
                // socket's signal may still be on the stack.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            });
        const QByteArray ziffer = QByteArray::number(++nummer);
        desktop.aufrufe.clear();
        EXPECT_TRUE(ankunft(port, "1#2#3#4#5#6#" + ziffer));
        const QString losgelassen = QStringLiteral("releaseCharacter(%1)").arg(nummer);
        EXPECT_TRUE(QTest::qWaitFor([&] { return desktop.aufrufe.contains(losgelassen); }, 2000))
            << "the replay finished after the listener was switched inside it";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(signale.verstoesse(), 0) << "a socket was destroyed under its own signal";
        EXPECT_EQ(form->IdUDPServer1->aktiv(), f.klicks == 2);
        // After a single click the listener is off; this one turns it on again for the next call
        // and for the next case, which starts by asserting that it is active.
        if (f.klicks == 1)
            klicken();
        ASSERT_TRUE(form->IdUDPServer1->aktiv());
        EXPECT_TRUE(ankunft(port, "1#2#3#4#5#6#9")) << "the listener hears the next call";
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return desktop.aufrufe.contains("releaseCharacter(9)"); }, 2000));
    }
    EXPECT_TRUE(fehler.isEmpty());
}

// One call at a time: a call that arrives over the other address family while a replay waits is
// handled after that replay, and its number is typed only after the first one is complete.
TEST_F(PortFixture, ACallDuringAReplayIsHandledAfterItWhicheverFamilyItCameOn) {
    form->cxSpinEdit1->setValue(freierPort());
    klicken();
    // The IPv6 port is known only after the listener has been switched on, so the skip cannot come
    // earlier.
    if (!form->IdUDPServer1->portIPv6())
        GTEST_SKIP() << "this system offers no IPv6";
    form->Check_Automatik->setzeStatus(true);
    for (int slot : {1, 2})
        form->whatsapp[slot - 1].aktiv->setzeStatus(true);
    schritte(1, {{"Warten", "5", nullptr}, {"Paste", nullptr, nullptr}});
    schritte(2, {{"Warten", "5", nullptr}, {"Paste", nullptr, nullptr}});
    const struct {
        const char* was;
        bool ersterUeberIPv6;
    } faelle[] = {{"IPv6 call during an IPv4 call", false}, {"IPv4 call during an IPv6 one", true}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        form->Btn_ClearClick();
        desktop.aufrufe.clear();
        // Together with the cleared log this gives both cases the same start: the first call takes
        // slot 1 and the second slot 2, so one expected list fits both.
        form->AktivesWhatsapp = 0;
        QUdpSocket sender;
        auto senden = [&](const QByteArray& nummer, bool ipv6) {
            sender.writeDatagram("1#2#3#4#5#6#" + nummer,
                                 ipv6 ? QHostAddress::LocalHostIPv6 : QHostAddress::LocalHost,
                                 ipv6 ? form->IdUDPServer1->portIPv6()
                                      : form->IdUDPServer1->portIPv4());
        };
        desktop.beimPumpen([&] {
            senden("22", !f.ersterUeberIPv6);
            // Waiting until one call is counted as waiting proves that it arrived during the first
            // replay and was held back.
            EXPECT_TRUE(QTest::qWaitFor([&] { return form->IdUDPServer1->wartende() == 1; }, 2000));
        });
        senden("11", f.ersterUeberIPv6);
        // Each call logs four lines, so eight mean that both are through; the short wait
        // afterwards gives an unexpected ninth line time to show.
        ASSERT_TRUE(QTest::qWaitFor([&] { return logZeilen().size() == 8; }, 5000))
            << logZeilen().join('\n').toStdString();
        QTest::qWait(20);
        EXPECT_EQ(logZeilen(),
                  (QStringList{"UDP: 1#2#3#4#5#6#11", "Rufnummer: 11", "Aktives Whatsapp: 1",
                               "Whatsapp 1: 11 eingetippt in „Ziel“", "UDP: 1#2#3#4#5#6#22",
                               "Rufnummer: 22", "Aktives Whatsapp: 2",
                               "Whatsapp 2: 22 eingetippt in „Ziel“"}));
        QStringList tasten;
        for (const QString& a : desktop.aufrufeOhneWarten())
            if (a.contains("Character("))
                tasten << a.right(2).left(1) + (a.startsWith("release") ? "^" : "v");
        EXPECT_EQ(tasten, (QStringList{"1v", "1^", "1v", "1^", "2v", "2^", "2v", "2^"}))
            << "11 is typed complete before 22 begins";
        EXPECT_EQ(desktop.zwischenablage, "22");
    }
}

// Outside a replay the window still hears calls while it pumps events by itself: a call that
// arrives during a click recording is handled there, while the recording goes on.
TEST_F(PortFixture, ACallDuringAClickRecordingIsHandledThere) {
    form->cxSpinEdit1->setValue(freierPort());
    klicken();
    const quint16 port = form->IdUDPServer1->portIPv4();
    desktop.setDeactivationHandler([this] { form->DeactivateApp(); });
    QUdpSocket sender;
    desktop.beimPumpen([&] {
        sender.writeDatagram("1#2#3#4#5#6#0301", QHostAddress::LocalHost, port);
        EXPECT_TRUE(QTest::qWaitFor([&] { return logZeilen().contains("Rufnummer: 0301"); }, 2000));
        EXPECT_TRUE(form->AufnahmeLaeuft);
    });
    // This second step ends the recording through the handler set above, which lets the click
    // handler called below return.
    desktop.beimPumpen([&] { desktop.deaktivieren(); });
    form->Btn_TabelleWA1ClickClick(form->whatsapp[0].click);
    EXPECT_FALSE(form->AufnahmeLaeuft);
    EXPECT_EQ(form->whatsapp[0].tabelle->anzahlZeilen(), 1);
    EXPECT_EQ(desktop.zwischenablage, "0301");
}

// A close request that ends the program: calls waiting behind the running replay are not
// handled, and none that comes later.
TEST_F(PortFixture, AfterTheEndOfCallsNoWaitingOrLaterCallIsHandled) {
    form->cxSpinEdit1->setValue(freierPort());
    klicken();
    const quint16 port = form->IdUDPServer1->portIPv4();
    form->Check_Automatik->setzeStatus(true);
    form->whatsapp[0].aktiv->setzeStatus(true);
    schritte(1, {{"Warten", "5", nullptr}, {"Paste", nullptr, nullptr}});
    QUdpSocket sender;
    desktop.beimPumpen([&] {
        for (const char* n : {"22", "33"})
            sender.writeDatagram(QByteArray("1#2#3#4#5#6#") + n, QHostAddress::LocalHost, port);
        // Both calls must already be waiting when AnrufeBeenden runs, or the test would not show
        // that waiting calls are dropped.
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->IdUDPServer1->wartende() == 2; }, 2000));
        form->AnrufeBeenden();
    });
    EXPECT_TRUE(ankunft(port, "1#2#3#4#5#6#11"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return desktop.aufrufe.contains("releaseCharacter(1)"); }, 2000));
    sender.writeDatagram("1#2#3#4#5#6#44", QHostAddress::LocalHost, port);
    // Nothing signals that a call was ignored, so a fixed wait gives 22, 33 and 44 time to be
    // logged before the check that only 11 was.
    QTest::qWait(100);
    EXPECT_EQ(logZeilen().filter("UDP: "), QStringList{"UDP: 1#2#3#4#5#6#11"});
    EXPECT_TRUE(form->Check_PortAktiv->isChecked()) << "the box keeps its state for the save";
}

TEST_F(PortFixture, DestroyingTheWindowSwitchesTheListenerOffSilently) {
    const quint16 port = freierPort();
    form->cxSpinEdit1->setValue(port);
    klicken();
    ASSERT_TRUE(form->IdUDPServer1->aktiv());
    form.reset();
    QUdpSocket wieder;
    // An unshared bind to the same port succeeds only if the destroyed window has released it.
    EXPECT_TRUE(wieder.bind(QHostAddress::AnyIPv4, port, QAbstractSocket::DontShareAddress));
}
