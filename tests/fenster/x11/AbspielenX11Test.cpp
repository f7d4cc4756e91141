// A call replayed by the real window into another application on X11: the recorded click puts
// the focus there, the typed number arrives there, and the clipboard holds the number.
#include "FensterX11Fixture.h"

#include "fenster/Tools.h"
#include "intake/UdpEmpfaenger.h"
#include "support/FreierPort.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

using namespace fernwerk;

namespace {

QString zwischenablage() {
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"});
    // The window answers xclip's request, so events must be handled while it runs.
    if (!QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 30000))
        return QStringLiteral("(xclip did not finish)");
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

} // namespace

TEST_F(FensterX11Fixture, ACallIsTypedIntoTheApplicationTheStepsClickInto) {
    const XTestClient::Rect t = x.area(target.window());
    const QPoint feld(t.x + t.width / 2, t.y + 20); // the field spans the top of the window
    const WhatsappSlot& s = form->whatsapp[0];
    for (const QStringList& z : {clickZeile(feld), QStringList{"Warten", "300"}, {"Paste"}}) {
        const ZeilenHandle neu = s.tabelle->anhaengen();
        const Spalte spalten[] = {s.befehl, s.x, s.y};
        for (int i = 0; i < z.size(); ++i)
            ZelleSetzen(neu, spalten[i], z[i]);
    }
    form->Check_Automatik->setzeStatus(true);
    s.aktiv->setzeStatus(true);
    form->cxSpinEdit1->setValue(freierPort());
    QTest::mouseClick(form->Check_PortAktiv, Qt::LeftButton);
    ASSERT_TRUE(form->IdUDPServer1->aktiv());

    const struct {
        bool voranstellen;
        const char* prefix;
        const char* nummer;
        bool alsDatagramm;
    } faelle[] = {
        {false, "", "0301234", false},
        {true, "+49", "+49301234", true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.nummer);
        ASSERT_TRUE(target.clear());
        ASSERT_TRUE(nachVorn());
        form->Check_VorneAnstellen->setzeStatus(f.voranstellen);
        form->EditText_RufnummernPrafix->setText(f.prefix);
        const QByteArray datagramm = "1#2#3#4#5#6#0301234";
        if (f.alsDatagramm) {
            QUdpSocket sender;
            ASSERT_EQ(sender.writeDatagram(datagramm, QHostAddress::LocalHost,
                                           form->IdUDPServer1->portIPv4()),
                      datagramm.size());
        } else {
            form->IdUDPServer1UDPRead(datagramm);
        }

        const auto press = target.next([](const QString& l) { return l.startsWith("press "); });
        EXPECT_EQ(press.value_or("(none)"),
                  QStringLiteral("press %1 %2").arg(feld.x()).arg(feld.y()));
        // Key by key: every state of the field is the next longer beginning of the number.
        const QString nummer = QString::fromLatin1(f.nummer);
        QStringList erwartet, getippt;
        for (int i = 1; i <= nummer.size(); ++i)
            erwartet << nummer.left(i);
        while (getippt.size() < erwartet.size()) {
            const auto l = target.next([](const QString& l) { return l.startsWith("text "); });
            if (!l)
                break;
            getippt << l->mid(5);
        }
        EXPECT_EQ(getippt, erwartet) << target.reports().toStdString();
        EXPECT_EQ(zwischenablage(), nummer);
    }
}

// A step table that points at the window's own Click button, as a recording could once leave
// it: the replay presses nothing there (no recording starts in the middle of the call, nothing
// is typed) and says in the log why it stopped.
TEST_F(FensterX11Fixture, AReplayedClickOnTheWindowItselfClicksNothingThere) {
    const WhatsappSlot& s = form->whatsapp[0];
    const XTestClient::Rect f = x.area(form->winId());
    const QPoint knopf = mitte(s.click);
    const QPoint titelleiste(f.x + f.width / 2, f.y - 8); // on the frame, above the inside
    form->Check_Automatik->setzeStatus(true);
    s.aktiv->setzeStatus(true);
    for (const QPoint& punkt : {knopf, titelleiste}) {
        SCOPED_TRACE(testing::Message() << punkt.x() << "," << punkt.y());
        s.tabelle->leeren();
        for (const QStringList& z : {clickZeile(punkt), QStringList{"Warten", "300"}, {"Paste"}}) {
            const ZeilenHandle neu = s.tabelle->anhaengen();
            const Spalte spalten[] = {s.befehl, s.x, s.y};
            for (int i = 0; i < z.size(); ++i)
                ZelleSetzen(neu, spalten[i], z[i]);
        }
        ASSERT_TRUE(nachVorn());
        const auto [vorherX, vorherY] = x.pointer();
        // Should the click reach the button, the recording it starts ends here rather than
        // holding the test forever.
        QTimer notbremse;
        notbremse.setSingleShot(true);
        notbremse.callOnTimeout([&] { form->AufnahmeLaeuft = false; });
        notbremse.start(5000);
        form->IdUDPServer1UDPRead("1#2#3#4#5#6#0301234");
        EXPECT_EQ(form->logText().split(u'\n').last().section(QStringLiteral(">: "), 1),
                  "Whatsapp 1: Schritt 1 abgebrochen, Punkt liegt auf dem Fernwerk-Fenster. Das "
                  "Fernwerk-Fenster vom Klickpunkt wegschieben.");
        EXPECT_EQ(x.pointer(), std::make_pair(vorherX, vorherY)) << "the pointer never moved";

        // The X server hands the window its events in order: once this click on slot 2's Paste
        // button has arrived, a click on slot 1's Click button would have arrived before it.
        const QPoint paste2 = mitte(form->whatsapp[1].paste);
        const int vorher = form->whatsapp[1].tabelle->anzahlZeilen();
        x.click(paste2.x(), paste2.y());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return form->whatsapp[1].tabelle->anzahlZeilen() == vorher + 1; }, 30000));
        EXPECT_FALSE(form->AufnahmeLaeuft);
        EXPECT_EQ(clickZurueck[0], 0);
        EXPECT_EQ(s.tabelle->anzahlZeilen(), 3) << "no row recorded";
        EXPECT_TRUE(istVorn());
    }
}

// "Key down Key up" longer than the server's autorepeat delay (660 ms): each digit still arrives
// exactly once, also a digit that comes again, and the server's autorepeat is as it was after.
TEST_F(FensterX11Fixture, AKeyHeldLongerThanTheAutorepeatDelayTypesOnce) {
    ASSERT_TRUE(x.repeats("3")) << "the test needs the server's autorepeat on";
    const std::string autorepeatVorher = x.autoRepeatState();
    const XTestClient::Rect t = x.area(target.window());
    const QPoint feld(t.x + t.width / 2, t.y + 20);
    const WhatsappSlot& s = form->whatsapp[0];
    for (const QStringList& z : {clickZeile(feld), QStringList{"Warten", "300"}, {"Paste"}}) {
        const ZeilenHandle neu = s.tabelle->anhaengen();
        const Spalte spalten[] = {s.befehl, s.x, s.y};
        for (int i = 0; i < z.size(); ++i)
            ZelleSetzen(neu, spalten[i], z[i]);
    }
    form->Check_Automatik->setzeStatus(true);
    s.aktiv->setzeStatus(true);
    form->EditSpinKeyDownKeyUpDelay->setValue(1000);
    form->EditSpinKey2KeyDelay->setValue(0);
    ASSERT_TRUE(target.clear());
    ASSERT_TRUE(nachVorn());

    bool wiederholtBeimHalten = true;
    QTimer beimHalten; // looks while the first key is held
    beimHalten.setSingleShot(true);
    beimHalten.callOnTimeout([&] { wiederholtBeimHalten = x.repeats("3"); });
    beimHalten.start(300 + 700);
    form->IdUDPServer1UDPRead("1#2#3#4#5#6#303");
    QTest::qWait(800); // longer than the autorepeat delay, for a repeat that comes late

    QStringList tasten;
    for (const QString& l : target.reports().split(u'\n'))
        if (l.startsWith(u"key "))
            tasten << l.mid(4);
    EXPECT_EQ(tasten, (QStringList{"3", "0", "3"})) << target.reports().toStdString();
    EXPECT_EQ(target.text(), "303");
    EXPECT_FALSE(wiederholtBeimHalten) << "the held key's autorepeat was on";
    EXPECT_EQ(x.autoRepeatState(), autorepeatVorher);
    EXPECT_TRUE(x.heldKeys().empty());
}
