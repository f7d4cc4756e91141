// A second start against the storage folder of a running copy, the lock a killed copy leaves,
// locks that prove nothing, and a folder that can hold no lock.
#include "FernwerkProzess.h"
#include "Version.h"
#include "XFenster.h"
#include "support/Speicherordner.h"
#include "support/TargetApp.h"
#include "support/XTestClient.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <optional>
#include <sys/stat.h>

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

// A running copy whose channel a second start cannot see (each started with its own temporary
// folder): the lock it holds open is not taken over, nothing claims that it was, and the second
// start refuses as usual once its tries are spent. Tried without a pause, every try wrote a line.
TEST(ZweiteKopie, ACopyWhoseChannelIsNotFoundIsRefusedWithoutATakeoverOrABusyLoop) {
    Speicherordner speicher;
    ASSERT_TRUE(speicher.gueltig());
    QTemporaryDir tempErste, tempZweite;
    ASSERT_TRUE(tempErste.isValid() && tempZweite.isValid());
    XFenster x;
    XTestClient tasten;

    FernwerkProzess erste(speicher.datenOrdner());
    erste.umgebung("TMPDIR", tempErste.path());
    ASSERT_EQ(erste.starten().toStdString(), "");
    const unsigned long fenster = erste.warteAufHauptfenster(x);
    ASSERT_NE(fenster, 0u) << erste.fehlerAusgabe().toStdString();

    FernwerkProzess zweite(speicher.datenOrdner());
    zweite.umgebung("TMPDIR", tempZweite.path());
    ASSERT_EQ(zweite.starten().toStdString(), "");
    const unsigned long box = zweite.warteAufFenster(x, [](unsigned long) { return true; });
    ASSERT_NE(box, 0u) << zweite.fehlerAusgabe().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tasten.activeWindow() == box; }, 10000));
    tasten.chord({"Return"});
    EXPECT_EQ(zweite.warteAufEnde(), std::optional<int>(2));
    const QString fehler = zweite.fehlerAusgabe();
    EXPECT_EQ(fehler.count("übernommen"), 0) << fehler.left(2000).toStdString();
    EXPECT_EQ(fehler.count("fernwerk: "), 1) << fehler.left(2000).toStdString();
    EXPECT_TRUE(fehler.contains("fernwerk: Fernwerk läuft bereits (Speicherordner " +
                                speicher.pfad() + ")."))
        << fehler.left(2000).toStdString();

    EXPECT_TRUE(erste.laeuft());
    EXPECT_FALSE(erste.fehlerAusgabe().contains("übernommen"));
    x.schliessenAnfordern(fenster);
    EXPECT_EQ(erste.warteAufEnde(), std::optional<int>(0)) << erste.fehlerAusgabe().toStdString();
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
    EXPECT_EQ(x.titel(fenster).toStdString(), "Fernwerk V" FERNWERK_VERSION);
    x.schliessenAnfordern(fenster);
    EXPECT_EQ(naechste.warteAufEnde(), std::optional<int>(0))
        << naechste.fehlerAusgabe().toStdString();
}

// A lock that proves nothing while no copy answers for the folder: the start takes it over and
// says so in one line. A process id in a lock may by now belong to another program (Windows and
// Wine hand them out again soon); a lock may be empty, damaged, or written on another machine.
TEST(ZweiteKopie, ALockNoRunningCopyAnswersForIsTakenOver) {
    const QByteArray hier = QSysInfo::machineHostName().toUtf8();
    const QByteArray lebend =
        QByteArray::number(QCoreApplication::applicationPid()) + "\n" +
        QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + "\n" + hier + "\n";
    const struct {
        const char* name;
        QByteArray inhalt;
        bool alt; // written a day ago, else just now
    } faelle[] = {
        {"empty", "", false},
        {"garbage", "\x01\x02 kein Lock \xFF\n\n\n", true},
        {"another machine", "4242\nfernwerk\nanderer-rechner\n", true},
        {"a process id now used by another program", lebend, true},
    };
    XFenster x;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        Speicherordner speicher;
        ASSERT_TRUE(speicher.gueltig());
        const QString sperre = speicher.pfad("Fernwerk.lock");
        {
            QFile datei(sperre);
            ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
            datei.write(f.inhalt);
            datei.close(); // the write reaches the file here, and sets its time
            if (f.alt) {
                ASSERT_TRUE(datei.open(QIODevice::Append));
                ASSERT_TRUE(datei.setFileTime(QDateTime::currentDateTime().addDays(-1),
                                              QFileDevice::FileModificationTime));
            }
        }

        FernwerkProzess start(speicher.datenOrdner());
        ASSERT_EQ(start.starten().toStdString(), "");
        const unsigned long fenster = start.warteAufHauptfenster(x);
        ASSERT_NE(fenster, 0u) << start.fehlerAusgabe().toStdString();
        EXPECT_EQ(x.titel(fenster).toStdString(), "Fernwerk V" FERNWERK_VERSION);
        const QString fehler = start.fehlerAusgabe();
        EXPECT_EQ(fehler.count("fernwerk: Sperre " + sperre + " ohne laufende Kopie übernommen\n"),
                  1)
            << fehler.toStdString();
        x.schliessenAnfordern(fenster);
        EXPECT_EQ(start.warteAufEnde(), std::optional<int>(0))
            << start.fehlerAusgabe().toStdString();
        EXPECT_FALSE(QFileInfo::exists(sperre));
    }
}

// A folder where no lock file can be made, as the program sees it: the lock goes elsewhere and a
// second copy is still refused. The tables the first copy finds as it would write them keep their
// files untouched (inode and modification time), at its start and at its close.
TEST(ZweiteKopie, AReadOnlyFolderIsStillGuardedAndItsUnchangedFilesAreNotWritten) {
    Speicherordner speicher;
    ASSERT_TRUE(speicher.gueltig());
    speicher.schreibeEinstellungen(vollstaendigeEinstellungen());
    speicher.schreibeSchritte(1, {{"Paste", std::nullopt, std::nullopt}});
    speicher.schreibeSperrliste({"0301111111"});
    XFenster x;
    XTestClient tasten;
    {
        // One run leaves every file the way the program writes it.
        FernwerkProzess vorher(speicher.datenOrdner());
        ASSERT_EQ(vorher.starten().toStdString(), "");
        const unsigned long fenster = vorher.warteAufHauptfenster(x);
        ASSERT_NE(fenster, 0u) << vorher.fehlerAusgabe().toStdString();
        x.schliessenAnfordern(fenster);
        ASSERT_EQ(vorher.warteAufEnde(), std::optional<int>(0));
    }
    const auto stand = [&] {
        std::map<QString, std::pair<ino_t, std::pair<time_t, long>>> s;
        for (const QString& name : QDir(speicher.pfad()).entryList(QDir::Files)) {
            struct stat st {};
            if (stat(QFile::encodeName(speicher.pfad(name)).constData(), &st) == 0)
                s[name] = {st.st_ino, {st.st_mtim.tv_sec, st.st_mtim.tv_nsec}};
        }
        return s;
    };
    const auto dateienVorher = speicher.dateien();
    const auto standVorher = stand();
    ASSERT_EQ(standVorher.size(), 8u);
    ASSERT_EQ(chmod(QFile::encodeName(speicher.pfad()).constData(), 0555), 0);
    struct Rechte {
        QString pfad;
        ~Rechte() { chmod(QFile::encodeName(pfad).constData(), 0755); }
    } zurueck{speicher.pfad()};

    FernwerkProzess erste(speicher.datenOrdner());
    erste.ohneRootDateirechte();
    ASSERT_EQ(erste.starten().toStdString(), "");
    const unsigned long fenster = erste.warteAufHauptfenster(x);
    ASSERT_NE(fenster, 0u) << erste.fehlerAusgabe().toStdString();
    EXPECT_EQ(x.titel(fenster).toStdString(), "Fernwerk V" FERNWERK_VERSION)
        << erste.fehlerAusgabe().toStdString();
    EXPECT_EQ(stand(), standVorher) << "the start wrote files that did not change";

    FernwerkProzess zweite(speicher.datenOrdner());
    zweite.ohneRootDateirechte();
    ASSERT_EQ(zweite.starten().toStdString(), "");
    const unsigned long box = zweite.warteAufFenster(x, [](unsigned long) { return true; });
    ASSERT_NE(box, 0u) << zweite.fehlerAusgabe().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tasten.activeWindow() == box; }, 10000));
    tasten.chord({"Return"});
    EXPECT_EQ(zweite.warteAufEnde(), std::optional<int>(2));
    EXPECT_TRUE(zweite.fehlerAusgabe().contains("Fernwerk läuft bereits"))
        << zweite.fehlerAusgabe().toStdString();

    x.schliessenAnfordern(fenster);
    EXPECT_EQ(erste.warteAufEnde(), std::optional<int>(0)) << erste.fehlerAusgabe().toStdString();
    EXPECT_EQ(stand(), standVorher) << "the close wrote files that did not change";
    EXPECT_EQ(speicher.dateien(), dateienVorher);
}
