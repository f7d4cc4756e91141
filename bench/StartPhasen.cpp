// start_phases fernwerk|minimal: the start of the program's window, or of a minimal Qt window,
// in one process, phase by phase, as "<phase> <seconds>" lines on stdout: where the time of a
// start goes, for start_driver to report beside the whole start it measures from outside.
// Runs the steps of the program's own entry in their order, each timed on its own.
#include "app/EinzigeKopie.h"
#include "app/SignalBeenden.h"
#include "fenster/TForm1.h"
#include "platform/x11/X11Desktop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <cstdio>
#include <cstring>

namespace {

class Phasen {
public:
    Phasen() { uhr_.start(); }
    void ende(const char* name) {
        const qint64 jetzt = uhr_.nsecsElapsed();
        std::printf("%s %.6f\n", name, static_cast<double>(jetzt - zuletzt_) / 1e9);
        zuletzt_ = jetzt;
    }

private:
    QElapsedTimer uhr_;
    qint64 zuletzt_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    const bool minimal = argc > 1 && std::strcmp(argv[1], "minimal") == 0;
    Phasen phasen;
    QApplication app(argc, argv);
    phasen.ende("application");
    if (minimal) {
        QWidget fenster;
        fenster.resize(1165, 462);
        phasen.ende("window");
        fenster.show();
        if (!QTest::qWaitForWindowExposed(&fenster))
            return 1;
        QCoreApplication::processEvents();
        phasen.ende("show_and_first_paint");
        return 0;
    }
    fernwerk::X11Desktop desktop;
    fernwerk::TForm1 form(desktop);
    phasen.ende("window");
    fernwerk::EinzigeKopie einzigeKopie(form);
    if (!einzigeKopie.belegen())
        return 1;
    fernwerk::SignalBeenden signalBeenden([] {});
    phasen.ende("single_copy_lock");
    form.EinstellungenLaden();
    phasen.ende("restore_settings_and_tables");
    form.EinstellungenSpeichern();
    phasen.ende("save_back");
    form.HotkeyRegistrieren();
    phasen.ende("hotkey");
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    QCoreApplication::processEvents();
    phasen.ende("show_and_first_paint");
    return 0;
}
