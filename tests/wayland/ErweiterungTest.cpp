// The shell extension as the test session runs it: it answers the programs the session names
// (this test among them) with the desktop's windows, and refuses every other caller.
#include "support/GnomeFenster.h"
#include "support/WaylandTargetApp.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// One foreign caller: wer only labels failures, while programm and argumente go to QProcess
// without a shell, so the script's quotes and newlines need no escaping.
struct Aufruf {
    const char* wer;
    QString programm;
    QStringList argumente;
};

} // namespace

TEST(Erweiterung, NamesTheWindowsOfNativeWaylandApplicationsWithAppIdPidAndTitle) {
    WaylandTargetApp gtk(WaylandTargetApp::Kind::Gtk), qt(WaylandTargetApp::Kind::Qt);
    ASSERT_EQ(gtk.start("de.fernwerk.Bote", "Bote").toStdString(), "");
    ASSERT_EQ(qt.start("de.fernwerk.Rufer", "Rufer").toStdString(), "");
    GnomeFenster fenster;
    const auto g = fenster.warteAufFensterVon(gtk.pid());
    const auto q = fenster.warteAufFensterVon(qt.pid());
    // Both optionals are dereferenced from here on, so a missing window ends the test.
    ASSERT_TRUE(g && q);
    EXPECT_EQ(g->anwendung.toStdString(), "de.fernwerk.Bote");
    EXPECT_EQ(g->titel.toStdString(), "Bote");
    EXPECT_EQ(g->art.toStdString(), "normal");
    EXPECT_EQ(q->anwendung.toStdString(), "de.fernwerk.Rufer");
    EXPECT_EQ(q->titel.toStdString(), "Rufer");
    // The focused window follows the one brought forward.
    for (const auto& f : {*g, *q, *g}) {
        // The first window comes twice: whichever had the focus before, going to the second and
        // back takes two real changes.
        ASSERT_TRUE(fenster.aktivieren(f.id)) << f.titel.toStdString();
        // Polled for up to ten seconds, as the focus may follow only after the call has returned.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return fenster.fokus().value_or(GnomeFenster::Fenster{}).id == f.id; }, 10000))
            << f.titel.toStdString();
    }
}

TEST(Erweiterung, RefusesACallerThatIsNotFernwerk) {
    const QString methode = QStringLiteral("de.fernwerk.Shell1.FocusWindow");
    const Aufruf aufrufe[] = {
        {"gdbus",
         QStringLiteral("gdbus"),
         {"call", "--session", "--dest", "de.fernwerk.Shell", "--object-path", "/de/fernwerk/Shell",
          "--method", methode}},
        {"python3",
         QStringLiteral("/usr/bin/python3"),
         {"-c", "from gi.repository import Gio\n"
                "b = Gio.bus_get_sync(Gio.BusType.SESSION)\n"
                "b.call_sync('de.fernwerk.Shell', '/de/fernwerk/Shell', 'de.fernwerk.Shell1',\n"
                "            'Windows', None, None, 0, 5000, None)\n"}},
    };
    for (const Aufruf& a : aufrufe) {
        QProcess p;
        // An uncaught Python exception is printed on stderr; merging lets the one readAll below
        // see it.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(a.programm, a.argumente);
        // Also false if the program cannot be started; 30 seconds outlast the script's own 5000 ms
        // call timeout.
        ASSERT_TRUE(p.waitForFinished(30000)) << a.wer;
        const std::string ausgabe = p.readAll().toStdString();
        EXPECT_NE(p.exitCode(), 0) << a.wer << ": " << ausgabe;
        // A non-zero exit alone could also mean a missing Python module or an absent service; the
        // error's name shows that the call was refused.
        EXPECT_NE(ausgabe.find("de.fernwerk.Shell.Error.NotAllowed"), std::string::npos)
            << a.wer << ": " << ausgabe;
    }
    // Asked by this test, which the session names, it answers.
    QString fehler;
    // The counter-check: an extension that refused everyone would pass the loop above but fail
    // here.
    EXPECT_TRUE(GnomeFenster().alle(&fehler).has_value()) << fehler.toStdString();
}
