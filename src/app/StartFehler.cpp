#include "app/StartFehler.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace fernwerk {

void StartFehlerMelden(const QString& text) {
    std::fprintf(stderr, "fernwerk: %s\n", qPrintable(text));
    StartFehlerZeigen(text);
}

void StartFehlerZeigen([[maybe_unused]] const QString& text) {
#if defined(_WIN32)
    if (QApplication::instance()) {
        QMessageBox::critical(nullptr, QStringLiteral("Fernwerk"), text);
        return;
    }
    // Before the application object exists (a wrong command line): one only for the box.
    int argc = 1;
    char name[] = "fernwerk";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QMessageBox::critical(nullptr, QStringLiteral("Fernwerk"), text);
#endif
}

} // namespace fernwerk
