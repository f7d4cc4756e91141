/*
 * Launches the target that matches the kind as a native Wayland client and waits until its field
 * holds the focus; an error text ends the start early.
 */
#include "WaylandTargetApp.h"

#include <QTest>

QString WaylandTargetApp::start(const QString& appId, const QString& title) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    // Keeps the accessibility bus out of the target's start.
    environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    QString pid;
    if (QString error = launch(kind_ == Kind::Gtk ? QStringLiteral(FERNWERK_GTK_TARGET_PATH)
                                                  : QStringLiteral(FERNWERK_TARGET_PATH),
                               appId, title, environment, &pid);
        !error.isEmpty())
        return error;
    // The later report decides: focusin at index 5 after focusout at 3 passes, while with neither
    // line both lookups give -1 and the wait goes on.
    if (!QTest::qWaitFor(
            [&] { return lines().lastIndexOf(u"focusin") > lines().lastIndexOf(u"focusout"); },
            StartTimeoutMs))
        return QStringLiteral("the target's field did not get the focus:\n") + reports();
    takeAll();
    return {};
}
