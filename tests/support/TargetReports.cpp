/*
 * Turns the target's standard output into a growing list of lines and lets a test wait on it. The
 * readyRead handler appends whole lines while the event loop runs, and next() moves the index
 * taken_ forward through them; command, clear, textOfLength and clipboard all build on next(). By
 * contrast, text() and active() search the list from its end and leave taken_ alone.
 */
#include "TargetReports.h"

#include <QCoreApplication>
#include <QTest>

TargetReports::TargetReports() {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] {
        // A line still without its newline stays in the process buffer until the rest arrives;
        // chopped(1) removes that newline.
        while (process_.canReadLine())
            lines_.append(QString::fromUtf8(process_.readLine()).chopped(1));
    });
}

TargetReports::~TargetReports() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QString TargetReports::launch(const QString& program, const QString& name, const QString& title,
                              QProcessEnvironment environment, QString* window) {
    environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
    environment.insert(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0"));
    process_.setProcessEnvironment(environment);
    QStringList arguments;
    if (!name.isEmpty())
        arguments << name;
    if (!title.isEmpty())
        arguments << QStringLiteral("--title") << title;
    process_.start(program, arguments);
    if (!process_.waitForStarted(StartTimeoutMs))
        return QStringLiteral("cannot start the target: ") + process_.errorString();
    const auto line =
        next([](const QString& l) { return l.startsWith(u"window "); }, StartTimeoutMs);
    // The reports collected so far go into the message, as they may show why no window came.
    if (!line)
        return QStringLiteral("the target reported no window:\n") + reports();
    *window = line->mid(7);
    return {};
}

std::optional<QString> TargetReports::next(const std::function<bool(const QString&)>& condition,
                                           int timeoutMs) {
    std::optional<QString> found;
    (void)QTest::qWaitFor(
        [&] {
            // Each examined line is taken whether it matches or not, so after a timeout the passed
            // lines cannot be found again. The received lines are searched before the process
            // state is checked, which lets a report from a target that has since ended still
            // count.
            while (!found && taken_ < lines_.size())
                if (const QString& l = lines_[taken_++]; condition(l))
                    found = l;
            return found.has_value() || process_.state() == QProcess::NotRunning;
        },
        timeoutMs);
    return found;
}

std::optional<QString> TargetReports::next(const QString& line, int timeoutMs) {
    return next([&](const QString& l) { return l == line; }, timeoutMs);
}

std::optional<QString> TargetReports::command(const QString& line, const QString& answer) {
    process_.write((line + u'\n').toUtf8());
    // The search begins at the first untaken line, so an earlier untaken report with the same
    // beginning would be taken as the answer.
    return next([&](const QString& l) { return l.startsWith(answer); });
}

bool TargetReports::clear() {
    process_.write("clear\n");
    return next(QStringLiteral("cleared")).has_value();
}

QString TargetReports::text() {
    QCoreApplication::processEvents();
    // Whichever is newer decides: "text ab" followed by "cleared" gives an empty string.
    for (qsizetype i = lines_.size(); i-- > 0;) {
        if (lines_[i].startsWith(u"text "))
            return lines_[i].mid(5);
        if (lines_[i] == u"cleared")
            return {};
    }
    return {};
}

std::optional<QString> TargetReports::textOfLength(qsizetype length, int timeoutMs) {
    const auto line =
        next([&](const QString& l) { return l.startsWith(u"text ") && l.size() - 5 >= length; },
             timeoutMs);
    if (!line)
        return std::nullopt;
    return line->mid(5);
}

std::optional<QString> TargetReports::clipboard() {
    const auto line = command(QStringLiteral("clipboard"), QStringLiteral("clipboard"));
    if (!line)
        return std::nullopt;
    // Skips "clipboard" and the separator behind it; a bare "clipboard" gives an empty text,
    // distinct from nothing for no answer.
    return line->mid(10);
}

bool TargetReports::active() const {
    // Whole lines are compared, so "activated" does not match inside "deactivated". With neither
    // reported both indexes are -1 and the result is false.
    return lines_.lastIndexOf(u"activated") > lines_.lastIndexOf(u"deactivated");
}
