#include "fenster/Tools.h"

#include "steuerelemente/LogFeld.h"

#include <QDateTime>
#include <QPlainTextEdit>

namespace fernwerk {

QString LogStempel(const QTime& zeit) {
    return zeit.toString(QStringLiteral("HH:mm:ss:zzz"));
}

void LogZeile(QPlainTextEdit* panel, const QString& text, bool flag) {
    if (!flag || !panel)
        return;
    const auto zeile = [text](const QTime& zeit) {
        return QStringLiteral("<") + LogStempel(zeit) + QStringLiteral(">: ") + text;
    };
    // A held line keeps the moment it was written; the local time, which asks the time zone, is
    // worked out once it goes in.
    if (auto* feld = qobject_cast<LogFeld*>(panel); feld && feld->gehalten()) {
        feld->zeileVormerken([zeile, ms = QDateTime::currentMSecsSinceEpoch()] {
            return zeile(QDateTime::fromMSecsSinceEpoch(ms).time());
        });
        return;
    }
    panel->appendPlainText(zeile(QTime::currentTime()));
}

} // namespace fernwerk
