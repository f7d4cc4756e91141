// The X server's view of another program's top-level windows, as a pager or the window manager
// sees them: which windows a process has, their titles and frames, and the requests a user makes
// through the window manager (close, move). Windows that vanish meanwhile cause no failure.
#pragma once

#include <QImage>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

struct _XDisplay;

class XFenster {
public:
    // Connects to $DISPLAY; throws std::runtime_error when it cannot.
    XFenster();
    ~XFenster();
    XFenster(const XFenster&) = delete;
    XFenster& operator=(const XFenster&) = delete;

    // The windows the window manager manages (its client list) whose owner is the process.
    std::vector<unsigned long> fensterVon(qint64 pid);
    // Mapped and in the normal state.
    bool sichtbar(unsigned long fenster);
    // The window a dialog belongs to; 0 for a window of its own.
    unsigned long gehoertZu(unsigned long fenster);
    // _NET_WM_NAME and the older WM_NAME.
    QString titel(unsigned long fenster);
    QString wmName(unsigned long fenster);
    // WM_CLASS: instance and class name.
    std::pair<QString, QString> wmClass(unsigned long fenster);
    // A property of type UTF8_STRING; nothing when the window has none.
    std::optional<QString> utf8Eigenschaft(unsigned long fenster, const char* name);
    // The images of _NET_WM_ICON, in the order the window gives them.
    std::vector<QImage> symbole(unsigned long fenster);

    struct Rahmen {
        int x, y;          // the outer top-left corner, window manager's frame included
        int breite, hoehe; // the window's own inside
    };
    Rahmen rahmen(unsigned long fenster);

    // The managed windows from bottom to top, as the window manager stacks them.
    std::vector<unsigned long> stapel();

    // What the frame's close button does: asks the window manager to close the window.
    void schliessenAnfordern(unsigned long fenster);
    // Asks the window manager to put the frame's outer top-left corner at the point.
    void verschiebenAnfordern(unsigned long fenster, int x, int y);

private:
    _XDisplay* display_;
};
