#include "steuerelemente/CheckBox.h"

#include <QPainter>

namespace fernwerk {

CheckBox::CheckBox(const QString& name, const QString& caption, QWidget* parent)
    : QCheckBox(caption, parent) {
    setObjectName(name);
    // clicked is emitted for mouse and keyboard toggles only, never for setChecked.
    connect(this, &QAbstractButton::clicked, this, &CheckBox::vomBenutzerGeaendert);
}

void CheckBox::setzeStatus(bool an) {
    if (isChecked() == an)
        return;
    setChecked(an);
    if (aenderung)
        aenderung();
}

void CheckBox::setzeStatusFarbe(const QColor& farbe) {
    statusFarbe_ = farbe;
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, farbe);
    p.setColor(QPalette::Button, farbe);
    setPalette(p);
}

// The style's own focus frame is a shade of the background, lost on red and green: a black and
// a white line stand out on either.
void CheckBox::paintEvent(QPaintEvent* event) {
    QCheckBox::paintEvent(event);
    if (!hasFocus() || !hatStatusFarbe())
        return;
    QPainter maler(this);
    maler.setBrush(Qt::NoBrush);
    maler.setPen(QPen(Qt::black, 1));
    maler.drawRect(rect().adjusted(0, 0, -1, -1));
    maler.setPen(QPen(Qt::white, 1));
    maler.drawRect(rect().adjusted(1, 1, -2, -2));
}

} // namespace fernwerk
