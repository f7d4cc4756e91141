// Switches the keyboard layout of $DISPLAY with setxkbmap for a test, and switches back to the
// layout (and variant) it found when the object goes, also when the test fails.
#pragma once

#include <QString>

class KeyboardLayout {
public:
    // Empty error() on success, else what setxkbmap said.
    explicit KeyboardLayout(const QString& layout);
    ~KeyboardLayout();
    KeyboardLayout(const KeyboardLayout&) = delete;
    KeyboardLayout& operator=(const KeyboardLayout&) = delete;

    const QString& error() const { return error_; }

private:
    QString before_; // the layout and variant as setxkbmap -query told them
    QString beforeVariant_;
    QString error_;
};
