/*
 * Drives a target program over its standard streams: commands go out as lines, and its reports are
 * kept in order of arrival. The index taken_ parts the reports already consumed from those still
 * waiting, so each next() resumes where the last one stopped. text() instead reads the whole
 * record backwards and leaves that index alone. Waiting runs the Qt event loop, which is what
 * delivers the output, so an application object must exist.
 */
#include "WaylandZiel.h"

#include <QCoreApplication>
#include <QTest>

namespace {
constexpr int StartTimeoutMs = 30000;
}

WaylandZiel::WaylandZiel(Art art) : art_(art) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] {
        // An incomplete line stays in the process's buffer until its newline arrives, which
        // chopped(1) then removes.
        while (process_.canReadLine())
            lines_.append(QString::fromUtf8(process_.readLine()).chopped(1));
    });
}

WaylandZiel::~WaylandZiel() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QString WaylandZiel::start(const QString& anwendung, const QString& titel) {
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    umgebung.remove(QStringLiteral("QT_SCALE_FACTOR"));
    umgebung.insert(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0"));
    // Keeps the accessibility bus out of the target's start.
    umgebung.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    process_.setProcessEnvironment(umgebung);
    QStringList argumente;
    if (!anwendung.isEmpty())
        argumente << anwendung;
    if (!titel.isEmpty())
        argumente << QStringLiteral("--title") << titel;
    process_.start(art_ == Art::Gtk ? QStringLiteral(FERNWERK_GTK_TARGET_PATH)
                                    : QStringLiteral(FERNWERK_TARGET_PATH),
                   argumente);
    if (!process_.waitForStarted(StartTimeoutMs))
        return QStringLiteral("cannot start the target: ") + process_.errorString();
    if (!next([](const QString& l) { return l.startsWith(u"window "); }, StartTimeoutMs))
        return QStringLiteral("the target reported no window:\n") + reports();
    if (!QTest::qWaitFor(
            [&] { return lines_.lastIndexOf(u"focusin") > lines_.lastIndexOf(u"focusout"); },
            StartTimeoutMs))
        return QStringLiteral("the target's field did not get the focus:\n") + reports();
    // Marks the start-up reports as consumed, so a test's first next() sees only what comes
    // afterwards.
    taken_ = lines_.size();
    return {};
}

std::optional<QString> WaylandZiel::next(const std::function<bool(const QString&)>& condition,
                                         int timeoutMs) {
    std::optional<QString> found;
    (void)QTest::qWaitFor(
        [&] {
            // Lines that fail the condition are consumed as well: with a, b, c waiting, a search
            // for b leaves only c.
            while (!found && taken_ < lines_.size())
                if (const QString& l = lines_[taken_++]; condition(l))
                    found = l;
            // A target that has exited ends the wait without using up the timeout, after the lines
            // collected so far were searched.
            return found.has_value() || process_.state() == QProcess::NotRunning;
        },
        timeoutMs);
    return found;
}

std::optional<QString> WaylandZiel::next(const QString& line, int timeoutMs) {
    return next([&](const QString& l) { return l == line; }, timeoutMs);
}

std::optional<QString> WaylandZiel::befehl(const QString& zeile, const QString& antwort) {
    process_.write((zeile + u'\n').toUtf8());
    return next([&](const QString& l) { return l.startsWith(antwort); });
}

bool WaylandZiel::clear() {
    process_.write("clear\n");
    return next(QStringLiteral("cleared")).has_value();
}

QString WaylandZiel::text() {
    QCoreApplication::processEvents();
    // The newest relevant report wins: "text ab" followed by "cleared" gives an empty string, the
    // reverse order gives "ab".
    for (qsizetype i = lines_.size(); i-- > 0;) {
        if (lines_[i].startsWith(u"text "))
            return lines_[i].mid(5);
        if (lines_[i] == u"cleared")
            return {};
    }
    return {};
}

std::optional<QString> WaylandZiel::textMitLaenge(qsizetype laenge, int timeoutMs) {
    // The prefix "text " takes 5 characters, so a laenge of 3 needs a line of at least 8.
    const auto zeile =
        next([&](const QString& l) { return l.startsWith(u"text ") && l.size() - 5 >= laenge; },
             timeoutMs);
    if (!zeile)
        return std::nullopt;
    return zeile->mid(5);
}

std::optional<QString> WaylandZiel::zwischenablage() {
    const auto zeile = befehl(QStringLiteral("clipboard"), QStringLiteral("clipboard"));
    if (!zeile)
        return std::nullopt;
    // Skips "clipboard" and one separator, 10 characters; a bare "clipboard" line gives an empty
    // string, unlike the nullopt for no answer.
    return zeile->mid(10);
}
