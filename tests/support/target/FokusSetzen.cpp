#include "FokusSetzen.h"

#include <QGuiApplication>
#include <QWindow>

#include <X11/Xlib.h>

void FokusSetzen(QWindow* fenster) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return; // Wayland: a client cannot take the focus itself
    XSetInputFocus(x11->display(), fenster->winId(), RevertToParent, CurrentTime);
    XFlush(x11->display());
}
