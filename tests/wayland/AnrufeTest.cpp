// A working day on GNOME Wayland through the real programs: fifty calls, with idle pauses
// between them, typed in turn into a GTK 4 and a Qt 6 application under the us, de and fr
// layouts. Half the calls come after "Automatik" was switched off and on or after the user ended
// the screen sharing in the top bar, so that their first digit is the first key of a new
// remote-desktop session.
#include "WaylandHilfen.h"
#include "e2e/E2eHilfen.h"
#include "e2e/XFenster.h"
#include "support/Speicherordner.h"

#include <QThread>

#include <gtest/gtest.h>

using namespace e2e;
using namespace wayland;

namespace {

// Every digit in every number, and each digit once first.
QString nummer(int n) {
    const QString ziffern = QStringLiteral("0123456789");
    return ziffern.mid(n % 10) + ziffern.left(n % 10) +
           QStringLiteral("%1").arg(n, 2, 10, QChar(u'0'));
}

// The stop button of the screen-sharing indicator in the top bar, which mutter shows while a
// remote-desktop session runs.
const QPoint FreigabeStoppen(1290, 15);

// In the upper part of the window, above the program's window.
QPoint klickPunkt(const GnomeFenster::Fenster& f) {
    return {f.x + f.breite / 2, f.y + 120};
}

} // namespace

TEST(Anrufe, FiftyCallsReachAGtkAndAQtApplicationWholeUnderUsDeAndFr) {
    WaylandTargetApp ziele[2] = {WaylandTargetApp(WaylandTargetApp::Kind::Gtk),
                                 WaylandTargetApp(WaylandTargetApp::Kind::Qt)};
    ASSERT_EQ(ziele[0].start("de.fernwerk.Bote", "Bote").toStdString(), "");
    ASSERT_EQ(ziele[1].start("de.fernwerk.Rufer", "Rufer").toStdString(), "");
    GnomeFenster fenster;
    // The test's own pointer and keys; the compositor ends its session with the program's.
    std::optional<GnomeEingabe> eingabe;
    eingabe.emplace();
    ASSERT_EQ(eingabe->error().toStdString(), "");
    // Side by side; the program's window takes the lower part of the screen, over both.
    std::optional<GnomeFenster::Fenster> rahmen[2] = {kacheln(ziele[0], Haelfte::Links, *eingabe),
                                                      kacheln(ziele[1], Haelfte::Rechts, *eingabe)};
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(rahmen[i]) << ziele[i].name().toStdString() << "\n" << fensterListe();
    BusMithoerer bus;
    ASSERT_TRUE(bus.laeuft());

    AnrufSpeicherordner speicher;
    ASSERT_TRUE(speicher.gueltig());
    const quint16 port = speicher.port();
    // The window below the click points.
    speicher.schreibeAnrufEinstellungen(300, {{"Checkboxen", "Check_WA1Aktiv", "1"},
                                              {"Checkboxen", "Check_WA2Aktiv", "1"},
                                              {"Editfelder", "EditSpinKeyDownKeyUpDelay", "5"},
                                              {"Editfelder", "EditSpinKey2KeyDelay", "5"}});
    for (int slot = 1; slot <= 2; ++slot) {
        const QPoint p = klickPunkt(*rahmen[slot - 1]);
        speicher.schreibeSchritte(slot, {{"Click", QString::number(p.x()), QString::number(p.y())},
                                         {"Warten", "250", std::nullopt},
                                         {"Paste", std::nullopt, std::nullopt}});
    }

    FernwerkProzess fernwerk(speicher.datenOrdner());
    aufWayland(fernwerk);
    ASSERT_EQ(fernwerk.starten().toStdString(), "");
    XFenster x;
    const unsigned long hauptfenster = fernwerk.warteAufHauptfenster(x);
    ASSERT_NE(hauptfenster, 0u) << fernwerk.fehlerAusgabe().toStdString();
    for (int i = 0; i < 2; ++i) {
        const auto p = klickPunkt(*rahmen[i]);
        const auto oben = fenster.anPunkt(p.x(), p.y());
        ASSERT_TRUE(oben && oben->pid == ziele[i].pid())
            << "something covers " << ziele[i].name().toStdString() << "'s click point\n"
            << fensterListe();
    }
    const auto hauptfensterId = fenster.warteAufFensterVon(fernwerk.pid());
    ASSERT_TRUE(hauptfensterId);
    // The targets cover the program's window once they were clicked: it comes forward first.
    const auto automatikUmschalten = [&] {
        ASSERT_TRUE(fenster.aktivieren(hauptfensterId->id));
        const auto p = bildschirmPunkt(hauptfenster, Automatik);
        ASSERT_TRUE(p);
        eingabe->klick(p->x(), p->y());
    };
    // The user stops the screen sharing in the top bar: mutter ends every remote-desktop session.
    const auto freigabeBeenden = [&] {
        eingabe->klick(FreigabeStoppen.x(), FreigabeStoppen.y());
        QThread::msleep(500);
        eingabe.emplace();
        ASSERT_EQ(eingabe->error().toStdString(), "");
    };

    const char* layouts[] = {"us", "de", "fr"};
    const int anzahl = 50;
    int nr = 0;
    for (int runde = 0; runde < 3; ++runde) {
        // The layout is switched with the program running, as a user does in the top bar.
        ASSERT_EQ(belegungWechseln(layouts[runde], ziele[0], *eingabe).toStdString(), "");
        const int bis = anzahl * (runde + 1) / 3;
        for (; nr < bis; ++nr) {
            const QString n = nummer(nr);
            WaylandTargetApp& ziel = ziele[nr % 2];
            const std::string was = "call " + std::to_string(nr + 1) + " (" + n.toStdString() +
                                    ", " + layouts[runde] + ", " + ziel.name().toStdString() + ")";
            // Automatik off and on for two calls, then two in the session kept open, so that
            // each digit comes first in a new session; the first call of a round after the
            // compositor ended the session.
            const bool vomCompositor = runde > 0 && nr == anzahl * runde / 3;
            const bool neueSitzung = vomCompositor || nr % 4 < 2;
            const int sitzungenVorher = bus.anzahl(QStringLiteral("member=CreateSession"));
            if (vomCompositor) {
                freigabeBeenden();
            } else if (neueSitzung) {
                automatikUmschalten();
                QThread::msleep(300);
                automatikUmschalten();
            }
            // The hands rest, and the program's event loop goes idle, before the call comes.
            QThread::msleep(800);
            ASSERT_TRUE(ziel.clear()) << was;
            ASSERT_TRUE(anrufSenden(port, n)) << was;
            const auto getippt = ziel.textOfLength(n.size());
            EXPECT_EQ(getippt.value_or(QStringLiteral("(nothing)")).toStdString(), n.toStdString())
                << was << "\n"
                << ziel.reports().toStdString();
            EXPECT_EQ(ziel.clipboard().value_or(QStringLiteral("(no answer)")).toStdString(),
                      n.toStdString())
                << was << ": the clipboard as the target reads it";
            // The test's own new session counts too when the compositor ended the sessions.
            if (neueSitzung)
                EXPECT_EQ(bus.anzahl(QStringLiteral("member=CreateSession")),
                          sitzungenVorher + (vomCompositor ? 2 : 1))
                    << was << ": typed in a new remote-desktop session";
            else
                EXPECT_EQ(bus.anzahl(QStringLiteral("member=CreateSession")), sitzungenVorher)
                    << was << ": typed in the session kept open";
        }
    }
    EXPECT_EQ(nr, anzahl);
    // The program in front of both targets, for a look at the desk.
    ASSERT_TRUE(fenster.aktivieren(hauptfensterId->id));
    QThread::msleep(500);
    EXPECT_EQ(bildschirmfoto("anrufe-ende"), "");
    EXPECT_EQ(bus.anzahl(QStringLiteral("nicht eingetippt")), 0) << bus.alles().toStdString();
    EXPECT_TRUE(fernwerk.laeuft()) << fernwerk.fehlerAusgabe().toStdString();
    x.schliessenAnfordern(hauptfenster);
    EXPECT_EQ(fernwerk.warteAufEnde(), std::optional<int>(0))
        << fernwerk.fehlerAusgabe().toStdString();
}
