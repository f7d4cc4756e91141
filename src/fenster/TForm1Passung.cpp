// The window on the screen it is on. On a scaled desktop the designed window can be larger than
// the screen: it opens no larger than the screen's free area leaves room for, frame included, and
// with its frame inside that area, so that its title bar and every control can be reached. A
// window that fits keeps its size and place.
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
    if (const QScreen* bildschirm = screen()) {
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

// lageImmer: the frame is moved inside the free area also when the size stays.
void TForm1::einpassen(bool lageImmer) {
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

    const QSize groesse = size().boundedTo(platz_);
    const bool kleiner = groesse != size();
    if (kleiner)
        resize(groesse);
    if (!kleiner && !lageImmer)
        return;
    const QSize aussen = groesse.grownBy(raender);
    const QPoint lage(
        qBound(frei.left(), rahmen.left(), frei.left() + frei.width() - aussen.width()),
        qBound(frei.top(), rahmen.top(), frei.top() + frei.height() - aussen.height()));
    if (lage != rahmen.topLeft())
        move(lage);
}

} // namespace fernwerk
