// The window remembered for each recorded click point (its application, kind and title): taken
// when a recording ends, kept in its own file in the storage folder beside the tables, read back
// at the next start; a missing or damaged file costs one log line and never keeps the program
// from starting or saving; a damaged line costs only its entry. A row whose recording has no
// point yet never reaches the table file.
#include "SpeicherFixture.h"

#include "storage/KlickAnwendungen.h"
#include "storage/TabellenDatei.h"
#include "support/KlickAnwendungDrucken.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

using namespace fernwerk;

namespace {

const FensterInfo WhatsApp{7, "WhatsApp", {}, "WhatsApp", 4711};

struct KlickAnwendungenFixture : SpeicherFixture {
    void SetUp() override {
        SpeicherFixture::SetUp();
        ASSERT_TRUE(zeigen());
        ASSERT_TRUE(form->starten());
        fensterAufDemDesktop();
        desktop.unbedeckt = WhatsApp;
    }
    // A recording in slot n that follows the pointer through the points and stops by hotkey.
    void aufnehmen(int n, std::vector<Punkt> punkte) {
        for (const Punkt& p : punkte)
            desktop.beimPumpen([this, p] { desktop.zeiger = p; });
        desktop.beimPumpen([this] { desktop.stopTasteDruecken(); });
        desktop.zeiger = drauf();
        form->Btn_TabelleWA1ClickClick(form->whatsapp[n - 1].click);
    }
    Punkt drauf() const {
        const QRect f = form->frameGeometry();
        return {f.center().x(), f.center().y()};
    }
    Punkt draussen(int dx = 0) const {
        const QRect f = form->frameGeometry();
        return {f.right() + 40 + dx, f.top() + 10};
    }
    bool speichern() {
        bool CanClose = false;
        form->benutzerAktion([&] { form->FormCloseQuery(CanClose); });
        return CanClose;
    }
    // A column of a slot's table file as saved.
    QStringList gespeichert(int n, int spaltenIndex) {
        Tabelle t("t", {"Befehl", "X", "Y"}, {"Befehl", "X", "Y"});
        LoadFromFile(t, ordner + QStringLiteral("TabelleWA%1.txt").arg(n));
        return spalte(&t, spaltenIndex);
    }
    // A second window started on the same storage folder, as after a restart. It takes over the
    // desktop's hotkey and deactivation handlers: only for the end of a test.
    std::unique_ptr<TForm1> neuStarten() {
        auto zweites = std::make_unique<TForm1>(desktop);
        zweites->fehlerAnzeige = [this](const QString& t) { fehler << t; };
        EXPECT_TRUE(zweites->starten());
        return zweites;
    }
    static QStringList logOhneStempel(const TForm1& f) {
        QStringList zeilen;
        for (const QString& z : f.logText().split(u'\n', Qt::SkipEmptyParts))
            zeilen << z.mid(z.indexOf(QStringLiteral(">: ")) + 3);
        return zeilen;
    }
};

} // namespace

TEST_F(KlickAnwendungenFixture, ARecordedClickKeepsItsApplicationAcrossARestart) {
    const Punkt a = draussen(), b = draussen(25);
    aufnehmen(2, {a});
    // Over the bare desktop there is no application to remember.
    desktop.unbedeckt = {};
    aufnehmen(3, {b});
    desktop.unbedeckt = WhatsApp;
    // Over the window itself no point is taken: the last one outside stays, with its application.
    desktop.fensterStapel.push_back(
        {{8, "Firefox", {}, "Einstellungen", 1, FensterArt::Dialog}, b.x, b.y, 1, 1});
    aufnehmen(4, {b, drauf()});
    EXPECT_EQ(
        form->klickAnwendungen,
        (KlickAnwendungen{
            {{2, a.x, a.y}, {"WhatsApp", {}, FensterArt::Normal, "WhatsApp"}},
            {{4, b.x, b.y}, {"Firefox", {}, FensterArt::Dialog, "Einstellungen", Punkt{0, 0}}}}))
        << "with the place inside the window where the desktop tells it";

    // An entry whose point no slot clicks any more is not kept.
    form->klickAnwendungen[{5, 1, 2}] = {"Alt", {}};
    ASSERT_TRUE(speichern());
    EXPECT_EQ(
        lesen("KlickAnwendungen.txt"),
        QStringLiteral("Fernwerk Klick-Anwendungen 3\n2\t%1\t%2\tWhatsApp\t\tnormal\tWhatsApp\t\t\n"
                       "4\t%3\t%4\tFirefox\t\tdialog\tEinstellungen\t0\t0\n")
            .arg(a.x)
            .arg(a.y)
            .arg(b.x)
            .arg(b.y)
            .toUtf8());
    const auto zweites = neuStarten();
    EXPECT_EQ(zweites->klickAnwendungen, form->klickAnwendungen);
    EXPECT_FALSE(zweites->logText().contains("KlickAnwendungen"))
        << zweites->logText().toStdString();
}

// The file is written next to the tables and only when there is something in it or the user was
// told that it is missing, which is said once, with what to do. A file that cannot be read or
// written costs one log line, and the program starts and saves as usual.
TEST_F(KlickAnwendungenFixture, AMissingOrUnwritableFileCostsOneLogLineOnce) {
    ASSERT_TRUE(speichern());
    EXPECT_EQ(lesen("KlickAnwendungen.txt"), "<missing>") << "nothing to keep, no file";
    EXPECT_FALSE(neuStarten()->logText().contains("KlickAnwendungen"))
        << "no recorded click, nothing missing";

    schritte(1, {{"Click", "10", "20"}});
    ASSERT_TRUE(speichern());
    QFile::remove(ordner + "KlickAnwendungen.txt");
    EXPECT_EQ(logOhneStempel(*neuStarten()).filter("KlickAnwendungen"),
              QStringList{"KlickAnwendungen.txt fehlt; aufgenommene Klickpunkte werden ohne "
                          "Prüfung der Anwendung geklickt. Damit die Anwendung geprüft wird, die "
                          "Klickpunkte mit „Click“ neu aufnehmen."});
    EXPECT_EQ(logOhneStempel(*neuStarten()).filter("KlickAnwendungen"), QStringList{})
        << "told once, not at every start";

    schreiben("KlickAnwendungen.txt", "\x89PNG\r\n\x1a\n");
    const auto fremd = neuStarten();
    EXPECT_EQ(logOhneStempel(*fremd).filter("KlickAnwendungen"),
              QStringList{"KlickAnwendungen.txt nicht lesbar (die erste Zeile nennt das Format "
                          "nicht); aufgenommene Klickpunkte werden ohne Prüfung der Anwendung "
                          "geklickt"});
    EXPECT_TRUE(fremd->klickAnwendungen.empty());
    EXPECT_EQ(ZelleText(fremd->whatsapp[0].tabelle->zeile(0), fremd->whatsapp[0].x), "10")
        << "the tables load";

    // A folder where the file should be: the save still writes the tables and may close.
    QFile::remove(ordner + "KlickAnwendungen.txt");
    QDir(ordner).mkdir("KlickAnwendungen.txt");
    form->klickAnwendungen[{1, 10, 20}] = {"WhatsApp", {}};
    schritte(1, {{"Paste", nullptr, nullptr}});
    ASSERT_TRUE(speichern());
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join('\n').toStdString();
    EXPECT_EQ(logZeilen().filter("KlickAnwendungen").size(), 1);
    EXPECT_TRUE(logZeilen().last().startsWith("KlickAnwendungen.txt nicht gespeichert: "))
        << logZeilen().last().toStdString();
    EXPECT_EQ(gespeichert(1, 0), (QStringList{"Click", "Paste"}));
}

// A damaged line costs only its entry: the others are used, the start's save writes them back
// without it, and one line says how many were skipped. The file is one as released versions wrote
// it, without kinds and titles; it is saved back in the new format, its entries still without.
TEST_F(KlickAnwendungenFixture, ADamagedLineCostsOnlyItsEntryAndTheRestIsSavedBack) {
    schritte(1, {{"Click", "10", "20"}, {"Click", "30", "40"}});
    ASSERT_TRUE(speichern());
    const QByteArray kopf = "Fernwerk Klick-Anwendungen 1\n";
    const QByteArray zehn = "1\t10\t20\tWhatsApp\t\n", dreissig = "1\t30\t40\tSignal\t\n";
    const struct {
        const char* was;
        QByteArray inhalt;
        const char* zeile;
    } faelle[] = {
        {"a bad slot between", kopf + zehn + "7\t1\t2\tX\t\n" + dreissig,
         "KlickAnwendungen.txt: 1 beschädigte Zeile übersprungen; die übrigen Einträge gelten "
         "weiter"},
        {"two, and the last cut short", kopf + zehn + "\x01\x02\n" + dreissig + "1\t50\t6",
         "KlickAnwendungen.txt: 2 beschädigte Zeilen übersprungen; die übrigen Einträge gelten "
         "weiter"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        schreiben("KlickAnwendungen.txt", f.inhalt);
        const auto zweites = neuStarten();
        EXPECT_EQ(logOhneStempel(*zweites).filter("KlickAnwendungen"), QStringList{f.zeile});
        EXPECT_EQ(zweites->klickAnwendungen, (KlickAnwendungen{{{1, 10, 20}, {"WhatsApp", {}}},
                                                               {{1, 30, 40}, {"Signal", {}}}}));
        EXPECT_EQ(lesen("KlickAnwendungen.txt"), "Fernwerk Klick-Anwendungen 3\n"
                                                 "1\t10\t20\tWhatsApp\t\t\t\t\t\n"
                                                 "1\t30\t40\tSignal\t\t\t\t\t\n")
            << "saved back";
        EXPECT_EQ(logOhneStempel(*neuStarten()).filter("KlickAnwendungen"), QStringList{})
            << "the next start finds nothing to skip";
    }
}

// A file over the size bound is not read but moved aside, where the next save cannot overwrite
// it; the start goes on without its entries, and saves write a new file as usual.
TEST_F(KlickAnwendungenFixture, AFileOverTheSizeBoundIsSetAsideUnread) {
    schritte(1, {{"Click", "10", "20"}});
    ASSERT_TRUE(speichern());
    const QByteArray anfang = "Fernwerk Klick-Anwendungen 1\n1\t10\t20\tWhatsApp\t\n";
    const qint64 groesse = qint64(300) * 1024 * 1024;
    {
        QFile f(ordner + "KlickAnwendungen.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(anfang);
        ASSERT_TRUE(f.resize(groesse)); // sparse: nothing more is written
    }
    const auto zweites = neuStarten();
    EXPECT_EQ(logOhneStempel(*zweites).filter("KlickAnwendungen"),
              QStringList{"KlickAnwendungen.txt nicht gelesen (größer als 1024 KiB), "
                          "beiseitegelegt als KlickAnwendungen.txt.zu-gross; aufgenommene "
                          "Klickpunkte werden ohne Prüfung der Anwendung geklickt"});
    EXPECT_TRUE(zweites->klickAnwendungen.empty());
    EXPECT_EQ(QFileInfo(ordner + "KlickAnwendungen.txt.zu-gross").size(), groesse);
    EXPECT_EQ(lesen("KlickAnwendungen.txt"), "<missing>");
    EXPECT_EQ(ZelleText(zweites->whatsapp[0].tabelle->zeile(0), zweites->whatsapp[0].x), "10");

    zweites->klickAnwendungen[{1, 10, 20}] = {"WhatsApp", {}};
    bool darf = false;
    zweites->FormCloseQuery(darf);
    EXPECT_TRUE(darf);
    EXPECT_EQ(lesen("KlickAnwendungen.txt"),
              "Fernwerk Klick-Anwendungen 3\n1\t10\t20\tWhatsApp\t\t\t\t\t\n");
    EXPECT_EQ(QFileInfo(ordner + "KlickAnwendungen.txt.zu-gross").size(), groesse);
}

// A close request while a recording has no point yet saves the tables without its row; once the
// pointer has been outside the window, the row is saved with that point.
TEST_F(KlickAnwendungenFixture, ARecordingWithoutAPointIsNotSaved) {
    schritte(1, {{"Paste", nullptr, nullptr}});
    ASSERT_TRUE(speichern());
    const QByteArray ohne = lesen("TabelleWA1.txt");
    const Punkt p = draussen();
    desktop.beimPumpen([&] {
        EXPECT_TRUE(speichern());
        EXPECT_EQ(lesen("TabelleWA1.txt"), ohne) << "the row without a point is not saved";
        EXPECT_EQ(gespeichert(1, 0), QStringList{"Paste"});
        EXPECT_EQ(form->whatsapp[0].tabelle->anzahlZeilen(), 2) << "but it is on screen";
        desktop.zeiger = p;
    });
    desktop.beimPumpen([&] {
        EXPECT_TRUE(speichern());
        EXPECT_EQ(gespeichert(1, 1), (QStringList{"<unset>", QString::number(p.x)}));
        desktop.zeiger = drauf();
    });
    desktop.beimPumpen([&] { desktop.stopTasteDruecken(); });
    desktop.zeiger = drauf();
    form->Btn_TabelleWA1ClickClick(form->whatsapp[0].click);
    EXPECT_EQ(spalte(form->whatsapp[0].tabelle, 1), (QStringList{"<unset>", QString::number(p.x)}));

    // Stopped before it ever had a point: no row on screen, none on disk.
    desktop.beimPumpen([&] { EXPECT_TRUE(speichern()); });
    aufnehmen(2, {});
    EXPECT_EQ(form->whatsapp[1].tabelle->anzahlZeilen(), 0);
    EXPECT_TRUE(gespeichert(2, 0).isEmpty());
}
