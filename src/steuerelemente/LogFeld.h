// The log panel: a multi-line text field that keeps a strip free along its bottom edge, beside
// its vertical scroll bar, for the button that empties it, so that the button hides neither
// text nor the scroll bar.
#pragma once

#include <QList>
#include <QPlainTextEdit>

#include <functional>

namespace fernwerk {

class LogFeld : public QPlainTextEdit {
    Q_OBJECT
public:
    LogFeld(int knopfHoehe, QWidget* parent) : QPlainTextEdit(parent) {
        setViewportMargins(0, 0, 0, knopfHoehe + 2);
    }

    // Appends the line the function writes as the new last one; while the panel is held, once
    // it is released.
    void zeileVormerken(std::function<QString()> zeile);
    bool gehalten() const { return gehalten_; }
    // Appending a line costs a layout of the text. A call's click goes out before its lines are
    // laid out: they wait until the program next handles events (a pause of the replay) or until
    // freigeben(), whichever comes first, and then go in complete and in their order.
    void zurueckhalten();
    void freigeben();

private:
    bool gehalten_ = false;
    QList<std::function<QString()>> wartend_;
};

} // namespace fernwerk
