// Xlib's macros (FocusIn, KeyPress...) clash with Qt's event names: they stay in their own file.
#pragma once

class QWindow;

// Sets the keyboard focus on the window at once, past the window manager.
void FokusSetzen(QWindow* fenster);
