// The log panel: a multi-line text field that keeps a strip free along its bottom edge, beside
// its vertical scroll bar, for the button that empties it, so that the button hides neither
// text nor the scroll bar.
#pragma once

#include <QPlainTextEdit>

namespace fernwerk {

class LogFeld : public QPlainTextEdit {
    Q_OBJECT
public:
    LogFeld(int knopfHoehe, QWidget* parent) : QPlainTextEdit(parent) {
        setViewportMargins(0, 0, 0, knopfHoehe + 2);
    }
};

} // namespace fernwerk
