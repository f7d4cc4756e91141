// Program entry: the window owns the task-bar entry; the message loop runs until it has closed.
#include "app/Aufrufoptionen.h"
#include "app/EinzigeKopie.h"
#include "app/ProgrammSymbol.h"
#include "app/SignalBeenden.h"
#include "app/StartFehler.h"
#include "app/WaylandSitzung.h"
#include "fenster/TForm1.h"

#include <QApplication>

#if defined(__unix__)
#include "platform/x11/X11Desktop.h"
using PlatformDesktop = fernwerk::X11Desktop;
#elif defined(_WIN32)
#include "platform/win32/Win32Desktop.h"
using PlatformDesktop = fernwerk::Win32Desktop;
#endif

int main(int argc, char** argv) {
    if (const auto exitCode = fernwerk::AufrufoptionenAuswerten(argc, argv))
        return *exitCode;
    // Synthesised input reaches X11 windows only: on a Wayland session run on XWayland.
    const bool wayland = fernwerk::WaylandSitzung();
    fernwerk::AufXWaylandStarten();
    // Without a display Qt would abort; refuse in one clear line instead.
    QString warum;
    if (!PlatformDesktop::displayAvailable(&warum)) {
        fernwerk::StartFehlerMelden(QStringLiteral("no X display available (%1)").arg(warum));
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fernwerk"));
    QApplication::setQuitOnLastWindowClosed(false);
    // The menu entry's name, for the platforms that pass it on (Wayland's app id). On X11
    // desktops match WM_CLASS, whose class is the application name, to StartupWMClass.
    QGuiApplication::setDesktopFileName(fernwerk::DesktopEintrag);
    QApplication::setWindowIcon(fernwerk::ProgrammSymbol());
    try {
        PlatformDesktop desktop;
        fernwerk::TForm1 form(desktop);
        fernwerk::EinzigeKopie einzigeKopie(form);
        if (!einzigeKopie.belegen())
            return fernwerk::EinzigeKopie::LaeuftSchon;
        fernwerk::SignalBeenden signalBeenden([&form] {
            bool CanClose = false;
            form.AnrufeBeenden(); // the program ends after this, saved or not
            form.FormCloseQuery(CanClose);
        });
        signalBeenden.vorDemEnde = [&desktop] { desktop.ReleaseHeldKeys(); };
        form.starten();
        if (wayland)
            form.waylandHinweisGeben();
        form.show();
        return QApplication::exec();
    } catch (const std::exception& e) {
        fernwerk::StartFehlerMelden(QString::fromLocal8Bit(e.what()));
        return 1;
    }
}
