/*
 * Overrides the X keyboard layout for the lifetime of one object by running the setxkbmap program.
 * The constructor first queries the current layout and variant and only then sets the new one,
 * because the destructor restores from that query.
 */
#include "KeyboardLayout.h"

#include <QProcess>
#include <QStringList>

namespace {

// Runs setxkbmap; empty on success, else its output and exit status.
QString setxkbmap(const QStringList& arguments, QString* output = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("setxkbmap"), arguments);
    // A program that could not be started also ends up here, since waitForFinished then returns
    // false.
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return QStringLiteral("setxkbmap did not finish: ") + p.errorString();
    }
    const QString said = QString::fromLocal8Bit(p.readAll());
    if (output)
        *output = said;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("setxkbmap %1 failed (%2): %3")
            .arg(arguments.join(u' '))
            .arg(p.exitCode())
            .arg(said);
    return {};
}

// Reads one "name: value" line, so "layout:   us,de" yields "us,de"; an absent name yields an
// empty string.
QString field(const QString& query, const QString& name) {
    for (const QString& line : query.split(u'\n'))
        if (line.startsWith(name + u':'))
            return line.mid(name.size() + 1).trimmed();
    return {};
}

} // namespace

KeyboardLayout::KeyboardLayout(const QString& layout) {
    QString query;
    error_ = setxkbmap({QStringLiteral("-query")}, &query);
    if (!error_.isEmpty())
        return;
    before_ = field(query, QStringLiteral("layout"));
    beforeVariant_ = field(query, QStringLiteral("variant"));
    error_ = setxkbmap({QStringLiteral("-layout"), layout, QStringLiteral("-variant"), {}});
}

KeyboardLayout::~KeyboardLayout() {
    // A failed query leaves before_ empty, and then nothing was switched that needs restoring.
    if (!before_.isEmpty())
        setxkbmap({QStringLiteral("-layout"), before_, QStringLiteral("-variant"), beforeVariant_});
}
