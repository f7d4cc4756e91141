// Which windows are the program's own: the replay neither clicks nor types into them, and a
// recording takes no point on them.
#include "fenster/TForm1.h"

#include <QApplication>

namespace fernwerk {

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

} // namespace fernwerk
