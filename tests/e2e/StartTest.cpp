// Starting the real program: what the first start leaves on disk, the caption, the position
// with the right Ctrl key held, and a start without any display.
#include "E2eHilfen.h"
#include "FernwerkProzess.h"
#include "Version.h"
#include "XFenster.h"
#include "support/Speicherordner.h"
#include "support/XTestClient.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <optional>

using namespace e2e;

TEST(Start, FirstStartLeavesTheStorageFolderWithDefaultsAndShowsTheVersionInTheCaption) {
    // The folder must not exist yet, or the isDir check below would pass without the program
    // having created it.
    Speicherordner speicher(false);
    ASSERT_TRUE(speicher.gueltig());
    // File names are appended to this path directly below, so it has to end in a separator.
    const QString ordner = speicher.pfad();
    XFenster x;
    FernwerkProzess fernwerk(speicher.datenOrdner());
    ASSERT_EQ(fernwerk.starten().toStdString(), "");
    const unsigned long fenster = fernwerk.warteAufHauptfenster(x);
    ASSERT_NE(fenster, 0u) << fernwerk.fehlerAusgabe().toStdString();

    // The program is still running here, so what these checks find was written by the start, not
    // by a save on closing.
    EXPECT_TRUE(QFileInfo(ordner).isDir());
    EXPECT_TRUE(QFileInfo(ordner + "Einstellungen.ini").isFile());
    // A missing file has size 0 for QFileInfo, so the exact byte counts catch absent files as well
    // as wrong contents.
    for (const QString& name : Speicherordner::TabellenDateien)
        EXPECT_EQ(QFileInfo(ordner + name).size(), name == "TabelleSperrliste.txt" ? 63 : 107)
            << name.toStdString();
    EXPECT_EQ(x.titel(fenster).toStdString(), "Fernwerk V" FERNWERK_VERSION);
    EXPECT_EQ(x.wmName(fenster).toStdString(), "Fernwerk V" FERNWERK_VERSION);

    // Nothing stored: the port is 100, not the 8123 the field shows before the restore, and the
    // window stands at 0, 0 with its designed height.
    const auto werte = speicher.einstellungen();
    // A key missing from the file yields an empty string and fails the comparison, so each line
    // also proves that the key was written.
    EXPECT_EQ(werte.value("Editfelder/cxSpinEdit1").toStdString(), "100");
    EXPECT_EQ(werte.value("Checkboxen/Check_PortAktiv").toStdString(), "0");
    EXPECT_EQ(werte.value("Hauptfenster/Height").toStdString(), "462");
    EXPECT_EQ(werte.value("Hauptfenster/Top").toStdString(), "0");
    EXPECT_EQ(werte.value("Hauptfenster/Left").toStdString(), "0");
    const XFenster::Rahmen r = rahmenBei(x, fenster, 0, 0);
    EXPECT_EQ(std::make_pair(r.x, r.y), std::make_pair(0, 0)) << ::testing::PrintToString(r);
    EXPECT_EQ(r.hoehe, 462);
}

TEST(Start, RightControlHeldDuringStartPutsTheWindowAtTheTopLeftCorner) {
    Speicherordner speicher;
    ASSERT_TRUE(speicher.gueltig());
    // Both stored coordinates differ from 0, so a window at 0, 0 cannot come from the normal
    // restore.
    speicher.schreibeEinstellungen(vollstaendigeEinstellungen()); // Top 150, Left 200
    XFenster x;
    XTestClient tasten;
    FernwerkProzess fernwerk(speicher.datenOrdner());

    // The key has to be down before the process starts and stay down until the window is there.
    tasten.press("Control_R");
    ASSERT_EQ(fernwerk.starten().toStdString(), "");
    const unsigned long fenster = fernwerk.warteAufHauptfenster(x);
    // Released ahead of the assertion: a failing ASSERT leaves the test at once and would skip a
    // release placed after it.
    tasten.release("Control_R");
    ASSERT_NE(fenster, 0u) << fernwerk.fehlerAusgabe().toStdString();

    const XFenster::Rahmen r = rahmenBei(x, fenster, 0, 0);
    EXPECT_EQ(std::make_pair(r.x, r.y), std::make_pair(0, 0)) << ::testing::PrintToString(r);

    // The position the close request stores is the frame's, where the user sees the window.
    x.schliessenAnfordern(fenster);
    // The settings are read only after the process has ended, when the save is complete. No exit
    // code at all also fails the comparison with 0.
    EXPECT_EQ(fernwerk.warteAufEnde(), std::optional<int>(0))
        << fernwerk.fehlerAusgabe().toStdString();
    const auto werte = speicher.einstellungen();
    // The file held 150 and 200 before, so the zeros show that closing rewrote it.
    EXPECT_EQ(werte.value("Hauptfenster/Top").toStdString(), "0");
    EXPECT_EQ(werte.value("Hauptfenster/Left").toStdString(), "0");
}

TEST(Start, WithoutADisplayTheProgramSaysSoInOneLineAndEndsWithAnError) {
    QTemporaryDir daten;
    ASSERT_TRUE(daten.isValid());
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too, because it could select a Qt platform such as offscreen, which
    // needs no display.
    for (const char* name : {"DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY"})
        umgebung.remove(QString::fromLatin1(name));
    umgebung.insert("XDG_DATA_HOME", daten.path());
    QProcess fernwerk;
    fernwerk.setProcessEnvironment(umgebung);
    fernwerk.start(QStringLiteral(FERNWERK_PATH), {});
    ASSERT_TRUE(fernwerk.waitForFinished(FernwerkProzess::WarteMs));

    const QString fehler = QString::fromUtf8(fernwerk.readAllStandardError());
    // An abort inside Qt would count as CrashExit, so the program has to end by itself with its
    // own error code.
    EXPECT_EQ(fernwerk.exitStatus(), QProcess::NormalExit) << fehler.toStdString();
    EXPECT_NE(fernwerk.exitCode(), 0);
    // Text ending in a newline splits into the line and an empty part; skipping the latter leaves
    // 1 entry for one line.
    const QStringList zeilen = fehler.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(zeilen.size(), 1) << fehler.toStdString();
    EXPECT_TRUE(zeilen[0].startsWith("fernwerk: ")) << fehler.toStdString();
    EXPECT_TRUE(zeilen[0].contains("display", Qt::CaseInsensitive)) << fehler.toStdString();
    // Subfolders count as entries, so even an empty storage folder would fail this.
    EXPECT_TRUE(QDir(daten.path()).isEmpty()) << "nothing is stored without a window";
}
