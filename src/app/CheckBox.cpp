#include "app/CheckBox.h"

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

} // namespace fernwerk
