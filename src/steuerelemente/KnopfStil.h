// The look of the window's push buttons on every style: the caption may use the whole inside of
// the button's two-pixel frame, as the 45-pixel buttons were laid out for, and a button whose
// palette sets its own button colour shows that colour, also where the style paints buttons from
// the system's theme and ignores the palette (the Windows styles).
#pragma once

#include <QProxyStyle>

namespace fernwerk {

class KnopfStil : public QProxyStyle {
public:
    // The frame of a button around its caption, in pixels.
    static constexpr int Rahmen = 2;

    // One for the application, on top of its style; it lives as long as the application object,
    // longer than any button that uses it.
    static KnopfStil* fuerAnwendung();

    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

} // namespace fernwerk
