/*
 * Starts the target on X11 and returns only once the X server and the target itself agree that its
 * window is active.
 */
#include "TargetApp.h"

#include "XTestClient.h"

#include <QTest>

QString TargetApp::start(XTestClient& x, const QString& windowClass, const QString& title) {
    QString id;
    if (QString error = launch(QStringLiteral(FERNWERK_TARGET_PATH), windowClass, title,
                               QProcessEnvironment::systemEnvironment(), &id);
        !error.isEmpty())
        return error;
    window_ = id.toULong();
    if (!QTest::qWaitFor([&] { return x.managed(window_); }, StartTimeoutMs))
        return QStringLiteral("the window manager did not map the target's window");
    x.activate(window_);
    // Three conditions, since the active window can change before the target has handled the event
    // and its field has taken the focus.
    if (!QTest::qWaitFor(
            [&] { return x.activeWindow() == window_ && active() && lines().contains(u"focusin"); },
            StartTimeoutMs))
        return QStringLiteral("the target did not become active:\n") + reports();
    // Moves past the start-up reports, so a test's first next() sees only what it caused itself.
    takeAll();
    return {};
}
