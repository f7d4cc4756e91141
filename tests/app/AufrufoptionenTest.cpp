// fernwerk's command line: the parser's answers, and the real executable answering --version and
// --help where there is no display at all.
#include "app/Aufrufoptionen.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace fernwerk;

namespace {

// The version macro must be a string literal, since it is joined to its neighbours at compile
// time. The newline belongs to the expected output.
const QString kVersionZeile = QStringLiteral("fernwerk " FERNWERK_PROJECT_VERSION "\n");
const QString kHilfeAnfang = QStringLiteral("Usage: fernwerk [options]\n");

// Builds the complete error text, both lines with their newlines, so that the parser's result and
// the executable's standard error can be compared for equality.
QString fehlerText(const QString& meldung) {
    return QStringLiteral("fernwerk: ") + meldung +
           QStringLiteral("\nTry 'fernwerk --help' for more information.\n");
}

} // namespace

TEST(Aufrufoptionen, VersionAndHelpEndTheProgramWithTheirText) {
    for (const char* option : {"--version", "-v", "-version"}) {
        // The program name is a full path here, yet the expected line begins with plain
        // "fernwerk": the text must not depend on how the program was called.
        const Aufruf a = AufrufAuswerten({"/usr/bin/fernwerk", option});
        EXPECT_EQ(a.exitCode, 0) << option;
        EXPECT_EQ(a.ausgabe, kVersionZeile) << option;
        EXPECT_TRUE(a.fehler.isEmpty()) << option;
    }
    for (const char* option : {"--help", "-h", "-help"}) {
        const Aufruf a = AufrufAuswerten({"fernwerk", option});
        EXPECT_EQ(a.exitCode, 0) << option;
        EXPECT_TRUE(a.ausgabe.startsWith(kHilfeAnfang)) << a.ausgabe.toStdString();
        // Only the opening line and these fragments are pinned; the rest of the help may be
        // reworded without breaking the test.
        for (const char* zeile : {"  -h, --help ", "  -v, --version ", "Fernwerke/"})
            EXPECT_TRUE(a.ausgabe.contains(QLatin1String(zeile))) << zeile;
        EXPECT_TRUE(a.fehler.isEmpty()) << option;
    }
}

TEST(Aufrufoptionen, NoArgumentsAndQtsOwnOptionsStartTheWindow) {
    // The empty list lacks even a program name and must still count as a normal start.
    const QList<QStringList> faelle = {
        {"fernwerk"},
        {},
        {"fernwerk", "-platform", "offscreen"},
        {"fernwerk", "-display", ":1", "-name", "telefon"},
        // How a session manager restarts the program.
        {"fernwerk", "-session", "10d2a4b7e0c1000170_2"},
        {"fernwerk", "--style=Fusion", "-reverse"},
        {"fernwerk", "-qwindowgeometry", "800x400+0+0", "-nograb"},
    };
    for (const QStringList& argumente : faelle) {
        const Aufruf a = AufrufAuswerten(argumente);
        // An empty exitCode means that the program goes on to its window; 0 would already mean
        // ending with success.
        EXPECT_FALSE(a.exitCode.has_value()) << argumente.join(' ').toStdString();
        EXPECT_TRUE(a.ausgabe.isEmpty());
        EXPECT_TRUE(a.fehler.isEmpty()) << a.fehler.toStdString();
    }
}

TEST(Aufrufoptionen, AnythingElseIsAUsageError) {
    // Short options are not bundled: "-hv" is reported as one unknown option 'hv', not read as -h
    // and -v. "-display" is known, but stands last and so has no value.
    const struct {
        QStringList argumente;
        QString meldung;
    } faelle[] = {
        {{"fernwerk", "--verison"}, "Unknown option 'verison'."},
        {{"fernwerk", "-hv"}, "Unknown option 'hv'."},
        {{"fernwerk", "030123456"}, "unexpected argument '030123456'."},
        {{"fernwerk", "-display"}, "Missing value after '-display'."},
        {{"fernwerk", "--version=1"}, "Unexpected value after '--version'."},
    };
    for (const auto& f : faelle) {
        const Aufruf a = AufrufAuswerten(f.argumente);
        EXPECT_EQ(a.exitCode, 2) << f.argumente.join(' ').toStdString();
        EXPECT_TRUE(a.ausgabe.isEmpty());
        EXPECT_EQ(a.fehler, fehlerText(f.meldung));
    }
}

// The options are read before anything touches the display.
TEST(Aufrufoptionen, TheExecutableAnswersWithoutADisplay) {
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: a value such as "offscreen" inherited from the test run would let
    // the program start without a display, and the test would prove nothing.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        umgebung.remove(QString::fromLatin1(name));
    // An empty ausgabeAnfang stands for no standard output at all, as in the "--bogus" case.
    const struct {
        const char* argument;
        int exitCode;
        QString ausgabeAnfang;
        QString fehler;
    } faelle[] = {
        {"--version", 0, kVersionZeile, {}},
        {"--help", 0, kHilfeAnfang, {}},
        {"--bogus", 2, {}, fehlerText("Unknown option 'bogus'.")},
    };
    for (const auto& f : faelle) {
        QProcess p;
        p.setProcessEnvironment(umgebung);
        p.start(QStringLiteral(FERNWERK_PATH), {QString::fromLatin1(f.argument)});
        // Also false when the program could not be started. ASSERT leaves the test then, because
        // output and exit code would mean nothing.
        ASSERT_TRUE(p.waitForFinished(30000)) << p.errorString().toStdString();
        const QString ausgabe = QString::fromLocal8Bit(p.readAllStandardOutput());
        const QString fehler = QString::fromLocal8Bit(p.readAllStandardError());
        // Checked apart from the exit code, which is not meaningful after a crash.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << f.argument;
        EXPECT_EQ(p.exitCode(), f.exitCode) << f.argument << ": " << fehler.toStdString();
        EXPECT_TRUE(ausgabe.startsWith(f.ausgabeAnfang)) << ausgabe.toStdString();
        // Needed beside the prefix check, since every text starts with an empty prefix: this line
        // is what makes stray output of "--bogus" fail.
        EXPECT_EQ(ausgabe.isEmpty(), f.ausgabeAnfang.isEmpty()) << f.argument;
        EXPECT_EQ(fehler, f.fehler) << f.argument;
    }
}
