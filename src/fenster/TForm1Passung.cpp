// The window on the screen it is on. On a scaled desktop the designed window can be larger than
// the screen: it opens no larger than the screen's free area leaves room for, frame included, and
// in a direction it had to shrink in, with its frame inside that area, so that its title bar and
// every control can be reached. A window that fits keeps its size and the place it was closed at,
// also partly beyond the screen's edge, unless its top left corner has left the screen.
#include "fenster/TForm1.h"

#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include <cmath>

namespace fernwerk {

namespace {

// The frame's width on each side; none until the window manager has framed the window.
QMargins rahmenRaender(const QRect& rahmen, const QRect& innen) {
    return {innen.left() - rahmen.left(), innen.top() - rahmen.top(),
            rahmen.right() - innen.right(), rahmen.bottom() - innen.bottom()};
}

} // namespace

// The window is fitted once the window manager has mapped it: a change of its geometry before
// would have the window manager keep the window's inside at its place and put the frame around
// it, out over the screen's edge. Until then only the smallest size follows the screen, so that
// the window manager may place it smaller.
void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (QWindow* fenster = windowHandle(); fenster && !bildschirmVerbunden_) {
        bildschirmVerbunden_ = true;
        connect(fenster, &QWindow::screenChanged, this, [this] { einpassen(false); });
        fenster->installEventFilter(this);
    }
    abgebildet_ = false;
    rahmenGesehen_ = false;
    // Asked now, as the window manager may already keep part of such a window on the screen.
    if (const QScreen* bildschirm = screen()) {
        eckeDraussen_ = !bildschirm->availableGeometry().contains(frameGeometry().topLeft());
        platz_ = bildschirm->availableGeometry().size();
        mindestGroesseSetzen();
    }
}

bool TForm1::eventFilter(QObject* objekt, QEvent* event) {
    if (event->type() == QEvent::Expose && objekt == windowHandle() && isVisible() &&
        !abgebildet_) {
        abgebildet_ = true;
        QTimer::singleShot(0, this, [this] { einpassen(true); });
    }
    if (event->type() == QEvent::Expose)
        rahmenPruefen();
    return QWidget::eventFilter(objekt, event);
}

void TForm1::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    rahmenPruefen();
}

// Once the frame's size is known, the window is fitted again with it.
void TForm1::rahmenPruefen() {
    if (rahmenGesehen_ || !abgebildet_ || !isVisible() ||
        rahmenRaender(frameGeometry(), geometry()).isNull())
        return;
    rahmenGesehen_ = true;
    QTimer::singleShot(0, this, [this] { einpassen(true); });
}

// beimOeffnen: also a window that keeps its size is moved onto the screen if its top left corner
// lies beyond the screen's edges.
void TForm1::einpassen(bool beimOeffnen) {
    const QScreen* bildschirm = screen();
    if (!isVisible() || isMinimized() || !bildschirm)
        return;
    const QRect rahmen = frameGeometry();
    const QMargins raender = rahmenRaender(rahmen, geometry());
    // At a fractional scale the frame's device pixels round either way: one to spare on each side.
    const qreal faktor = devicePixelRatioF();
    const int reserve = faktor == std::round(faktor) ? 0 : 1;
    const QRect frei = bildschirm->availableGeometry().marginsRemoved(
        QMargins(reserve, reserve, reserve, reserve));
    platz_ = frei.size().shrunkBy(raender);
    mindestGroesseSetzen();
    if (isMaximized() || isFullScreen())
        return;

    const QSize vorher = size();
    const QSize groesse = vorher.boundedTo(platz_);
    if (groesse != vorher)
        resize(groesse);
    const bool verloren = beimOeffnen && eckeDraussen_;
    const QSize aussen = groesse.grownBy(raender);
    QPoint lage = rahmen.topLeft();
    if (verloren || groesse.width() < vorher.width())
        lage.setX(qBound(frei.left(), lage.x(), frei.left() + frei.width() - aussen.width()));
    if (verloren || groesse.height() < vorher.height())
        lage.setY(qBound(frei.top(), lage.y(), frei.top() + frei.height() - aussen.height()));
    if (lage != rahmen.topLeft())
        move(lage);
}

} // namespace fernwerk
