// A day at the desk through the real listener: calls arrive one by one over the network, and
// between them the event loop goes idle, as it does between real calls. Every branch of the call
// handler is followed by a call that must still be handled.
#include "FensterFixture.h"

#include "intake/UdpEmpfaenger.h"
#include "support/FreierPort.h"

#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimer>
#include <QUdpSocket>

using namespace fernwerk;

namespace {

// Sends calls as real UDP datagrams from its own socket to the form's listener. The form, its
// tables and its switches live for the whole test, so what one call changes is what the next one
// finds.
struct AnrufTagFixture : FensterFixture {
    QUdpSocket sender;

    void SetUp() override {
        FensterFixture::SetUp();
        // The port is entered before the switch goes on, so the listener starts on the free port.
        // The assertion ends the setup here if it did not start, instead of letting each call run
        // into its timeout.
        form->cxSpinEdit1->setValue(freierPort());
        form->Check_PortAktiv->setzeStatus(true);
        ASSERT_TRUE(form->IdUDPServer1->aktiv());
        // Three slots for three outcomes: slot 1 clicks, waits 3 ms and types, slot 2 only types,
        // and slot 3 stops at its first step because "soon" is not a number, so its Paste is never
        // reached.
        schritte(1, {{"Click", "10", "20"}, {"Warten", "3", nullptr}, {"Paste", nullptr, nullptr}});
        schritte(2, {{"Paste", nullptr, nullptr}});
        schritte(3, {{"Warten", "soon", nullptr}, {"Paste", nullptr, nullptr}});
    }

    // Lets the event loop idle, sends one call and runs the loop (a real one, which blocks while
    // nothing happens) until the handler has written the expected number of new log lines.
    QStringList anruf(const QByteArray& nummer, int zeilen) {
        const int vorher = static_cast<int>(logZeilen().size());
        QEventLoop schleife;
        const auto verbindung =
            QObject::connect(form->cxMemo1, &QPlainTextEdit::textChanged, &schleife, [&] {
                // At least, not exactly: one text change may bring several lines. quit() only ends
                // the loop once control is back in it, so extra lines from the same handler run
                // are still returned and fail the comparison.
                if (logZeilen().size() >= vorher + zeilen)
                    schleife.quit();
            });
        // The datagram leaves from inside the running loop, after 50 ms in which it can go idle.
        QTimer::singleShot(50, &schleife, [&] {
            sender.writeDatagram("1#2#3#4#5#6#" + nummer, QHostAddress::LocalHost,
                                 form->IdUDPServer1->portIPv4());
        });
        // A call that is never handled ends here with too few lines, so the test fails instead of
        // hanging. The loop object is the timer's context, so a timer left over from one call dies
        // with it and cannot end the next call's wait.
        QTimer::singleShot(5000, &schleife, &QEventLoop::quit);
        schleife.exec();
        QObject::disconnect(verbindung);
        return logZeilen().mid(vorher);
    }
};

} // namespace

TEST_F(AnrufTagFixture, EveryBranchOfTheHandlerIsFollowedByACallThatIsStillHandled) {
    struct Schritt {
        const char* was;
        std::function<void()> vorher;
        QByteArray nummer;
        QStringList zeilen;
        QString getippt; // what this call types
    };
    // Captures by value, because the returned function runs later, when the entry's turn comes,
    // and the parameters are gone by then.
    auto setze = [](CheckBox* c, bool an) { return [c, an] { c->setzeStatus(an); }; };
    // The order matters, since switches, block list and learned points carry over. Slot 1's point
    // is learned at 0304, so 0305 and 0306 lack that line; 0305 passes once with the block list on
    // and is refused the second time.
    const Schritt tag[] = {
        {"Automatik off",
         setze(form->Check_Automatik, false),
         "0301",
         {"UDP: 1#2#3#4#5#6#0301", "Rufnummer: 0301"},
         ""},
        {"Automatik off again", {}, "0302", {"UDP: 1#2#3#4#5#6#0302", "Rufnummer: 0302"}, ""},
        {"no active slot",
         setze(form->Check_Automatik, true),
         "0303",
         {"UDP: 1#2#3#4#5#6#0303", "Rufnummer: 0303", "Kein Whatsapp Aktiv"},
         ""},
        {"slot 1: click, wait, typing",
         setze(form->whatsapp[0].aktiv, true),
         "0304",
         {"UDP: 1#2#3#4#5#6#0304", "Rufnummer: 0304", "Aktives Whatsapp: 1",
          "Whatsapp 1: 0304 eingetippt in „Ziel“",
          "Whatsapp 1: Klickpunkt 10,20 gehört zu „Ziel“ (gemerkt)"},
         "0304"},
        {"block list on, first arrival",
         setze(form->Check_RufnummernSperren, true),
         "0305",
         {"UDP: 1#2#3#4#5#6#0305", "Rufnummer: 0305", "Aktives Whatsapp: 1",
          "Whatsapp 1: 0305 eingetippt in „Ziel“"},
         "0305"},
        {"blocked repeat",
         {},
         "0305",
         {"UDP: 1#2#3#4#5#6#0305", "Rufnummer: 0305", "Rufnummer0305 gesperrt."},
         ""},
        {"after the blocked repeat",
         {},
         "0306",
         {"UDP: 1#2#3#4#5#6#0306", "Rufnummer: 0306", "Aktives Whatsapp: 1",
          "Whatsapp 1: 0306 eingetippt in „Ziel“"},
         "0306"},
        {"a replay that stops on a bad cell",
         [&] {
             form->whatsapp[0].aktiv->setzeStatus(false);
             form->whatsapp[2].aktiv->setzeStatus(true);
         },
         "0307",
         {"UDP: 1#2#3#4#5#6#0307", "Rufnummer: 0307", "Aktives Whatsapp: 3",
          "Whatsapp 3: Schritt 1 abgebrochen, X ist keine Zahl. In X der „Warten“-Zeile die "
          "Millisekunden eintragen."},
         ""},
        {"typing with delays 0",
         [&] {
             // The delays stay 0 for 0309 as well, which shows that a second call still gets
             // through after such typing.
             form->whatsapp[2].aktiv->setzeStatus(false);
             form->whatsapp[1].aktiv->setzeStatus(true);
             form->EditSpinKeyDownKeyUpDelay->setValue(0);
             form->EditSpinKey2KeyDelay->setValue(0);
         },
         "0308",
         {"UDP: 1#2#3#4#5#6#0308", "Rufnummer: 0308", "Aktives Whatsapp: 2",
          "Whatsapp 2: 0308 eingetippt in „Ziel“"},
         "0308"},
        {"after typing with delays 0",
         {},
         "0309",
         {"UDP: 1#2#3#4#5#6#0309", "Rufnummer: 0309", "Aktives Whatsapp: 2",
          "Whatsapp 2: 0309 eingetippt in „Ziel“"},
         "0309"},
        {"Automatik off at the end",
         setze(form->Check_Automatik, false),
         "0310",
         {"UDP: 1#2#3#4#5#6#0310", "Rufnummer: 0310"},
         ""},
        {"and one more", {}, "0311", {"UDP: 1#2#3#4#5#6#0311", "Rufnummer: 0311"}, ""},
    };
    for (const Schritt& s : tag) {
        // An entry without a change holds an empty function, and calling that would throw.
        if (s.vorher)
            s.vorher();
        desktop.aufrufe.clear();
        desktop.getippt.clear();
        // The number of expected lines is also what the wait counts up to.
        EXPECT_EQ(anruf(s.nummer, static_cast<int>(s.zeilen.size())), s.zeilen) << s.was;
        // Holds in every branch: a blocked, stopped or untyped call still puts its number on the
        // clipboard.
        EXPECT_EQ(desktop.zwischenablage, QString::fromLatin1(s.nummer)) << s.was;
        EXPECT_EQ(desktop.getippt, s.getippt) << s.was;
    }
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join('\n').toStdString();
    // The two calls that were meant to be typed and were not, and only they, were announced.
    ASSERT_EQ(benachrichtigungen.size(), 2) << benachrichtigungen.join('\n').toStdString();
    EXPECT_TRUE(benachrichtigungen[0].startsWith("Anruf 0303 nicht eingetippt: kein Whatsapp"));
    EXPECT_TRUE(benachrichtigungen[1].startsWith("Anruf 0307 nicht eingetippt: X ist keine Zahl"));
}
