// Program entry: the window owns the task-bar entry; the message loop runs until it has closed.
#include "app/Aufrufoptionen.h"
#include "app/EinzigeKopie.h"
#include "app/ProgrammSymbol.h"
#include "app/SignalBeenden.h"
#include "app/StartFehler.h"
#include "app/WaylandSitzung.h"
#include "fenster/TForm1.h"

#include <QApplication>

#include <cstdio>

#if defined(__unix__)
#include "app/DesktopWahl.h"
#include "platform/x11/X11Desktop.h"
using PlatformDesktop = fernwerk::X11Desktop;
#elif defined(_WIN32)
#include "platform/win32/Win32Desktop.h"
using PlatformDesktop = fernwerk::Win32Desktop;
#endif

int main(int argc, char** argv) {
    if (const auto exitCode = fernwerk::AufrufoptionenAuswerten(argc, argv))
        return *exitCode;
    // The window runs on XWayland on a Wayland session: its clipboard reaches Wayland programs
    // from the background, and its saved position is kept.
    const bool wayland = fernwerk::WaylandSitzung();
    fernwerk::AufXWaylandStarten();
    // Without a display Qt would abort; refuse in one clear line instead.
    QString warum;
    if (!PlatformDesktop::available(&warum)) {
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
#if defined(__unix__)
        fernwerk::DesktopWahl wahl = fernwerk::DesktopWaehlen(wayland);
        if (wahl.ohneEingabe && !wahl.warum.isEmpty())
            std::fprintf(stderr, "fernwerk: no input on this Wayland session: %s\n",
                         qPrintable(wahl.warum));
        fernwerk::Desktop& desktop = *wahl.desktop;
#else
        PlatformDesktop platformDesktop;
        fernwerk::Desktop& desktop = platformDesktop;
#endif
        fernwerk::TForm1 tform(desktop);
        fernwerk::Hauptfenster& form = tform;
        fernwerk::EinzigeKopie einzigeKopie(form);
        if (!einzigeKopie.belegen())
            return fernwerk::EinzigeKopie::LaeuftSchon;
        fernwerk::SignalBeenden signalBeenden([&form] { form.beiSignalBeenden(); });
        signalBeenden.vorDemEnde = [&desktop] {
            try {
                desktop.releaseAll();
            } catch (const fernwerk::EingabeFehler&) {
            }
        };
        form.starten();
#if defined(__unix__)
        if (wahl.ohneEingabe)
            form.waylandHinweisGeben(*wahl.ohneEingabe);
#else
        (void)wayland;
#endif
        form.zeigen();
        return QApplication::exec();
    } catch (const std::exception& e) {
        fernwerk::StartFehlerMelden(QString::fromLocal8Bit(e.what()));
        return 1;
    }
}
