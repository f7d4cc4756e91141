// Runs the test-call tool as a process against a socket of the test.
#include "app/Aufrufoptionen.h"
#include "app/EinzigeKopie.h"
#include "automation/Feldzerlegung.h"
#include "fenster/TForm1.h"
#include "intake/UdpEmpfaenger.h"
#include "platform/Desktop.h"
#include "platform/fake/FakeDesktop.h"
#include "support/FreierPort.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

using namespace fernwerk;

namespace {

// Starts the command-line tool with given arguments and environment and compares its exit code,
// its two output streams and the datagram that reaches a local socket. Sockets are bound to port
// 0, so the system picks a free port that is then passed to the tool or written into a settings
// file. XDG_DATA_HOME points to a temporary folder where settings matter, which keeps the user's
// own file out of the test. The last test also runs a form in this process, so there the tool must
// be awaited with the event loop running.
struct Lauf {
    int exitCode = -1;
    QString stdOut;
    QString stdErr;
};

// Blocks until the tool ends and does not run this process's event loop. That suits plain sockets,
// where the system holds the datagram until it is read, but not a form that has to answer the tool
// meanwhile. Failures are reported with EXPECT, because ASSERT cannot be used in a function that
// returns a value.
Lauf ausfuehren(const QStringList& argumente,
                const QProcessEnvironment& umgebung = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(umgebung);
    p.start(QStringLiteral(FERNWERK_ANRUF_PFAD), argumente);
    EXPECT_TRUE(p.waitForFinished(30000)) << p.errorString().toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

} // namespace

TEST(FernwerkAnruf, SendsACallDatagramThatYieldsTheNumber) {
    struct Fall {
        QHostAddress empfaenger;
        QStringList hostArgumente;
        QString nummer;
    };
    // The first case passes no host and so covers the default. The second number contains spaces,
    // quotes and #, the separator of the datagram's fields, and must still arrive unchanged as one
    // field.
    std::vector<Fall> faelle = {
        {QHostAddress(QHostAddress::AnyIPv4), {}, QStringLiteral("030123456")},
        {QHostAddress(QHostAddress::LocalHost),
         {"--host", "127.0.0.1"},
         QStringLiteral("+49 (30) \"12\"#3")},
    };
    {
        // The IPv6 case joins in only where ::1 can be bound. Its number, -5, looks like an
        // option.
        QUdpSocket probe;
        if (probe.bind(QHostAddress::LocalHostIPv6, 0))
            faelle.push_back({QHostAddress(QHostAddress::LocalHostIPv6), {"--host", "::1"}, "-5"});
    }
    for (const Fall& f : faelle) {
        QUdpSocket empfaenger;
        ASSERT_TRUE(empfaenger.bind(f.empfaenger, 0));
        QStringList argumente = f.hostArgumente;
        // The -- ends the options, without which -5 would be taken for one.
        argumente << "--port" << QString::number(empfaenger.localPort()) << "--" << f.nummer;
        const Lauf lauf = ausfuehren(argumente);
        EXPECT_EQ(lauf.exitCode, 0) << lauf.stdErr.toStdString();

        ASSERT_TRUE(QTest::qWaitFor([&] { return empfaenger.hasPendingDatagrams(); }, 5000))
            << argumente.join(' ').toStdString();
        QByteArray datagramm(empfaenger.pendingDatagramSize(), Qt::Uninitialized);
        empfaenger.readDatagram(datagramm.data(), datagramm.size());
        // Decoded and split with the program's own functions, so the test follows the reading side
        // and not a copy of the format.
        const QStringList felder = FelderZerlegen(DecodeUsAscii(datagramm));
        // Stops the test before at(6), which must not be called with an index beyond the list.
        ASSERT_GE(felder.size(), 7) << datagramm.toStdString();
        EXPECT_EQ(felder.at(6), f.nummer) << datagramm.toStdString();
    }
}

TEST(FernwerkAnruf, BadArgumentsGiveAMessageAndAFailingExit) {
    // The port cases lie just outside 1 to 65535 on both sides or are no number. The others lack a
    // number, give a blank one or two of them, use an unknown option, an empty or unresolvable
    // host, or a character outside ASCII. Names under .invalid are reserved and never resolve.
    const QStringList faelle[] = {
        {},
        {"--port", "65536", "030"},
        {"--port", "-1", "030"},
        {"--port", "80a", "030"},
        {"--port", "", "030"},
        {"--port", "0", "030"},
        {""},
        {"--", "  "},
        {"--bogus", "030"},
        {"030", "040"},
        {"--host", "", "030"},
        {"--host", "no-such-host.invalid", "030"},
        {QString::fromUtf16(u"03\u00e40")},
    };
    for (const QStringList& argumente : faelle) {
        const Lauf lauf = ausfuehren(argumente);
        EXPECT_NE(lauf.exitCode, 0) << argumente.join(' ').toStdString();
        // The prefix shows that the tool itself refused; a crash would also give a failing exit
        // but not this text.
        EXPECT_TRUE(lauf.stdErr.startsWith("fernwerk-anruf: ")) << lauf.stdErr.toStdString();
        EXPECT_TRUE(lauf.stdOut.isEmpty()) << lauf.stdOut.toStdString();
    }
}

TEST(FernwerkAnruf, VersionSaysTheProgramsVersion) {
    const Lauf lauf = ausfuehren({"--version"});
    EXPECT_EQ(lauf.exitCode, 0);
    EXPECT_EQ(lauf.stdOut, "fernwerk-anruf " + ProgrammVersion() + "\n");
    EXPECT_TRUE(lauf.stdErr.isEmpty());
}

TEST(FernwerkAnruf, HelpExplainsTheUsage) {
    const Lauf lauf = ausfuehren({"--help"});
    EXPECT_EQ(lauf.exitCode, 0);
    // Looks for the key words only, so the wording of the help may change freely.
    for (const char* teil : {"NUMBER", "--host", "--port", "Einstellungen.ini", "100", "localhost"})
        EXPECT_TRUE(lauf.stdOut.contains(QLatin1String(teil))) << teil;
}

// Without --port the call goes where this user's Fernwerk listens: the port field stored in its
// settings file, else 100, the program's own default when nothing is stored.
TEST(FernwerkAnruf, WithoutAPortItSendsToThePortInTheUsersSettings) {
    QUdpSocket empfaenger;
    ASSERT_TRUE(empfaenger.bind(QHostAddress::LocalHost, 0));
    const quint16 port = empfaenger.localPort();
    struct Fall {
        const char* was;
        QByteArray inhalt; // of Einstellungen.ini; empty: no file
        int erwarteterPort;
        // Every case with a file expects this beginning, even if the port is the default; the case
        // without a file overrides it.
        const char* herkunft = "(from ";
    };
    // The second case would hit the test's socket if the value were cut to 16 bits: 40000 + 65536
    // = 105536 has the low bits 40000. Expecting 100 shows that it is rejected instead.
    const Fall faelle[] = {
        {"stored port", "[Editfelder]\r\ncxSpinEdit1=" + QByteArray::number(port) + "\r\n", port},
        {"outside the port field's range: the default, as the program takes it",
         "[Editfelder]\ncxSpinEdit1=" + QByteArray::number(port + 65536) + "\n", 100},
        {"no settings file", QByteArray(), 100, "(default, no settings file "},
        {"no port stored", "[Editfelder]\nEditText_RufnummernPrafix=+49\n", 100},
    };
    for (const Fall& f : faelle) {
        QTemporaryDir daten;
        ASSERT_TRUE(daten.isValid());
        if (!f.inhalt.isEmpty()) {
            ASSERT_TRUE(QDir(daten.path()).mkpath(QStringLiteral("Fernwerke")));
            // The file object ends with this block, which closes it and writes out its buffer
            // before the tool starts.
            QFile datei(daten.filePath(QStringLiteral("Fernwerke/Einstellungen.ini")));
            ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
            datei.write(f.inhalt);
        }
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.insert(QStringLiteral("XDG_DATA_HOME"), daten.path());
        const Lauf lauf = ausfuehren({QStringLiteral("030")}, umgebung);
        EXPECT_EQ(lauf.exitCode, 0) << f.was << lauf.stdErr.toStdString();
        EXPECT_TRUE(lauf.stdOut.contains(
            QStringLiteral(" port %1 %2").arg(f.erwarteterPort).arg(QLatin1String(f.herkunft))))
            << f.was << ": " << lauf.stdOut.toStdString();
        // Delivery can be checked for the stored port alone. For port 100 the test holds no socket
        // and relies on the port the tool prints.
        if (f.erwarteterPort == port) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return empfaenger.hasPendingDatagrams(); }, 5000))
                << f.was;
            // Reading zero bytes discards the whole datagram and leaves the socket empty.
            empfaenger.readDatagram(nullptr, 0);
        }
    }
}

// The settings file is written only at start and close, so it may name a port the window no
// longer listens on: the running Fernwerk is asked first, over the channel a second start uses.
// While its listener is off the tool falls back to the settings file and says so.
TEST(FernwerkAnruf, WithoutAPortItAsksTheRunningFernwerkFirst) {
    QTemporaryDir daten;
    ASSERT_TRUE(daten.isValid());
    QUdpSocket veraltet; // where the stale settings file points
    ASSERT_TRUE(veraltet.bind(QHostAddress::LocalHost, 0));
    ASSERT_TRUE(QDir(daten.path()).mkpath(QStringLiteral("Fernwerke")));
    QFile ini(daten.filePath(QStringLiteral("Fernwerke/Einstellungen.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Editfelder]\ncxSpinEdit1=" + QByteArray::number(veraltet.localPort()) + "\n");
    // Closed explicitly, because the object lives until the end of the test and buffered text
    // might not be on disk when the tool reads it.
    ini.close();

    FakeDesktop desktop;
    // The form and the tool, through XDG_DATA_HOME below, must use the same folder.
    desktop.datenOrdner = daten.path();
    TForm1 form(desktop);
    EinzigeKopie kopie(form);
    // Claims the channel through which the tool reaches this form, so it has to come before the
    // first run.
    ASSERT_TRUE(kopie.belegen());
    // The port is set before the listener is switched on, and it differs from the one in the file,
    // which is still held by the other socket.
    form.cxSpinEdit1->setValue(freierPort());
    form.Check_PortAktiv->setzeStatus(true);
    const quint16 port = form.IdUDPServer1->portIPv4();
    ASSERT_NE(port, 0);

    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert(QStringLiteral("XDG_DATA_HOME"), daten.path());
    // The window answers from its event loop while the tool runs.
    auto laufen = [&](const QString& nummer) {
        QProcess p;
        p.setProcessEnvironment(umgebung);
        p.start(QStringLiteral(FERNWERK_ANRUF_PFAD), {nummer});
        // qWaitFor processes events while it polls. With the blocking wait of ausfuehren the form
        // could not answer the tool's question.
        EXPECT_TRUE(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    };
    const QString ausgabe = laufen(QStringLiteral("0301"));
    EXPECT_TRUE(ausgabe.contains(QStringLiteral(" port %1 (from the running Fernwerk)").arg(port)))
        << ausgabe.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.logText().contains("Rufnummer: 0301"); }, 5000));
    // Meaningful only after the wait above: the call has reached the form by then, so nothing is
    // still on its way to the old port.
    EXPECT_FALSE(veraltet.hasPendingDatagrams());
    EXPECT_FALSE(form.isVisible()) << "a port request does not bring the window up";

    // The form keeps the channel while its listener is off, so the tool still gets an answer, but
    // one without a usable port.
    form.Check_PortAktiv->setzeStatus(false);
    const QString ohneEmpfang = laufen(QStringLiteral("0302"));
    EXPECT_TRUE(ohneEmpfang.contains(QStringLiteral(" port %1 (from ").arg(veraltet.localPort())))
        << ohneEmpfang.toStdString();
    EXPECT_TRUE(ohneEmpfang.contains(QStringLiteral("the running Fernwerk does not listen")))
        << ohneEmpfang.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return veraltet.hasPendingDatagrams(); }, 5000));
}
