// A busy messenger on a real desktop takes the keyboard focus only a while after the replay's
// click. Within the focus limit the number is typed once it has the focus, call after call;
// beyond it the call stops and nothing is typed anywhere, and the next call goes through.
#include "FensterX11Fixture.h"

#include "fenster/Tools.h"
#include "support/QtDrucken.h"

#include <QTest>

using namespace fernwerk;

namespace {

const QByteArray Anruf = "1#2#3#4#5#6#0301234";

struct SpaeterFokusX11 : FensterX11Fixture {
    qsizetype logVorher = 0;

    void SetUp() override {
        FensterX11Fixture::SetUp();
        automatikInsZiel();
        setzen(form->whatsapp[0], {clickZeile(feld), {"Warten", "300"}, {"Paste"}});
        form->klickAnwendungen[{1, feld.x(), feld.y()}] = {"fernwerk_target", {}};
    }
    // The window in front and the target inactive, its field empty; then the call arrives.
    ::testing::AssertionResult anrufen() {
        if (!nachVorn())
            return ::testing::AssertionFailure() << "the window did not come to the front";
        if (!QTest::qWaitFor([&] { return !target.active(); }, 10000))
            return ::testing::AssertionFailure() << "the target stays active";
        if (!target.clear())
            return ::testing::AssertionFailure() << "the target did not empty its field";
        logVorher = form->logText().split(u'\n').size();
        form->IdUDPServer1UDPRead(Anruf);
        return ::testing::AssertionSuccess();
    }
    // The target's field was clicked, and the focus came only when the target took it itself.
    ::testing::AssertionResult fokusKamSpaet() {
        const auto press = target.next([](const QString& l) { return l.startsWith(u"press "); });
        if (press != QStringLiteral("press %1 %2").arg(feld.x()).arg(feld.y()))
            return ::testing::AssertionFailure() << "not clicked:\n"
                                                 << target.reports().toStdString();
        const auto danach = target.next([](const QString& l) {
            return l == u"fokus-holen" || l == u"focusin" || l == u"activated";
        });
        if (danach != u"fokus-holen")
            return ::testing::AssertionFailure() << "the focus did not come late:\n"
                                                 << target.reports().toStdString();
        if (!target.next("focusin"))
            return ::testing::AssertionFailure() << "the target did not get the focus:\n"
                                                 << target.reports().toStdString();
        return ::testing::AssertionSuccess();
    }
    // The replay's log lines of the last call, without their time stamps.
    QStringList logDesAnrufs() const {
        QStringList zeilen;
        for (const QString& z : form->logText().split(u'\n').mid(logVorher))
            if (const QString text = z.section(QStringLiteral(">: "), 1);
                text.startsWith(u"Whatsapp "))
                zeilen << text;
        return zeilen;
    }
};

} // namespace

// 800 ms after the click the target takes the focus: the number goes there, once, and the log
// names it; after an idle pause the next call does the same.
TEST_F(SpaeterFokusX11, AFocusThatComesWithinTheLimitGetsTheNumber) {
    ASSERT_TRUE(target.command("fokus-spaet 800", "fokus-spaet 800"));
    for (int anruf = 1; anruf <= 2; ++anruf) {
        SCOPED_TRACE(anruf);
        ASSERT_TRUE(anrufen());
        EXPECT_TRUE(fokusKamSpaet());
        EXPECT_TRUE(target.next("text 0301234")) << target.reports().toStdString();
        QTest::qWait(500); // a second typing would have arrived by now
        EXPECT_EQ(target.text(), "0301234");
        EXPECT_FALSE(target.next([](const QString& l) { return l.startsWith(u"text "); }, 0));
        EXPECT_EQ(logDesAnrufs(),
                  QStringList{"Whatsapp 1: 0301234 eingetippt in „fernwerk_target“"});
        QTest::qWait(1500); // the desk is idle until the next call
    }
}

// The target takes the focus only after 4 s, past the limit: the call stops with the focus where
// it was, and when the focus arrives nothing follows it, neither into the target nor into the
// window's tables. Without the delay the next call is typed.
TEST_F(SpaeterFokusX11, AFocusThatComesTooLateStopsTheCallAndTypesNothing) {
    const QStringList zellenVorher = alleZellen(*form);
    ASSERT_TRUE(target.command("fokus-spaet 4000", "fokus-spaet 4000"));
    ASSERT_TRUE(anrufen());
    EXPECT_EQ(
        logDesAnrufs(),
        QStringList{"Whatsapp 1: Schritt 3 abgebrochen, Fokus liegt auf dem Fernwerk-Fenster. "
                    "Vor „Paste“ einen Klick in das Eingabefeld des Messengers aufnehmen."});
    EXPECT_TRUE(fokusKamSpaet());
    QTest::qWait(500); // anything typed after the focus would have arrived by now
    EXPECT_EQ(target.text(), "");
    EXPECT_EQ(alleZellen(*form), zellenVorher);
    EXPECT_EQ(logDesAnrufs().filter("eingetippt"), QStringList{});

    ASSERT_TRUE(target.command("fokus-spaet 0", "fokus-spaet 0"));
    ASSERT_TRUE(anrufen());
    EXPECT_EQ(target.next([](const QString& l) { return l.startsWith(u"press "); }),
              QStringLiteral("press %1 %2").arg(feld.x()).arg(feld.y()));
    EXPECT_TRUE(target.next("text 0301234")) << target.reports().toStdString();
    EXPECT_EQ(logDesAnrufs(), QStringList{"Whatsapp 1: 0301234 eingetippt in „fernwerk_target“"});
}
