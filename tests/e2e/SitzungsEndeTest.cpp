// Ending the real program by a signal, as systemd, a logout without a session manager, `kill` and
// Ctrl+C do: what was added since the start reaches the files, also when the signal comes during
// a replay wait or a click recording, and when more signals follow at once, as at a logout; only
// a save that hangs past its limit is given up by a further signal; a save that fails still ends
// the program and says so.
#include "E2eHilfen.h"
#include "FernwerkProzess.h"
#include "XFenster.h"
#include "app/SignalBeenden.h"
#include "storage/TabellenDatei.h"
#include "support/Speicherordner.h"
#include "support/XTestClient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace e2e;

namespace {

bool anrufSenden(quint16 port, const QByteArray& nummer) {
    QUdpSocket sender;
    return sender.writeDatagram("1#2#3#4#5#6#" + nummer, QHostAddress::LocalHost, port) > 0;
}

// A button of slot 1, by its place in the window: the slots' frame at (0, 60), slot 1's group at
// (3, 16) in it, the buttons 45 x 25 at y 174 of the group.
QPoint knopfSlot1(const XTestClient::Rect& innen, int knopfX) {
    return {innen.x + 3 + knopfX + 22, innen.y + 60 + 16 + 174 + 12};
}
constexpr int ClickX = 3, PasteX = 47, WartenX = 91;

std::vector<std::vector<std::optional<QString>>> schritte(const Speicherordner& speicher,
                                                          const QString& datei, int spalten) {
    QStringList namen;
    for (int s = 0; s < spalten; ++s)
        namen << QString::number(s);
    fernwerk::Tabelle t("t", namen, namen);
    try {
        fernwerk::LoadFromFile(t, speicher.pfad(datei));
    } catch (const std::exception& e) {
        ADD_FAILURE() << datei.toStdString() << ": " << e.what();
    }
    std::vector<std::vector<std::optional<QString>>> zeilen;
    for (const fernwerk::TabellenZeile& z : t.zeilen())
        zeilen.push_back(z.zellen);
    return zeilen;
}
using Zeilen = std::vector<std::vector<std::optional<QString>>>;

struct Sitzung : ::testing::Test {
    AnrufSpeicherordner speicher;
    XFenster x;
    XTestClient tasten;
    const quint16 port = speicher.port();
    std::unique_ptr<FernwerkProzess> fernwerk;
    unsigned long fenster = 0;

    // Starts the program at the screen's top left corner, listening, with the block list on. No
    // call here reaches a messenger, so no number may enter the block list.
    void starten(const IniEintraege& mehr = {}) {
        ASSERT_TRUE(speicher.gueltig());
        IniEintraege e = {{"Checkboxen", "Check_RufnummernSperren", "1"}};
        for (const IniEintrag& m : mehr)
            setze(e, m.abschnitt, m.schluessel, m.wert);
        speicher.schreibeAnrufEinstellungen(0, e);
        fernwerk = std::make_unique<FernwerkProzess>(speicher.datenOrdner());
        ASSERT_EQ(fernwerk->starten().toStdString(), "");
        fenster = fernwerk->warteAufHauptfenster(x);
        ASSERT_NE(fenster, 0u) << fernwerk->fehlerAusgabe().toStdString();
        const XFenster::Rahmen r = rahmenBei(x, fenster, 0, 0);
        ASSERT_EQ(std::make_pair(r.x, r.y), std::make_pair(0, 0));
    }

    // A call whose number reaches the clipboard: its handler has run up to its replay.
    void anruf(const QByteArray& nummer) {
        ASSERT_TRUE(anrufSenden(port, nummer));
        EXPECT_TRUE(QTest::qWaitFor([&] { return zwischenablage() == nummer; }, 10000))
            << fernwerk->fehlerAusgabe().toStdString();
    }

    // Clicks a button of slot 1 and returns once the program has handled the click.
    void klicke(int knopfX) {
        const QPoint p = knopfSlot1(tasten.area(fenster), knopfX);
        tasten.click(p.x(), p.y());
        zwischenablage();
    }
};

} // namespace

TEST_F(Sitzung, EachEndingSignalSavesWhatWasAddedAndEndsTheProgram) {
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        starten();
        anruf("0301111111");
        klicke(PasteX);
        klicke(WartenX);

        fernwerk->signal(signal);
        EXPECT_EQ(fernwerk->warteAufEnde(), std::optional<int>(0))
            << fernwerk->fehlerAusgabe().toStdString();
        EXPECT_TRUE(schritte(speicher, "TabelleSperrliste.txt", 1).empty());
        EXPECT_EQ(schritte(speicher, "TabelleWA1.txt", 3),
                  (Zeilen{{"Paste", std::nullopt, std::nullopt}, {"Warten", "500", std::nullopt}}));
        EXPECT_FALSE(fernwerk->fehlerAusgabe().contains("nicht gespeichert"));
        for (const QString& datei : Speicherordner::TabellenDateien)
            QFile::remove(speicher.pfad(datei));
    }
}

TEST_F(Sitzung, ASignalDuringAReplayWaitSavesAndEndsWithoutWaitingForTheReplay) {
    speicher.schreibeSchritte(1, {{"Warten", "600000", std::nullopt}});
    starten({{"Checkboxen", "Check_WA1Aktiv", "1"}});
    // The clipboard answers while the replay waits ten minutes; a row added meanwhile is a change
    // the save must keep.
    anruf("0302222222");
    klicke(WartenX);

    fernwerk->signal(SIGTERM);
    EXPECT_EQ(fernwerk->warteAufEnde(), std::optional<int>(0))
        << fernwerk->fehlerAusgabe().toStdString();
    EXPECT_EQ(schritte(speicher, "TabelleWA1.txt", 3),
              (Zeilen{{"Warten", "600000", std::nullopt}, {"Warten", "500", std::nullopt}}));
    EXPECT_TRUE(schritte(speicher, "TabelleSperrliste.txt", 1).empty());
}

// The recording has no point yet: saved, its row would click at a point nobody chose, so the
// save leaves it out; the rest is saved and the program ends.
TEST_F(Sitzung, ASignalDuringAClickRecordingWithoutAPointSavesNoRowAndEnds) {
    speicher.schreibeSchritte(1, {{"Paste", std::nullopt, std::nullopt}});
    starten();
    anruf("0303333333");
    klicke(ClickX); // the pointer stays on the button, where the row records no point

    fernwerk->signal(SIGTERM);
    EXPECT_EQ(fernwerk->warteAufEnde(), std::optional<int>(0))
        << fernwerk->fehlerAusgabe().toStdString();
    EXPECT_EQ(schritte(speicher, "TabelleWA1.txt", 3),
              (Zeilen{{"Paste", std::nullopt, std::nullopt}}));
    EXPECT_TRUE(schritte(speicher, "TabelleSperrliste.txt", 1).empty());
}

// systemd ends a login session with SIGTERM, SIGCONT and SIGHUP back to back; a terminal that
// closes sends SIGHUP, then SIGCONT and SIGTERM may follow. The later signals wait for the save.
TEST_F(Sitzung, SignalsBackToBackWaitForTheSaveOfTheFirst) {
    const std::vector<std::vector<int>> folgen = {{SIGTERM, SIGCONT, SIGHUP},
                                                  {SIGTERM, SIGHUP},
                                                  {SIGHUP, SIGCONT, SIGTERM},
                                                  {SIGINT, SIGINT}};
    int runde = 0;
    for (const std::vector<int>& folge : folgen) {
        SCOPED_TRACE(runde);
        const QByteArray nummer = "03055555" + QByteArray::number(10 + runde++);
        starten();
        anruf(nummer);
        klicke(PasteX);

        for (int signal : folge)
            ::kill(static_cast<pid_t>(fernwerk->pid()), signal);
        EXPECT_EQ(fernwerk->warteAufEnde(), std::optional<int>(0))
            << fernwerk->fehlerAusgabe().toStdString();
        EXPECT_TRUE(schritte(speicher, "TabelleSperrliste.txt", 1).empty());
        EXPECT_EQ(schritte(speicher, "TabelleWA1.txt", 3),
                  (Zeilen{{"Paste", std::nullopt, std::nullopt}}));
        for (const QString& datei : Speicherordner::TabellenDateien)
            QFile::remove(speicher.pfad(datei));
    }
}

// The save waits for a settings file that is a pipe nobody writes to. A second signal leaves it
// waiting; once the limit has passed, the next signal ends the program there, by that signal.
TEST_F(Sitzung, ASaveThatHangsIsGivenUpByASignalAfterTheLimit) {
    starten();
    const QString ini = speicher.pfad("Einstellungen.ini");
    ASSERT_TRUE(QFile::remove(ini));
    ASSERT_EQ(mkfifo(QFile::encodeName(ini).constData(), 0600), 0);
    const auto vorher = speicher.dateien();

    QElapsedTimer seitDemErsten;
    seitDemErsten.start();
    fernwerk->signal(SIGTERM);
    int schreiber = -1;
    // Opening a pipe for writing without blocking succeeds only once a reader has it open.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            schreiber = open(QFile::encodeName(ini).constData(), O_WRONLY | O_NONBLOCK);
            return schreiber >= 0 || !fernwerk->laeuft();
        },
        10000));
    ASSERT_GE(schreiber, 0) << "the save never opened the settings file";

    fernwerk->signal(SIGHUP);
    QTest::qWait(1000);
    EXPECT_TRUE(fernwerk->laeuft()) << "a second signal within the limit ended the save";

    const qint64 frist = 1000 * qint64(fernwerk::SignalBeenden::SicherungsFristSekunden) + 1000;
    QTest::qWait(int(std::max<qint64>(0, frist - seitDemErsten.elapsed())));
    EXPECT_TRUE(fernwerk->laeuft());
    fernwerk->signal(SIGTERM);
    EXPECT_EQ(fernwerk->warteAufSignalEnde(), std::optional<int>(SIGTERM))
        << fernwerk->fehlerAusgabe().toStdString();
    close(schreiber);
    EXPECT_EQ(speicher.dateien(), vorher);
}

TEST_F(Sitzung, ASaveThatFailsStillEndsTheProgramAndSaysWhyOnStderr) {
    starten();
    anruf("0304444444"); // answered: the window is up and handles input
    klicke(PasteX);
    ASSERT_TRUE(QFile::remove(speicher.pfad("TabelleWA3.txt")));
    ASSERT_TRUE(QDir().mkdir(speicher.pfad("TabelleWA3.txt")));

    fernwerk->signal(SIGTERM);
    EXPECT_EQ(fernwerk->warteAufEnde(), std::optional<int>(1));
    const QString fehler = fernwerk->fehlerAusgabe();
    EXPECT_TRUE(fehler.contains("fernwerk: Beim Beenden nicht gespeichert: Datei \"" +
                                QDir::toNativeSeparators(speicher.pfad("TabelleWA3.txt")) +
                                "\" kann nicht erstellt werden."))
        << fehler.toStdString();
    EXPECT_EQ(schritte(speicher, "TabelleWA1.txt", 3),
              (Zeilen{{"Paste", std::nullopt, std::nullopt}}))
        << "what comes before the failing file is saved";
}
