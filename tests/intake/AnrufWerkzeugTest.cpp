// Runs the test-call tool as a process against a socket of the test.
#include "automation/Feldzerlegung.h"
#include "platform/Desktop.h"

#include <QProcess>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

using namespace fernwerk;

namespace {

struct Lauf {
    int exitCode = -1;
    QString stdOut;
    QString stdErr;
};

Lauf ausfuehren(const QStringList& argumente) {
    QProcess p;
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
    std::vector<Fall> faelle = {
        {QHostAddress(QHostAddress::AnyIPv4), {}, QStringLiteral("030123456")},
        {QHostAddress(QHostAddress::LocalHost),
         {"--host", "127.0.0.1"},
         QStringLiteral("+49 (30) \"12\"#3")},
    };
    {
        QUdpSocket probe;
        if (probe.bind(QHostAddress::LocalHostIPv6, 0))
            faelle.push_back({QHostAddress(QHostAddress::LocalHostIPv6), {"--host", "::1"}, "-5"});
    }
    for (const Fall& f : faelle) {
        QUdpSocket empfaenger;
        ASSERT_TRUE(empfaenger.bind(f.empfaenger, 0));
        QStringList argumente = f.hostArgumente;
        argumente << "--port" << QString::number(empfaenger.localPort()) << "--" << f.nummer;
        const Lauf lauf = ausfuehren(argumente);
        EXPECT_EQ(lauf.exitCode, 0) << lauf.stdErr.toStdString();

        ASSERT_TRUE(QTest::qWaitFor([&] { return empfaenger.hasPendingDatagrams(); }, 5000))
            << argumente.join(' ').toStdString();
        QByteArray datagramm(empfaenger.pendingDatagramSize(), Qt::Uninitialized);
        empfaenger.readDatagram(datagramm.data(), datagramm.size());
        const QStringList felder = FelderZerlegen(DecodeUsAscii(datagramm));
        ASSERT_GE(felder.size(), 7) << datagramm.toStdString();
        EXPECT_EQ(felder.at(6), f.nummer) << datagramm.toStdString();
    }
}

TEST(FernwerkAnruf, BadArgumentsGiveAMessageAndAFailingExit) {
    const QStringList faelle[] = {
        {},
        {"--port", "65536", "030"},
        {"--port", "-1", "030"},
        {"--port", "80a", "030"},
        {"--port", "", "030"},
        {"--bogus", "030"},
        {"030", "040"},
        {"--host", "", "030"},
        {"--host", "no-such-host.invalid", "030"},
        {QString::fromUtf16(u"03\u00e40")},
    };
    for (const QStringList& argumente : faelle) {
        const Lauf lauf = ausfuehren(argumente);
        EXPECT_NE(lauf.exitCode, 0) << argumente.join(' ').toStdString();
        EXPECT_TRUE(lauf.stdErr.startsWith("fernwerk-anruf: ")) << lauf.stdErr.toStdString();
        EXPECT_TRUE(lauf.stdOut.isEmpty()) << lauf.stdOut.toStdString();
    }
}

TEST(FernwerkAnruf, HelpExplainsTheUsage) {
    const Lauf lauf = ausfuehren({"--help"});
    EXPECT_EQ(lauf.exitCode, 0);
    for (const char* teil : {"NUMBER", "--host", "--port", "8123", "localhost"})
        EXPECT_TRUE(lauf.stdOut.contains(QLatin1String(teil))) << teil;
}
