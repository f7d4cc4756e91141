// Holds one keyboard shortcut in its 16-bit form: virtual key in bits 0-12, 0x2000 Shift,
// 0x4000 Ctrl, 0x8000 Alt. The program only reads it.
#pragma once

#include <QWidget>

#include <cstdint>

namespace fernwerk {

class HotkeyFeld : public QWidget {
    Q_OBJECT
public:
    HotkeyFeld(const QString& name, uint16_t wert, QWidget* parent) : QWidget(parent), wert_(wert) {
        setObjectName(name);
    }
    uint16_t wert() const { return wert_; }

private:
    uint16_t wert_;
};

} // namespace fernwerk
