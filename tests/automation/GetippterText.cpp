#include "GetippterText.h"

#include <QRegularExpression>

namespace fernwerk {

// A character is looked up before each of its key events; the key down carries flags 1.
QString GetippterText(const FakeDesktop& desktop) {
    static const QRegularExpression nachschlagen(QStringLiteral("^VkKeyScanW\\((.)\\)$"));
    QString text;
    QString zeichen;
    for (const QString& aufruf : desktop.aufrufe) {
        if (const auto treffer = nachschlagen.match(aufruf); treffer.hasMatch())
            zeichen = treffer.captured(1);
        else if (aufruf.startsWith(QStringLiteral("keybd_event(")) &&
                 aufruf.endsWith(QStringLiteral(",1,0)")))
            text += std::exchange(zeichen, QString());
    }
    return text;
}

} // namespace fernwerk
