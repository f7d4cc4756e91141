// Where the replay clicks and types: which windows are the program's own, which application a
// recorded point belongs to, and the waits for held keys and for the keyboard focus.
#include "app/TForm1.h"

#include "automation/WarteSchleife.h"

#include <QApplication>

namespace fernwerk {

namespace {
// The user may hold a key or button for a moment when a call arrives; longer than this, the call
// is not typed at all rather than typed into a combination.
constexpr uint32_t EingabeFristMs = 5000;
// After a click the window manager hands the focus over; this long it may take.
constexpr uint32_t FokusFristMs = 500;
} // namespace

// A cell editor, a dialog and a menu are windows of this process; on X11 and Windows the
// desktop names the process of a window, and the program's own top-level windows are known.
bool TForm1::EigenesFenster(const FensterInfo& fenster) const {
    if (fenster.fenster == 0)
        return false;
    if (fenster.prozess != 0 && fenster.prozess == QCoreApplication::applicationPid())
        return true;
    if (fenster.fenster == internalWinId())
        return true;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->internalWinId() == fenster.fenster)
            return true;
    return false;
}

bool TForm1::PunktAufFenster(Punkt p) const {
    return EigenesFenster(desktop_.WindowFromPoint(p));
}

bool TForm1::eingabeFreiAbwarten() {
    return WarteSolange(
        desktop_, [this] { return desktop_.EingabeGehalten(); }, EingabeFristMs);
}

// Right after a click of this replay the focus may still be on its way to the clicked
// application; otherwise the focus is taken as it is.
FensterInfo TForm1::fokusAbwarten(const std::optional<KlickAnwendung>& geklickt) {
    FensterInfo fokus = desktop_.GetForegroundWindow();
    if (!geklickt)
        return fokus;
    const auto daneben = [&] {
        return fokus.anwendung != geklickt->anwendung || EigenesFenster(fokus);
    };
    WarteSolange(
        desktop_,
        [&] {
            if (daneben())
                fokus = desktop_.GetForegroundWindow();
            return daneben();
        },
        FokusFristMs);
    return fokus;
}

// A point on no application's window (the bare desktop) has nothing to remember; an entry left
// from an earlier recording of the same point would no longer be true.
void TForm1::klickAnwendungMerken(int slot, Punkt p, const FensterInfo& unter) {
    const KlickPunkt punkt{slot, p.x, p.y};
    if (unter.anwendung.isEmpty())
        klickAnwendungen.erase(punkt);
    else
        klickAnwendungen[punkt] = {unter.anwendung, unter.klasse};
}

} // namespace fernwerk
