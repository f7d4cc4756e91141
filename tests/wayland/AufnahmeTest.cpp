// Recording a click point on GNOME Wayland through the real program: started by its "Click"
// button, ended by a click into the other application or by Alt+1 where the pointer rests. The
// slot's row and the point's record in the storage folder are those an X11 desktop gives: the
// point, and the application, kind, title and offset of the window under it.
#include "WaylandHilfen.h"
#include "e2e/XFenster.h"
#include "storage/KlickAnwendungen.h"
#include "support/Speicherordner.h"

#include <QFile>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

using namespace e2e;
using namespace wayland;

namespace {

enum class Ende { Klick, AltEins };

struct Fall {
    int slot;
    Ende ende;
    const char* layout;
    QPoint versatz; // the point inside the target's window
};

QByteArray datei(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

} // namespace

TEST(Aufnahme, AClickOrAltOneEndsTheRecordingWithTheRowAndRecordOfAnX11Desktop) {
    WaylandTargetApp bote(WaylandTargetApp::Kind::Gtk);
    ASSERT_EQ(bote.start("de.fernwerk.Bote", "Bote").toStdString(), "");
    GnomeEingabe eingabe;
    ASSERT_EQ(eingabe.error().toStdString(), "");
    const auto b = kacheln(bote, Haelfte::Links, eingabe);
    ASSERT_TRUE(b) << fensterListe();
    GnomeFenster fenster;
    BusMithoerer bus;
    ASSERT_TRUE(bus.laeuft());

    Speicherordner speicher;
    ASSERT_TRUE(speicher.gueltig());
    speicher.schreibeEinstellungen({
        {"Checkboxen", "Check_Automatik", "0"},
        {"Hauptfenster", "Top", "300"},
        {"Hauptfenster", "Left", "0"},
    });
    FernwerkProzess fernwerk(speicher.datenOrdner());
    aufWayland(fernwerk);
    ASSERT_EQ(fernwerk.starten().toStdString(), "");
    XFenster x;
    const unsigned long hauptfenster = fernwerk.warteAufHauptfenster(x);
    ASSERT_NE(hauptfenster, 0u) << fernwerk.fehlerAusgabe().toStdString();
    const auto eigenes = fenster.warteAufFensterVon(fernwerk.pid());
    ASSERT_TRUE(eigenes);

    // Alt+1 also on fr, where the key of the "1" types "&".
    const Fall faelle[] = {{1, Ende::Klick, "us", {200, 100}},
                           {2, Ende::AltEins, "us", {310, 170}},
                           {3, Ende::AltEins, "fr", {120, 220}}};
    for (const Fall& f : faelle) {
        const std::string was =
            "slot " + std::to_string(f.slot) +
            (f.ende == Ende::Klick ? ", ended by a click" : ", ended by Alt+1") + " on " + f.layout;
        const QPoint punkt = QPoint(b->x, b->y) + f.versatz;
        ASSERT_EQ(belegungWechseln(f.layout, bote, eingabe).toStdString(), "") << was;
        // The target covers the program's window once it was clicked.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                fenster.aktivieren(eigenes->id);
                return fenster.fokus().value_or(GnomeFenster::Fenster{}).pid == fernwerk.pid();
            },
            10000))
            << was;
        QThread::msleep(300);
        const int griffe = bus.anzahl(QStringLiteral("member=GrabStopKey"));
        const auto knopf = bildschirmPunkt(hauptfenster, clickKnopf(f.slot));
        ASSERT_TRUE(knopf) << was;
        eingabe.klick(knopf->x(), knopf->y());
        // The recording holds the stop key while it runs.
        ASSERT_TRUE(bus.warteAuf(QStringLiteral("member=GrabStopKey"), griffe + 1))
            << was << ": the recording did not start\n"
            << bus.alles().toStdString();
        eingabe.zeigerAuf(punkt.x() - 40, punkt.y() + 30);
        QThread::msleep(300);
        eingabe.zeigerAuf(punkt.x(), punkt.y());
        QThread::msleep(500);                                     // the row follows the pointer
        (void)bote.next([](const QString&) { return false; }, 0); // reports so far taken
        if (f.ende == Ende::Klick)
            eingabe.klick(punkt.x(), punkt.y());
        else
            eingabe.altEins();
        EXPECT_TRUE(bus.warteAuf(QStringLiteral("member=GrabStopKey"), griffe + 2))
            << was << ": the stop key was not given back\n"
            << bus.alles().toStdString();
        const auto gedrueckt =
            bote.next([](const QString& l) { return l.startsWith(u"release "); }, 2000);
        if (f.ende == Ende::Klick)
            EXPECT_EQ(
                gedrueckt.value_or("(none)").toStdString(),
                QStringLiteral("release %1 %2").arg(f.versatz.x()).arg(f.versatz.y()).toStdString())
                << was << ": the click goes on into the other application";
        else
            EXPECT_FALSE(gedrueckt) << was << ": the pointer only rested there";
    }

    // What the program keeps is in the storage folder once it has been closed.
    x.schliessenAnfordern(hauptfenster);
    ASSERT_EQ(fernwerk.warteAufEnde(), std::optional<int>(0))
        << fernwerk.fehlerAusgabe().toStdString();
    Speicherordner erwartet;
    ASSERT_TRUE(erwartet.gueltig());
    const auto anwendungen = fernwerk::KlickAnwendungenLaden(speicher.pfad("KlickAnwendungen.txt"));
    EXPECT_EQ(anwendungen.beschaedigt, 0);
    for (const Fall& f : faelle) {
        const std::string was = "slot " + std::to_string(f.slot);
        const QPoint punkt = QPoint(b->x, b->y) + f.versatz;
        erwartet.schreibeSchritte(
            f.slot, {{"Click", QString::number(punkt.x()), QString::number(punkt.y())}});
        const QString tabelle = QStringLiteral("TabelleWA%1.txt").arg(f.slot);
        EXPECT_EQ(datei(speicher.pfad(tabelle)).toStdString(),
                  datei(erwartet.pfad(tabelle)).toStdString())
            << was;
        const auto eintrag = anwendungen.anwendungen.find({f.slot, punkt.x(), punkt.y()});
        ASSERT_NE(eintrag, anwendungen.anwendungen.end())
            << was << ": no record\n"
            << datei(speicher.pfad("KlickAnwendungen.txt")).toStdString();
        const fernwerk::KlickAnwendung& a = eintrag->second;
        EXPECT_EQ(a.anwendung.toStdString(), "de.fernwerk.Bote") << was;
        EXPECT_EQ(a.klasse.toStdString(), "") << was;
        EXPECT_EQ(a.art, std::optional(fernwerk::FensterArt::Normal)) << was;
        EXPECT_EQ(a.titel.toStdString(), "Bote") << was;
        // From the window's top left corner, as the extension gives its frame.
        ASSERT_TRUE(a.versatz) << was;
        EXPECT_EQ(std::make_pair(a.versatz->x, a.versatz->y),
                  std::make_pair(f.versatz.x(), f.versatz.y()))
            << was;
    }
}
