// Closing the real program through the window manager and starting it again: what reaches the
// storage folder, and what survives a startup that stopped early.
#include "E2eHilfen.h"
#include "FernwerkProzess.h"
#include "XFenster.h"
#include "support/Speicherordner.h"
#include "support/XTestClient.h"

#include <QFile>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <optional>

using namespace e2e;

namespace {

// Steps and a block list in every table file that has rows, the rest empty.
void schreibeTabellen(const Speicherordner& speicher) {
    speicher.schreibeSperrliste({"0301111111", "+49402222"});
    for (int slot = 1; slot <= 6; ++slot)
        speicher.schreibeSchritte(slot, {});
    speicher.schreibeSchritte(1, {{"Click", "640", "512"},
                                  {"Warten", "300", std::nullopt},
                                  {"Paste", std::nullopt, std::nullopt}});
    speicher.schreibeSchritte(3, {{"Paste", std::nullopt, std::nullopt}, {"Click", "-5", "7"}});
    // With the applications of the click points, as a folder the program has saved holds them.
    QFile anwendungen(speicher.pfad("KlickAnwendungen.txt"));
    ASSERT_TRUE(anwendungen.open(QIODevice::WriteOnly));
    anwendungen.write("Fernwerk Klick-Anwendungen 3\n"
                      "1\t640\t512\tWhatsApp\t\tnormal\tWhatsApp\t40\t12\n"
                      "3\t-5\t7\tWhatsApp\t\tdialog\t(2) WhatsApp\t\t\n");
}

QMap<QString, QByteArray> tabellen(const Speicherordner& speicher) {
    QMap<QString, QByteArray> t = speicher.dateien();
    t.remove("Einstellungen.ini");
    return t;
}

std::string unterschiede(const QMap<QString, QByteArray>& vorher,
                         const QMap<QString, QByteArray>& nachher) {
    std::string text;
    for (const QString& name : QStringList(vorher.keys()) + nachher.keys())
        if (vorher.value(name) != nachher.value(name))
            text += name.toStdString() + " before:\n" + vorher.value(name).toStdString() +
                    "\nafter:\n" + nachher.value(name).toStdString() + "\n";
    return text;
}

void erwarteEinstellungen(const Speicherordner& speicher, const IniEintraege& erwartet) {
    const QMap<QString, QString> gespeichert = speicher.einstellungen();
    for (const IniEintrag& e : erwartet) {
        const QString key = e.abschnitt + u'/' + e.schluessel;
        EXPECT_EQ(gespeichert.value(key, "(missing)").toStdString(), e.wert.toStdString())
            << key.toStdString();
    }
}

} // namespace

TEST(Speichern, CloseRequestSavesTheStateAtThatMomentAndARestartRestoresIt) {
    Speicherordner speicher;
    ASSERT_TRUE(speicher.gueltig());
    IniEintraege einstellungen = vollstaendigeEinstellungen(); // 200, 150, height 500
    speicher.schreibeEinstellungen(einstellungen);
    schreibeTabellen(speicher);
    const auto tabellenVorher = tabellen(speicher);
    XFenster x;

    {
        FernwerkProzess fernwerk(speicher.datenOrdner());
        ASSERT_EQ(fernwerk.starten().toStdString(), "");
        const unsigned long fenster = fernwerk.warteAufHauptfenster(x);
        ASSERT_NE(fenster, 0u) << fernwerk.fehlerAusgabe().toStdString();
        const XFenster::Rahmen r = rahmenBei(x, fenster, 200, 150);
        EXPECT_EQ(std::make_pair(r.x, r.y), std::make_pair(200, 150))
            << ::testing::PrintToString(r);
        EXPECT_EQ(r.hoehe, 500);

        // The user drags the window elsewhere before closing it.
        x.verschiebenAnfordern(fenster, 320, 240);
        const XFenster::Rahmen verschoben = rahmenBei(x, fenster, 320, 240);
        ASSERT_EQ(std::make_pair(verschoben.x, verschoben.y), std::make_pair(320, 240))
            << "the window manager did not move the window";
        x.schliessenAnfordern(fenster);
        EXPECT_EQ(fernwerk.warteAufEnde(), std::optional<int>(0))
            << fernwerk.fehlerAusgabe().toStdString();
    }
    setze(einstellungen, "Hauptfenster", "Top", "240");
    setze(einstellungen, "Hauptfenster", "Left", "320");
    erwarteEinstellungen(speicher, einstellungen);
    EXPECT_EQ(tabellen(speicher), tabellenVorher)
        << unterschiede(tabellenVorher, tabellen(speicher));

    FernwerkProzess wieder(speicher.datenOrdner());
    ASSERT_EQ(wieder.starten().toStdString(), "");
    const unsigned long fenster = wieder.warteAufHauptfenster(x);
    ASSERT_NE(fenster, 0u) << wieder.fehlerAusgabe().toStdString();
    const XFenster::Rahmen r = rahmenBei(x, fenster, 320, 240);
    EXPECT_EQ(std::make_pair(r.x, r.y), std::make_pair(320, 240)) << ::testing::PrintToString(r);
    EXPECT_EQ(r.hoehe, 500);
    EXPECT_EQ(x.titel(fenster).toStdString(), "Fernwerk V2.0.7");
    x.schliessenAnfordern(fenster);
    EXPECT_EQ(wieder.warteAufEnde(), std::optional<int>(0)) << wieder.fehlerAusgabe().toStdString();
    erwarteEinstellungen(speicher, einstellungen);
    EXPECT_EQ(tabellen(speicher), tabellenVorher)
        << unterschiede(tabellenVorher, tabellen(speicher));
}

// A port that cannot be opened does not stop the start: the window comes up with everything
// restored, then one box shows the error; "Port Aktiv" is stored unticked, nothing else changes.
TEST(Speichern, PortHeldByAnotherSocketShowsTheErrorOnceTheWindowIsUpAndChangesOnlyPortAktiv) {
    QUdpSocket belegt;
    ASSERT_TRUE(belegt.bind(QHostAddress::AnyIPv4, 0, QUdpSocket::DontShareAddress));
    Speicherordner speicher;
    ASSERT_TRUE(speicher.gueltig());
    IniEintraege einstellungen = vollstaendigeEinstellungen();
    setze(einstellungen, "Checkboxen", "Check_PortAktiv", "1");
    setze(einstellungen, "Editfelder", "cxSpinEdit1", QString::number(belegt.localPort()));
    speicher.schreibeEinstellungen(einstellungen);
    schreibeTabellen(speicher);
    const auto tabellenVorher = tabellen(speicher);
    auto werteVorher = speicher.einstellungen();
    XFenster x;
    XTestClient tasten;

    FernwerkProzess fernwerk(speicher.datenOrdner());
    ASSERT_EQ(fernwerk.starten().toStdString(), "");
    const unsigned long box =
        fernwerk.warteAufFenster(x, [&](unsigned long w) { return x.gehoertZu(w) != 0; });
    ASSERT_NE(box, 0u) << fernwerk.fehlerAusgabe().toStdString();
    // The box's text ("Could not bind socket. ...") cannot be read from outside the program:
    // Qt exposes it neither as a window property nor through a copy key on X11. The window
    // tests read it, and the log line.
    EXPECT_EQ(x.titel(box).toStdString(), "Fernwerk");
    const unsigned long fenster = x.gehoertZu(box);
    EXPECT_TRUE(x.sichtbar(fenster)) << "the window is up before the box";
    EXPECT_EQ(x.titel(fenster).toStdString(), "Fernwerk V2.0.7") << "the start went on";

    ASSERT_TRUE(QTest::qWaitFor([&] { return tasten.activeWindow() == box; }, 10000));
    tasten.chord({"Return"});
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return x.fensterVon(fernwerk.pid()) == std::vector<unsigned long>{fenster}; }, 10000))
        << "one box, and it has gone";

    x.schliessenAnfordern(fenster);
    EXPECT_EQ(fernwerk.warteAufEnde(), std::optional<int>(0))
        << fernwerk.fehlerAusgabe().toStdString();
    EXPECT_EQ(tabellen(speicher), tabellenVorher)
        << unterschiede(tabellenVorher, tabellen(speicher));
    werteVorher["Checkboxen/Check_PortAktiv"] = "0";
    EXPECT_EQ(speicher.einstellungen(), werteVorher);
}
