// Where a call must not be typed on GNOME Wayland, through the real programs and the extension:
// another application's window over the click point, the focus taken by another application
// while the replay waits, and the program's own window at the point. Each stopped call is
// followed by a normal one that must still be typed.
#include "WaylandHilfen.h"
#include "e2e/E2eHilfen.h"
#include "e2e/XFenster.h"
#include "support/Speicherordner.h"

#include <QThread>

#include <gtest/gtest.h>

#include <functional>

using namespace e2e;
using namespace wayland;

namespace {

struct Fall {
    const char* was;
    // Sets the desktop up before the call; `waehrend` acts once the replay's click has arrived.
    std::function<void()> vorher, waehrend;
    std::function<void()> danach; // puts the desktop back for the normal call
};

bool gedrueckt(const QString& zeile) {
    return zeile.startsWith(u"press ") || zeile.startsWith(u"release ");
}

} // namespace

TEST(Tor, ACoveringWindowForeignFocusOrTheOwnWindowStopTheCallAndTheNextIsTyped) {
    WaylandTargetApp bote(WaylandTargetApp::Kind::Gtk), rufer(WaylandTargetApp::Kind::Qt);
    ASSERT_EQ(bote.start("de.fernwerk.Bote", "Bote").toStdString(), "");
    ASSERT_EQ(rufer.start("de.fernwerk.Rufer", "Rufer").toStdString(), "");
    GnomeEingabe eingabe;
    ASSERT_EQ(eingabe.error().toStdString(), "");
    // Both in the left half: the one in front covers the other entirely.
    const auto b = kacheln(bote, Haelfte::Links, eingabe);
    ASSERT_TRUE(b) << fensterListe();
    ASSERT_TRUE(kacheln(rufer, Haelfte::Links, eingabe)) << fensterListe();
    const QPoint punkt(b->x + b->breite / 2, b->y + 120);
    GnomeFenster fenster;
    BusMithoerer bus;
    ASSERT_TRUE(bus.laeuft());

    AnrufSpeicherordner speicher;
    ASSERT_TRUE(speicher.gueltig());
    const quint16 port = speicher.port();
    speicher.schreibeAnrufEinstellungen(300, {{"Checkboxen", "Check_WA1Aktiv", "1"},
                                              // A covered messenger would be brought forward
                                              // and typed into.
                                              {"Checkboxen", "Check_FensterVorholen", "0"},
                                              {"Editfelder", "EditSpinKeyDownKeyUpDelay", "5"},
                                              {"Editfelder", "EditSpinKey2KeyDelay", "5"}});
    // The wait gives the test time to take the focus away between click and typing.
    speicher.schreibeSchritte(1, {{"Click", QString::number(punkt.x()), QString::number(punkt.y())},
                                  {"Warten", "1500", std::nullopt},
                                  {"Paste", std::nullopt, std::nullopt}});
    FernwerkProzess fernwerk(speicher.datenOrdner());
    aufWayland(fernwerk);
    ASSERT_EQ(fernwerk.starten().toStdString(), "");
    XFenster x;
    const unsigned long hauptfenster = fernwerk.warteAufHauptfenster(x);
    ASSERT_NE(hauptfenster, 0u) << fernwerk.fehlerAusgabe().toStdString();
    const auto eigenes = fenster.warteAufFensterVon(fernwerk.pid());
    ASSERT_TRUE(eigenes);

    int nr = 0;
    // A call that must be typed into the GTK application, which is brought forward first.
    const auto getipptInBote = [&](const std::string& was) {
        ASSERT_TRUE(nachVorn(bote)) << was;
        ASSERT_TRUE(bote.clear()) << was;
        QThread::msleep(600); // hands off, an idle moment at the desk
        const QString n = QStringLiteral("03012345%1").arg(++nr, 2, 10, QChar(u'0'));
        ASSERT_TRUE(anrufSenden(port, n)) << was;
        EXPECT_EQ(bote.textOfLength(n.size()).value_or("(nothing)").toStdString(), n.toStdString())
            << was << "\n"
            << bote.reports().toStdString() << "\n"
            << bus.alles().toStdString();
    };
    getipptInBote("the first call, which learns the point's application");

    const Fall faelle[] = {
        {"another application's window over the point",
         [&] { ASSERT_TRUE(nachVorn(rufer)); },
         {},
         {}},
        {"the focus taken by another application after the click",
         [&] { ASSERT_TRUE(nachVorn(bote)); },
         [&] {
             ASSERT_TRUE(bote.next(gedrueckt)) << bote.reports().toStdString();
             ASSERT_TRUE(nachVorn(rufer));
         },
         {}},
        {"the program's own window at the point",
         [&] {
             x.verschiebenAnfordern(hauptfenster, punkt.x() - 300, punkt.y() - 100);
             ASSERT_TRUE(QTest::qWaitFor(
                 [&] {
                     fenster.aktivieren(eigenes->id);
                     const auto oben = fenster.anPunkt(punkt.x(), punkt.y());
                     return oben && oben->pid == fernwerk.pid();
                 },
                 10000))
                 << fensterListe();
         },
         {},
         [&] { x.verschiebenAnfordern(hauptfenster, 0, 300); }},
    };
    for (const Fall& f : faelle) {
        ASSERT_TRUE(bote.clear() && rufer.clear()) << f.was;
        f.vorher();
        QThread::msleep(600);
        const QString n = QStringLiteral("03012345%1").arg(++nr, 2, 10, QChar(u'0'));
        const int gestopptVorher = bus.anzahl(QStringLiteral("nicht eingetippt"));
        ASSERT_TRUE(anrufSenden(port, n)) << f.was;
        if (f.waehrend)
            f.waehrend();
        EXPECT_TRUE(bus.warteAuf(QStringLiteral("Anruf %1 nicht eingetippt").arg(n)))
            << f.was << ": no notification of the stopped call\n"
            << bus.alles().toStdString();
        EXPECT_EQ(bus.anzahl(QStringLiteral("nicht eingetippt")), gestopptVorher + 1) << f.was;
        EXPECT_EQ(bote.text().toStdString(), "") << f.was;
        EXPECT_EQ(rufer.text().toStdString(), "") << f.was;
        if (f.danach)
            f.danach();
        getipptInBote(std::string("after ") + f.was);
    }
    EXPECT_TRUE(fernwerk.laeuft()) << fernwerk.fehlerAusgabe().toStdString();
    x.schliessenAnfordern(hauptfenster);
    EXPECT_EQ(fernwerk.warteAufEnde(), std::optional<int>(0))
        << fernwerk.fehlerAusgabe().toStdString();
}
