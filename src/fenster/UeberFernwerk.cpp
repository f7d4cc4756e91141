#include "fenster/UeberFernwerk.h"

#include "Version.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>

namespace fernwerk {

// On Windows the texts lie beside the program, as the installer and the zip put them; the Debian
// package keeps them in its documentation folder.
QString LizenzOrt() {
#if defined(Q_OS_WIN)
    return QDir::toNativeSeparators(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Lizenzen")));
#else
    return QStringLiteral("/usr/share/doc/fernwerk/copyright");
#endif
}

QString UeberFernwerkText(const QString& speicherOrdner) {
    return QStringLiteral("Fernwerk V" FERNWERK_VERSION "\n"
                          "Qt %1\n\n"
                          "Fernwerk: alle Rechte vorbehalten. Qt steht unter der LGPL-3.\n"
                          "Lizenztexte: %2\n\n"
                          "Einstellungen und Tabellen: %3")
        .arg(QString::fromLatin1(qVersion()), LizenzOrt(),
             QDir::toNativeSeparators(speicherOrdner));
}

QMessageBox* UeberFernwerkZeigen(QWidget* fenster, const QString& speicherOrdner) {
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Über Fernwerk"),
                                UeberFernwerkText(speicherOrdner), QMessageBox::Ok, fenster);
    box->setObjectName(QStringLiteral("UeberFernwerk"));
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}

} // namespace fernwerk
