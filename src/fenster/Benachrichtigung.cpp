#include "fenster/Benachrichtigung.h"

#if defined(Q_OS_WIN)
#include <QApplication>
#include <QSystemTrayIcon>
#else
#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>
#endif

namespace fernwerk {

#if defined(Q_OS_WIN)

// The icon stays in the notification area once it has spoken, where a message can be read again.
void DesktopBenachrichtigen(const QString& titel, const QString& text) {
    static QSystemTrayIcon* symbol = [] {
        auto* s = new QSystemTrayIcon(QApplication::windowIcon(), qApp);
        s->setToolTip(QApplication::applicationName());
        return s;
    }();
    symbol->show();
    symbol->showMessage(titel, text, QSystemTrayIcon::Warning, 15000);
}

#else

// Sent without waiting for the answer: a call handler must not stall on the notification
// service. Critical urgency keeps it on screen until the user has seen it.
void DesktopBenachrichtigen(const QString& titel, const QString& text) {
    QDBusMessage aufruf = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    QVariantMap hinweise;
    hinweise.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(2));
    hinweise.insert(QStringLiteral("desktop-entry"), QStringLiteral("de.fernwerk.Fernwerk"));
    aufruf << titel << 0u << QStringLiteral("de.fernwerk.Fernwerk") << titel << text
           << QStringList() << hinweise << -1;
    QDBusConnection::sessionBus().send(aufruf);
}

#endif

} // namespace fernwerk
