/*
 * Switches the window's UDP listener by mouse clicks on Check_PortAktiv and judges the result by
 * log lines, the box's colour, the listener's own state and real datagrams sent over loopback. The
 * port has to be in cxSpinEdit1 before the click that switches on. Arrival is seen only through
 * the log, so the waits run the event loop until a line appears.
 */
#include "FensterFixture.h"

#include "intake/UdpEmpfaenger.h"

#include <QSpinBox>
#include <QTest>
#include <QUdpSocket>

using namespace fernwerk;

namespace {

struct PortFixture : FensterFixture {
    void SetUp() override {
        FensterFixture::SetUp();
        form->show();
    }
    // Aims near the left edge instead of the widget's centre, QTest's default, so the hit does not
    // move with the widget's width.
    void klicken() {
        QTest::mouseClick(form->Check_PortAktiv, Qt::LeftButton, {},
                          QPoint(5, form->Check_PortAktiv->height() / 2));
    }
    // Binding to port 0 makes the system pick a port; the socket closes on return, which frees it
    // for the listener.
    static quint16 freierPort() {
        QUdpSocket s;
        s.bind(QHostAddress::AnyIPv4, 0);
        return s.localPort();
    }
    // The line count is taken before sending, so earlier lines cannot pass for the arrival.
    bool ankunft(quint16 port, const QByteArray& daten) {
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

TEST_F(PortFixture, PortZeroLetsTheSystemChoose) {
    form->cxSpinEdit1->setValue(0);
    klicken();
    // The log names the requested 0, while portIPv4() gives the port really bound.
    EXPECT_EQ(logZeilen(), QStringList{"UDP Aktiv Port: 0"});
    EXPECT_NE(form->IdUDPServer1->portIPv4(), 0);
    EXPECT_TRUE(ankunft(form->IdUDPServer1->portIPv4(), "x"));
}

TEST_F(PortFixture, AHeldPortShowsTheErrorAndLeavesTheBoxTickedAndRed) {
    QUdpSocket belegt;
    // Held exclusively until the test ends, so the window's own bind fails.
    ASSERT_TRUE(belegt.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress));
    form->cxSpinEdit1->setValue(belegt.localPort());
    klicken();
    EXPECT_EQ(fehler, QStringList{"Could not bind socket. Address and port are already in use."});
    EXPECT_TRUE(form->Check_PortAktiv->isChecked());
    EXPECT_EQ(form->Check_PortAktiv->statusFarbe(), TForm1::Rot);
    EXPECT_EQ(logZeilen(), QStringList{});
    EXPECT_FALSE(form->IdUDPServer1->aktiv());
    // The box stayed ticked after the failure, so this click unticks it and logs the switch-off
    // although nothing was listening.
    klicken();
    EXPECT_EQ(logZeilen(), QStringList{"UDP deaktiviert"});
    EXPECT_EQ(form->Check_PortAktiv->statusFarbe(), TForm1::Rot);
}

TEST_F(PortFixture, SwitchingOffDuringAReplayWaitReturns) {
    const quint16 port = freierPort();
    form->cxSpinEdit1->setValue(port);
    klicken();
    form->Check_Automatik->setzeStatus(true);
    form->whatsapp[0].aktiv->setzeStatus(true);
    const ZeilenHandle warten = form->whatsapp[0].tabelle->anhaengen();
    ZelleSetzen(warten, form->whatsapp[0].befehl, "Warten");
    ZelleSetzen(warten, form->whatsapp[0].x, "20");
    ZelleSetzen(form->whatsapp[0].tabelle->anhaengen(), form->whatsapp[0].befehl, "Paste");
    // Set before the datagram goes out, so that the click falls inside the replay it starts. The
    // "Paste" row behind the wait is the proof: its key event is recorded only if the replay
    // carries on.
    desktop.beimPumpen([&] { klicken(); });
    EXPECT_TRUE(ankunft(port, "1#2#3#4#5#6#7"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return logZeilen().contains("UDP deaktiviert"); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return desktop.aufrufe.contains("keybd_event(0x37,0x38,3,0)"); }, 2000))
        << "the replay finished after the listener was switched off inside it";
    EXPECT_FALSE(form->IdUDPServer1->aktiv());
}

TEST_F(PortFixture, DestroyingTheWindowSwitchesTheListenerOffSilently) {
    const quint16 port = freierPort();
    form->cxSpinEdit1->setValue(port);
    klicken();
    ASSERT_TRUE(form->IdUDPServer1->aktiv());
    // TearDown resets the pointer again, which does nothing once it is null.
    form.reset();
    QUdpSocket wieder;
    // An exclusive bind to the same port succeeds only when the listener has let go of it.
    EXPECT_TRUE(wieder.bind(QHostAddress::AnyIPv4, port, QAbstractSocket::DontShareAddress));
}
