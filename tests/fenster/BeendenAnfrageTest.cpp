#include "SpeicherFixture.h"

#include "app/EinzigeKopie.h"
#include "storage/TabellenDatei.h"

#include <QLocalSocket>
#include <QSpinBox>
#include <QTimer>

using namespace fernwerk;

namespace {

using BeendenFixture = SpeicherFixture;

} // namespace

// An installer asks the running copy to close over its channel: the copy saves as on a close
// by the user, and ends. The lines it answered before leave it running.
TEST_F(BeendenFixture, ABeendenRequestSavesAndEndsTheProgram) {
    ASSERT_TRUE(form->starten());
    form->show();
    EinzigeKopie kopie(*form);
    ASSERT_TRUE(kopie.belegen());
    schritte(1, {{"Click", "12", "34"}});
    form->EditSpin_WarteZeit1->setValue(42);

    // A request and its answer while the copy runs: it stays and saves nothing.
    QLocalSocket frage;
    frage.connectToServer(EinzigeKopie::serverName(ordner));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frage.state() == QLocalSocket::ConnectedState; }));
    frage.write(EinzigeKopie::PortAnfrage + "\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return frage.canReadLine(); }, 5000));
    EXPECT_EQ(frage.readLine(), "port aus\n");
    EXPECT_FALSE(lesen("Einstellungen.ini").contains("EditSpin_WarteZeit1=42"));

    QLocalSocket beenden;
    beenden.connectToServer(EinzigeKopie::serverName(ordner));
    ASSERT_TRUE(QTest::qWaitFor([&] { return beenden.state() == QLocalSocket::ConnectedState; }));
    beenden.write(EinzigeKopie::BeendenAnfrage + "\n");
    beenden.flush();
    QTimer notbremse;
    notbremse.callOnTimeout([] { QCoreApplication::exit(1); });
    notbremse.start(10000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(lesen("Einstellungen.ini").contains("EditSpin_WarteZeit1=42"));
    Tabelle gespeichert("t", {"a", "b", "c"}, {"a", "b", "c"});
    LoadFromFile(gespeichert, ordner + "TabelleWA1.txt");
    ASSERT_EQ(gespeichert.anzahlZeilen(), 1);
    EXPECT_EQ(ZelleText(gespeichert.zeile(0), gespeichert.spalte(1)), "12");
}
