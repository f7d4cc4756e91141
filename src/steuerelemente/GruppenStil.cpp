/*
 * Gives group boxes their own geometry and painting and passes every other complex control on to
 * the base style. drawComplexControl asks subControlRect for the frame and caption rectangles, so
 * the painted frame and the area reported for the contents follow from the same caption height.
 * fuerAnwendung creates the shared instance on first use and needs an existing QApplication, whose
 * style it reads.
 */
#include "steuerelemente/GruppenStil.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>

namespace fernwerk {

namespace {
constexpr int TitelLinks = 8; // where the caption starts, from the group's left edge
}

GruppenStil* GruppenStil::fuerAnwendung() {
    static QPointer<GruppenStil> stil;
    // The application object deletes its child style; the QPointer then turns null, and a later
    // call builds a new one.
    if (!stil) {
        stil = new GruppenStil;
        // A proxy style takes ownership of its base, so it gets a fresh instance of the same name,
        // not the application's own style object.
        stil->setBaseStyle(QStyleFactory::create(QApplication::style()->name()));
        stil->setParent(QCoreApplication::instance());
    }
    return stil;
}

QRect GruppenStil::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                  SubControl sub, const QWidget* widget) const {
    const auto* gruppe = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || !gruppe)
        return QProxyStyle::subControlRect(control, option, sub, widget);
    const int titelHoehe = gruppe->text.isEmpty() ? 0 : option->fontMetrics.height();
    const QRect r = option->rect;
    switch (sub) {
    case SC_GroupBoxFrame:
        // With a 13-pixel caption the frame starts 6 pixels down and the contents 13; without one,
        // at 0 and 1.
        return r.adjusted(0, titelHoehe / 2, 0, 0);
    case SC_GroupBoxContents:
        return r.adjusted(1, qMax(titelHoehe, 1), -1, -1);
    case SC_GroupBoxLabel:
        return titelHoehe == 0
                   ? QRect()
                   : QRect(r.left() + TitelLinks, r.top(),
                           option->fontMetrics.horizontalAdvance(gruppe->text), titelHoehe);
    default:
        return {};
    }
}

// An etched frame, dark line and light line, whose top lines leave a gap for the caption.
void GruppenStil::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                     QPainter* painter, const QWidget* widget) const {
    const auto* gruppe = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || !gruppe) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QRect f = subControlRect(control, option, SC_GroupBoxFrame, widget);
    const QRect titel = subControlRect(control, option, SC_GroupBoxLabel, widget);
    auto linien = [&](int versatz, const QColor& farbe) {
        const int l = f.left() + versatz, o = f.top() + versatz;
        // The extra pixel leaves room for the second pass: in a frame spanning 0 to 99, the dark
        // line ends at 98 and the light one, shifted by 1, at 99.
        const int r = f.right() - 1 + versatz, u = f.bottom() - 1 + versatz;
        painter->setPen(farbe);
        // A group without text has a null caption rectangle, so its top line runs unbroken.
        if (titel.isValid()) {
            painter->drawLine(l, o, titel.left() - 1, o);
            painter->drawLine(titel.right() + 1, o, r, o);
        } else {
            painter->drawLine(l, o, r, o);
        }
        painter->drawLine(l, o, l, u);
        painter->drawLine(l, u, r, u);
        painter->drawLine(r, o, r, u);
    };
    painter->save();
    linien(0, option->palette.color(QPalette::Mid));
    linien(1, option->palette.color(QPalette::Light));
    painter->restore();
    if (titel.isValid())
        proxy()->drawItemText(painter, titel, Qt::AlignLeft | Qt::AlignVCenter, option->palette,
                              option->state & State_Enabled, gruppe->text, QPalette::WindowText);
}

} // namespace fernwerk
