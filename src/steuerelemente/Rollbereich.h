// The area that holds the window's controls at their fixed pixel positions. Where the window is
// smaller than they need (a scaled desktop on a small screen), it scrolls, and it brings the
// control with the keyboard focus into view; where there is room, it looks like the window's own
// background and takes no part in the keyboard's walk.
#pragma once

#include <QScrollArea>

namespace fernwerk {

class Rollbereich : public QScrollArea {
    Q_OBJECT
public:
    // The controls go onto inhalt(), which keeps this size.
    Rollbereich(QSize inhaltGroesse, QWidget* parent);

    QWidget* inhalt() const { return widget(); }
    // The height that shows the whole content at this width: with the horizontal scroll bar
    // where the width is too small.
    int ganzeHoehe(int breite) const;
};

} // namespace fernwerk
