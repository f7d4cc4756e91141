/*
 * Stamps log lines with the local time, as in <14:03:07:052>: text, and appends them to a panel; a
 * false flag or null panel drops them.
 */
#include "app/Tools.h"

#include <QPlainTextEdit>

namespace fernwerk {

QString LogStempel(const QTime& zeit) {
    return zeit.toString(QStringLiteral("HH:mm:ss:zzz"));
}

void LogZeile(QPlainTextEdit* panel, const QString& text, bool flag) {
    if (!flag || !panel)
        return;
    panel->appendPlainText(QStringLiteral("<") + LogStempel(QTime::currentTime()) +
                           QStringLiteral(">: ") + text);
}

} // namespace fernwerk
