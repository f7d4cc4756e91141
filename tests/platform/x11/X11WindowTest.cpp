// Activation on X11 with openbox: bringing a window to the front, noticing another application
// becoming active, and the clipboard as other clients see it.
#include "platform/x11/X11Desktop.h"
#include "support/TargetApp.h"
#include "support/XTestClient.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace fernwerk;

// Plays this program's window against a second application and an outside clipboard reader, so
// each result is checked from the other side of the X server as well as through Qt.
TEST(X11Window, ComesToTheFrontAndNoticesAnotherApplicationBecomingActive) {
    XTestClient x;
    X11Desktop desktop;
    QWidget own;
    own.resize(200, 100);
    own.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&own));
    TargetApp target;
    ASSERT_EQ(target.start(x).toStdString(), "");
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }, 10000));
    // Counting starts only once this application is no longer active, so the deactivation caused
    // by the target's start stays out of the count.
    int deactivations = 0;
    desktop.setDeactivationHandler([&] { ++deactivations; });

    desktop.activateOwnWindow(own.winId());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return x.activeWindow() == own.winId() &&
                   QGuiApplication::applicationState() == Qt::ApplicationActive;
        },
        10000));
    EXPECT_TRUE(target.next("deactivated").has_value());
    EXPECT_EQ(deactivations, 0);

    x.activate(target.window());
    EXPECT_TRUE(QTest::qWaitFor([&] { return deactivations > 0; }, 10000));
    // The wait ends at the first call; a second one that has arrived by then fails here.
    EXPECT_EQ(deactivations, 1);
    EXPECT_EQ(x.activeWindow(), target.window());
}

TEST(X11Window, ClipboardTextIsReadByOtherClients) {
    X11Desktop desktop;
    const QString text = QStringLiteral("+49 30 1234 äß");
    desktop.setClipboardText(text);
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"});
    // The wait keeps Qt's event loop running: the clipboard's owner must answer xclip's request
    // itself, so a blocking wait would leave xclip without the text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(xclip.readAllStandardOutput().toStdString(), text.toStdString());
}
