#include "TargetApp.h"

#include "XTestClient.h"

#include <QCoreApplication>
#include <QTest>

namespace {
constexpr int StartTimeoutMs = 30000;
}

TargetApp::TargetApp() {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] {
        while (process_.canReadLine())
            lines_.append(QString::fromUtf8(process_.readLine()).chopped(1));
    });
}

TargetApp::~TargetApp() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QString TargetApp::start(XTestClient& x, const QString& klasse, const QString& titel) {
    // The target draws at its natural size also where the test scales its own windows, so that
    // the positions it reports are the screen's.
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.remove(QStringLiteral("QT_SCALE_FACTOR"));
    umgebung.insert(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0"));
    process_.setProcessEnvironment(umgebung);
    QStringList argumente;
    if (!klasse.isEmpty())
        argumente << klasse;
    if (!titel.isEmpty())
        argumente << QStringLiteral("--title") << titel;
    process_.start(QStringLiteral(FERNWERK_TARGET_PATH), argumente);
    if (!process_.waitForStarted(StartTimeoutMs))
        return QStringLiteral("cannot start the target: ") + process_.errorString();
    const auto line =
        next([](const QString& l) { return l.startsWith(u"window "); }, StartTimeoutMs);
    if (!line)
        return QStringLiteral("the target reported no window:\n") + reports();
    window_ = line->mid(7).toULong();
    if (!QTest::qWaitFor([&] { return x.managed(window_); }, StartTimeoutMs))
        return QStringLiteral("the window manager did not map the target's window");
    x.activate(window_);
    if (!QTest::qWaitFor(
            [&] { return x.activeWindow() == window_ && active() && lines_.contains(u"focusin"); },
            StartTimeoutMs))
        return QStringLiteral("the target did not become active:\n") + reports();
    taken_ = lines_.size();
    return {};
}

std::optional<QString> TargetApp::next(const std::function<bool(const QString&)>& condition,
                                       int timeoutMs) {
    std::optional<QString> found;
    (void)QTest::qWaitFor(
        [&] {
            while (!found && taken_ < lines_.size())
                if (const QString& l = lines_[taken_++]; condition(l))
                    found = l;
            return found.has_value() || process_.state() == QProcess::NotRunning;
        },
        timeoutMs);
    return found;
}

std::optional<QString> TargetApp::next(const QString& line, int timeoutMs) {
    return next([&](const QString& l) { return l == line; }, timeoutMs);
}

std::optional<QString> TargetApp::befehl(const QString& zeile, const QString& antwort) {
    process_.write((zeile + u'\n').toUtf8());
    return next([&](const QString& l) { return l.startsWith(antwort); });
}

bool TargetApp::clear() {
    process_.write("clear\n");
    return next(QStringLiteral("cleared")).has_value();
}

QString TargetApp::text() {
    QCoreApplication::processEvents();
    for (qsizetype i = lines_.size(); i-- > 0;) {
        if (lines_[i].startsWith(u"text "))
            return lines_[i].mid(5);
        if (lines_[i] == u"cleared")
            return {};
    }
    return {};
}

bool TargetApp::active() const {
    return lines_.lastIndexOf(u"activated") > lines_.lastIndexOf(u"deactivated");
}
