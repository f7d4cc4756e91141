// A second start against the storage folder of a running copy, and the lock a killed copy leaves.
#include "FernwerkProzess.h"
#include "Speicherordner.h"
#include "XFenster.h"
#include "support/TargetApp.h"
#include "support/XTestClient.h"

#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <optional>

using namespace e2e;

namespace {

// Whether a lies above b in the window manager's stacking order.
bool darueber(XFenster& x, unsigned long a, unsigned long b) {
    const auto stapel = x.stapel();
    const auto pa = std::find(stapel.begin(), stapel.end(), a);
    const auto pb = std::find(stapel.begin(), stapel.end(), b);
    return pa != stapel.end() && pb != stapel.end() && pa > pb;
}

} // namespace

TEST(ZweiteKopie, ASecondStartSaysSoRaisesTheRunningCopyTouchesNoFileAndFails) {
    Speicherordner speicher;
    ASSERT_TRUE(speicher.gueltig());
    speicher.schreibeEinstellungen(vollstaendigeEinstellungen());
    speicher.schreibeSchritte(1, {{"Paste", std::nullopt, std::nullopt}});
    speicher.schreibeSperrliste({"0301111111"});
    XFenster x;
    XTestClient tasten;

    FernwerkProzess erste(speicher.datenOrdner());
    ASSERT_EQ(erste.starten().toStdString(), "");
    const unsigned long fenster = erste.warteAufHauptfenster(x);
    ASSERT_NE(fenster, 0u) << erste.fehlerAusgabe().toStdString();
    // Another application comes to the front, over the running copy.
    TargetApp andere;
    ASSERT_EQ(andere.start(tasten).toStdString(), "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return darueber(x, andere.window(), fenster); }, 10000));
    const auto vorher = speicher.dateien();
    ASSERT_TRUE(vorher.contains("Fernwerk.lock"));

    FernwerkProzess zweite(speicher.datenOrdner());
    ASSERT_EQ(zweite.starten().toStdString(), "");
    const unsigned long box = zweite.warteAufFenster(x, [](unsigned long) { return true; });
    ASSERT_NE(box, 0u) << zweite.fehlerAusgabe().toStdString();
    EXPECT_EQ(x.titel(box).toStdString(), "Fernwerk");
    EXPECT_TRUE(QTest::qWaitFor([&] { return darueber(x, fenster, andere.window()); }, 10000))
        << "the running copy's window stays behind the other application";
    EXPECT_EQ(x.fensterVon(zweite.pid()), std::vector<unsigned long>{box})
        << "the second copy shows nothing but its message";

    ASSERT_TRUE(QTest::qWaitFor([&] { return tasten.activeWindow() == box; }, 10000));
    tasten.chord({"Return"});
    EXPECT_EQ(zweite.warteAufEnde(), std::optional<int>(2));
    const QString fehler = zweite.fehlerAusgabe();
    EXPECT_TRUE(fehler.contains("fernwerk: Fernwerk läuft bereits (Speicherordner " +
                                speicher.pfad() + ")."))
        << fehler.toStdString();
    EXPECT_EQ(speicher.dateien(), vorher);

    EXPECT_TRUE(erste.laeuft());
    x.schliessenAnfordern(fenster);
    EXPECT_EQ(erste.warteAufEnde(), std::optional<int>(0)) << erste.fehlerAusgabe().toStdString();
    EXPECT_FALSE(QFileInfo::exists(speicher.pfad("Fernwerk.lock")))
        << "the lock goes with the copy";
}

TEST(ZweiteKopie, TheLockOfAKilledCopyDoesNotBlockTheNextStart) {
    Speicherordner speicher;
    ASSERT_TRUE(speicher.gueltig());
    XFenster x;
    {
        FernwerkProzess getoetet(speicher.datenOrdner());
        ASSERT_EQ(getoetet.starten().toStdString(), "");
        ASSERT_NE(getoetet.warteAufHauptfenster(x), 0u) << getoetet.fehlerAusgabe().toStdString();
        getoetet.signal(SIGKILL);
        ASSERT_EQ(getoetet.warteAufSignalEnde(), std::optional<int>(SIGKILL));
    }
    ASSERT_TRUE(QFileInfo::exists(speicher.pfad("Fernwerk.lock")));

    FernwerkProzess naechste(speicher.datenOrdner());
    ASSERT_EQ(naechste.starten().toStdString(), "");
    const unsigned long fenster = naechste.warteAufHauptfenster(x);
    ASSERT_NE(fenster, 0u) << naechste.fehlerAusgabe().toStdString();
    EXPECT_EQ(x.titel(fenster).toStdString(), "Fernwerk V2.0.7");
    x.schliessenAnfordern(fenster);
    EXPECT_EQ(naechste.warteAufEnde(), std::optional<int>(0))
        << naechste.fehlerAusgabe().toStdString();
}
