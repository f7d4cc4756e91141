#include "steuerelemente/Rollbereich.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>

namespace fernwerk {

Rollbereich::Rollbereich(QSize inhaltGroesse, QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("Rollbereich"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    // The window's background shows through, as if the controls lay on the window itself.
    viewport()->setAutoFillBackground(false);
    auto* flaeche = new QWidget;
    flaeche->setObjectName(QStringLiteral("Rollinhalt"));
    flaeche->setFixedSize(inhaltGroesse);
    setWidget(flaeche);

    // Tab already scrolls to the control it reaches; a click, Ctrl+Tab or the program may move
    // the focus too.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* jetzt) {
        if (jetzt && widget()->isAncestorOf(jetzt))
            ensureWidgetVisible(jetzt, 0, 0);
    });
}

int Rollbereich::ganzeHoehe(int breite) const {
    const int hoehe = widget()->height();
    if (breite >= widget()->width())
        return hoehe;
    return hoehe + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, horizontalScrollBar());
}

} // namespace fernwerk
