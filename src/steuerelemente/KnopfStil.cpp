#include "steuerelemente/KnopfStil.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace fernwerk {

KnopfStil* KnopfStil::fuerAnwendung() {
    static QPointer<KnopfStil> stil;
    if (!stil) {
        stil = new KnopfStil;
        stil->setBaseStyle(QStyleFactory::create(QApplication::style()->name()));
        stil->setParent(QCoreApplication::instance());
    }
    return stil;
}

QRect KnopfStil::subElementRect(SubElement element, const QStyleOption* option,
                                const QWidget* widget) const {
    if (element == SE_PushButtonContents)
        return option->rect.adjusted(Rahmen, Rahmen, -Rahmen, -Rahmen);
    return QProxyStyle::subElementRect(element, option, widget);
}

// The theme paints the button's frame and face; a colour of the button's own then fills the
// inside of the frame, and the caption is centred on top, never cut at the inside's edges: some
// styles keep a margin there that the 45-pixel buttons have no room for.
void KnopfStil::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
    const auto* knopf = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (element != CE_PushButton || !knopf || !knopf->icon.isNull() ||
        (knopf->features & QStyleOptionButton::HasMenu)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    proxy()->drawControl(CE_PushButtonBevel, option, painter, widget);
    const QRect innen = subElementRect(SE_PushButtonContents, option, widget);
    if (widget && widget->palette().isBrushSet(QPalette::Active, QPalette::Button))
        painter->fillRect(innen, option->palette.button());
    QRect text = innen;
    if (option->state & (State_On | State_Sunken))
        text.translate(proxy()->pixelMetric(PM_ButtonShiftHorizontal, option, widget),
                       proxy()->pixelMetric(PM_ButtonShiftVertical, option, widget));
    proxy()->drawItemText(painter, text, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextDontClip,
                          option->palette, option->state & State_Enabled, knopf->text,
                          QPalette::ButtonText);
    if (option->state & State_HasFocus) {
        QStyleOptionFocusRect fokus;
        fokus.QStyleOption::operator=(*option);
        fokus.rect = subElementRect(SE_PushButtonFocusRect, option, widget);
        proxy()->drawPrimitive(PE_FrameFocusRect, &fokus, painter, widget);
    }
}

} // namespace fernwerk
