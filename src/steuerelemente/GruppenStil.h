// The look of the window's groups as they were laid out: the caption sits in the frame's top
// line, which runs through the caption's middle, so that the controls placed near a group's top
// edge stay clear of the frame. Every other element keeps the application's style.
#pragma once

#include <QProxyStyle>

namespace fernwerk {

class GruppenStil : public QProxyStyle {
public:
    // One for the application, on top of its style; it lives as long as the application object,
    // longer than any group that uses it.
    static GruppenStil* fuerAnwendung();

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override;
};

} // namespace fernwerk
