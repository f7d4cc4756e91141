// A check box whose change handler runs exactly when its state really changes: on a user click
// (errors go to the window's error display) or when the program sets a different state (errors
// reach the caller). Building the window runs nothing. It also carries a tag and, for the boxes
// that show a status, a background colour, with a focus ring that stays visible on it.
#pragma once

#include <QCheckBox>
#include <QColor>

#include <functional>

namespace fernwerk {

class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    CheckBox(const QString& name, const QString& caption, QWidget* parent);

    int tag = 0;
    std::function<void()> aenderung; // the change handler, if the box has one

    // Sets the state as the program; runs the change handler if the state changes. Exceptions
    // thrown by the handler pass to the caller.
    void setzeStatus(bool an);

    bool hatStatusFarbe() const { return statusFarbe_.isValid(); }
    QColor statusFarbe() const { return statusFarbe_; }
    void setzeStatusFarbe(const QColor& farbe);

protected:
    void paintEvent(QPaintEvent* event) override;

signals:
    // A user click changed the state; the window runs the handler under its error display.
    void vomBenutzerGeaendert();

private:
    QColor statusFarbe_;
};

} // namespace fernwerk
