// A port that cannot be opened: the message names the cause (held by another socket, or below
// 1024 without root's right), by hand and at startup; at startup the start goes on.
#include "SpeicherFixture.h"

#include "Version.h"
#include "intake/UdpEmpfaenger.h"
#include "storage/TabellenDatei.h"
#include "support/FreierPort.h"
#include "support/NoLowPorts.h"

#include <QPushButton>
#include <QSpinBox>
#include <QUdpSocket>

#include <memory>

using namespace fernwerk;

namespace {

// Each message says what to do about it.
QString belegt(quint16 port) {
    return QStringLiteral("Could not bind socket. Address and port are already in use. Port %1 "
                          "ist belegt: bitte einen anderen Port wählen oder das Programm beenden, "
                          "das ihn benutzt.")
        .arg(port);
}
QString keinRecht(quint16) {
    return QStringLiteral(
        "Port 100 kann nicht geöffnet werden: keine Berechtigung. Ports unter 1024 darf nur root "
        "öffnen; bitte einen Port über 1023 wählen.");
}

// What keeps the port closed while the object lives.
struct Hindernis {
    virtual ~Hindernis() = default;
    virtual quint16 port() const = 0;
};

struct AndererSocket : Hindernis {
    QUdpSocket halter;
    AndererSocket() { halter.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress); }
    quint16 port() const override { return halter.localPort(); }
};

struct OhneRootRecht : Hindernis {
    NoLowPorts normalerBenutzer;
    quint16 port() const override { return 100; }
};

struct Fall {
    const char* name;
    std::unique_ptr<Hindernis> (*hindernis)();
    QString (*meldung)(quint16 port);
};

const Fall Faelle[] = {
    {"HeldByAnotherSocket", [] { return std::unique_ptr<Hindernis>(new AndererSocket); }, belegt},
    {"Below1024AsANormalUser", [] { return std::unique_ptr<Hindernis>(new OhneRootRecht); },
     keinRecht},
};

struct PortFehler : SpeicherFixture, ::testing::WithParamInterface<Fall> {
    std::unique_ptr<Hindernis> hindernis;

    void SetUp() override {
        SpeicherFixture::SetUp();
        hindernis = GetParam().hindernis();
        if (auto* o = dynamic_cast<OhneRootRecht*>(hindernis.get());
            o && !o->normalerBenutzer.refuses(100))
            GTEST_SKIP() << "this system lets every user open port 100";
        ASSERT_NE(hindernis->port(), 0);
    }
    void TearDown() override {
        SpeicherFixture::TearDown();
        hindernis.reset();
    }
    QString meldung() const { return GetParam().meldung(hindernis->port()); }
    void portKlicken() {
        QTest::mouseClick(form->Check_PortAktiv, Qt::LeftButton, {},
                          kaestchen(form->Check_PortAktiv));
    }
    void tabelle(const QString& name, const QStringList& befehle) {
        Tabelle t("t", {"a", "b", "c"}, {"a", "b", "c"});
        for (const QString& b : befehle)
            ZelleSetzen(t.anhaengen(), t.spalte(0), b);
        QDir().mkpath(ordner);
        SaveToFile(t, ordner + name);
    }
};

std::string fallName(const ::testing::TestParamInfo<Fall>& info) {
    return info.param.name;
}

} // namespace

// By hand the log keeps the reason as the start does, and the box says what to do; unticking and
// ticking again with a free port then works as usual.
TEST_P(PortFehler, TickingByHandNamesTheCauseInBoxAndLogAndLeavesTheBoxTickedAndRed) {
    form->show();
    form->cxSpinEdit1->setValue(hindernis->port());
    portKlicken();
    EXPECT_EQ(fehler, QStringList{meldung()});
    EXPECT_TRUE(form->Check_PortAktiv->isChecked());
    EXPECT_EQ(form->Check_PortAktiv->statusFarbe(), TForm1::Rot);
    EXPECT_FALSE(form->IdUDPServer1->aktiv());
    EXPECT_EQ(logZeilen(), QStringList{"UDP nicht aktiv: " + meldung()});

    portKlicken();
    const quint16 frei = freierPort();
    form->cxSpinEdit1->setValue(frei);
    portKlicken();
    EXPECT_TRUE(form->IdUDPServer1->aktiv());
    EXPECT_EQ(logZeilen(), (QStringList{"UDP nicht aktiv: " + meldung(), "UDP deaktiviert",
                                        "UDP Aktiv Port: " + QString::number(frei)}));
    EXPECT_EQ(form->Check_PortAktiv->statusFarbe(), TForm1::Gruen);
    EXPECT_EQ(fehler.size(), 1);
}

// The start goes on: the tables are loaded and can be edited, the controls after "Port Aktiv"
// are restored, the box is left unticked and red, the log says why and, once the window is
// up, one box says the same.
TEST_P(PortFehler, AtStartupTheErrorGoesToTheLogAndOneBoxAndTheTablesStayUsable) {
    schreiben(
        "Einstellungen.ini",
        "[Checkboxen]\nCheck_PortAktiv=1\nCheck_VorneAnstellen=1\n[Editfelder]\ncxSpinEdit1=" +
            QByteArray::number(hindernis->port()) + "\n");
    tabelle("TabelleWA1.txt", {"Warten", "Paste"});
    tabelle("TabelleWA6.txt", {"Warten"});

    EXPECT_TRUE(form->starten());
    EXPECT_EQ(logZeilen(), QStringList{"UDP nicht aktiv: " + meldung()});
    EXPECT_TRUE(fehler.isEmpty()) << "the box comes after the window is shown";
    EXPECT_FALSE(form->Check_PortAktiv->isChecked());
    EXPECT_EQ(form->Check_PortAktiv->statusFarbe(), TForm1::Rot);
    EXPECT_FALSE(form->IdUDPServer1->aktiv());
    EXPECT_TRUE(form->Check_VorneAnstellen->isChecked()) << "the restore went on after the port";
    EXPECT_EQ(form->windowTitle(), "Fernwerk V" FERNWERK_VERSION);
    EXPECT_TRUE(lesen("Einstellungen.ini").contains("Check_PortAktiv=0"))
        << "a start does not keep failing at the same port";

    ASSERT_TRUE(zeigen());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fehler.isEmpty(); }, 2000));
    QTest::qWait(50);
    EXPECT_EQ(fehler, QStringList{meldung()}) << "exactly one box";

    EXPECT_EQ(spalte(form->whatsapp[0].tabelle, 0), (QStringList{"Warten", "Paste"}));
    EXPECT_EQ(spalte(form->whatsapp[5].tabelle, 0), QStringList{"Warten"});
    for (const WhatsappSlot& s : form->whatsapp) {
        EXPECT_TRUE(s.ansicht->isEnabled());
        klicken(s.paste);
    }
    EXPECT_EQ(spalte(form->whatsapp[0].tabelle, 0), (QStringList{"Warten", "Paste", "Paste"}));
    EXPECT_EQ(form->whatsapp[3].tabelle->anzahlZeilen(), 1);
    klicken(form->whatsapp[0].ansicht->viewport(), QPoint(20, 5));
    taste(Qt::Key_7);
    taste(Qt::Key_Return);
    EXPECT_EQ(ZelleText(form->whatsapp[0].tabelle->zeile(0), form->whatsapp[0].befehl), "7");

    // Once the port is free, ticking the box starts the listener as usual.
    hindernis.reset();
    const quint16 frei = freierPort();
    form->cxSpinEdit1->setValue(frei);
    portKlicken();
    EXPECT_TRUE(form->IdUDPServer1->aktiv());
    EXPECT_EQ(logZeilen().last(), "UDP Aktiv Port: " + QString::number(frei));
    EXPECT_EQ(fehler.size(), 1);

    bool darf = false;
    form->FormCloseQuery(darf);
    Tabelle wa1("t", {"a", "b", "c"}, {"a", "b", "c"});
    LoadFromFile(wa1, ordner + "TabelleWA1.txt");
    EXPECT_EQ(spalte(&wa1, 0), (QStringList{"7", "Paste", "Paste"})) << "the edits are saved";
}

INSTANTIATE_TEST_SUITE_P(Ursachen, PortFehler, ::testing::ValuesIn(Faelle), fallName);
