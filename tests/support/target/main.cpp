// fernwerk_target: a window with one text field that reports, one line per event on stdout,
// what it receives: "window <id>", "activated", "deactivated", "focusin", "focusout",
// "press <x> <y>" and "release <x> <y>" (screen coordinates of the left button), "text <field>",
// "key <combination>" for a key pressed in the field (e.g. "key Alt+1").
// Lines on stdin:
//   "clear" empties the field, answered with "cleared";
//   "title <text>" sets the window's title (an unread counter, another page), "titled";
//   "dialog <x> <y>" opens a dialog of the window (transient for it) over the screen point,
//   "popup <x> <y>" a popup (override-redirect, as menus are) over it; each answers
//   "dialog <id>" or "popup <id>" once shown and then reports its own events with that word in
//   front ("dialog press <x> <y>", "popup text <field>");
//   "close" closes them again, "closed";
//   "minimize" iconifies the window, "minimized"; "restore" shows it again, "restored";
//   "clipboard" answers "clipboard <text>" with the clipboard's text as this client reads it;
//   "fokus-spaet <ms>" makes the window take the keyboard focus late, as a busy messenger does:
//   answered "fokus-spaet <ms>", from then on a click does not focus it (WM_HINTS input False);
//   <ms> after a press on the inactive window it reports "fokus-holen" and sets the focus on
//   itself ("activated" and "focusin" follow). "fokus-spaet 0" switches it off. X11 only.
// fernwerk_target [CLASS] [--title TITLE]: the window's WM_CLASS class is CLASS, so that a test
// can run two different applications; without it, fernwerk_target. Its title is TITLE, without
// it CLASS + " – Fenster". On Wayland (QT_QPA_PLATFORM=wayland) CLASS is the application id, and
// positions are the window's own: a Wayland client does not learn where it is on the screen.
#include "FokusSetzen.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

namespace {

void report(const QString& line) {
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

class Recorder : public QObject {
public:
    Recorder(QWidget* window, QLineEdit* field) : window_(window), field_(field) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Mouse events are taken at the native window, which sees each one exactly once.
        const bool atWindow = watched == window_->windowHandle();
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            if (atWindow) {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                const QPoint p = mouse->globalPosition().toPoint();
                report(QStringLiteral("%1 %2 %3")
                           .arg(event->type() == QEvent::MouseButtonPress ? "press" : "release")
                           .arg(p.x())
                           .arg(p.y()));
            }
            break;
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            if (watched == window_)
                report(event->type() == QEvent::WindowActivate ? "activated" : "deactivated");
            break;
        case QEvent::KeyPress:
            if (watched == field_)
                report(QStringLiteral("key ") +
                       QKeySequence(static_cast<QKeyEvent*>(event)->keyCombination()).toString());
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            if (watched == field_)
                report(event->type() == QEvent::FocusIn ? "focusin" : "focusout");
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget* window_;
    QLineEdit* field_;
};

// A further window of the same process, reporting its clicks and its field's text with its
// name in front.
class Nebenfenster : public QObject {
public:
    Nebenfenster(const QString& name, QWidget* fenster)
        : QObject(fenster), name_(name), fenster_(fenster) {
        auto* feld = new QLineEdit(fenster);
        auto* layout = new QVBoxLayout(fenster);
        layout->addWidget(feld);
        layout->addStretch();
        QObject::connect(feld, &QLineEdit::textChanged, [this](const QString& text) {
            report(name_ + QStringLiteral(" text ") + text);
        });
        qApp->installEventFilter(this);
    }
    // The screen point lies well inside it.
    void zeigenUeber(int x, int y) {
        fenster_->setGeometry(x - 150, y - 60, 300, 140);
        fenster_->show();
        fenster_->raise();
        report(QStringLiteral("%1 %2").arg(name_).arg(fenster_->winId()));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((event->type() == QEvent::MouseButtonPress ||
             event->type() == QEvent::MouseButtonRelease) &&
            watched == fenster_->windowHandle()) {
            const QPoint p = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            report(QStringLiteral("%1 %2 %3 %4")
                       .arg(name_, event->type() == QEvent::MouseButtonPress ? "press" : "release")
                       .arg(p.x())
                       .arg(p.y()));
        }
        return false;
    }

private:
    QString name_;
    QWidget* fenster_;
};

// A click leaves the focus where it was; the window takes it itself a while after the press.
// The window manager is bypassed for that: it would hand the focus only to a window it may focus.
class SpaeterFokus : public QObject {
public:
    explicit SpaeterFokus(QWidget* fenster) : fenster_(fenster) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] { holen(); });
    }
    void setzen(int ms) {
        ms_ = ms;
        timer_.stop();
        fenster_->windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus,
                                          ms_ > 0 && !fenster_->isActiveWindow());
    }

protected:
    // Installed after the recorder, so it runs first: the window refuses the focus again
    // before it reports "deactivated".
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (ms_ <= 0)
            return false;
        if (event->type() == QEvent::WindowDeactivate && watched == fenster_)
            fenster_->windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus, true);
        if (event->type() == QEvent::MouseButtonPress && watched == fenster_->windowHandle() &&
            !fenster_->isActiveWindow() && !timer_.isActive())
            timer_.start(ms_);
        return false;
    }

private:
    void holen() {
        report(QStringLiteral("fokus-holen"));
        fenster_->windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus, false);
        FokusSetzen(fenster_->windowHandle());
    }

    QWidget* fenster_;
    int ms_ = 0;
    QTimer timer_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString titel;
    if (const qsizetype i = args.indexOf(QStringLiteral("--title"));
        i >= 0 && i + 1 < args.size()) {
        titel = args[i + 1];
        args.remove(i, 2);
    }
    const QString klasse = args.isEmpty() ? QStringLiteral("fernwerk_target") : args.front();
    QCoreApplication::setApplicationName(klasse); // Qt's WM_CLASS class
    QGuiApplication::setDesktopFileName(klasse);  // the Wayland application id
    QWidget window;
    window.setWindowTitle(titel.isEmpty() ? klasse + QStringLiteral(" – Fenster") : titel);
    auto* field = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    layout->addStretch();
    window.resize(400, 300);
    field->setFocus();

    Recorder recorder(&window, field);
    app.installEventFilter(&recorder);
    SpaeterFokus spaeterFokus(&window);
    app.installEventFilter(&spaeterFokus);
    QObject::connect(field, &QLineEdit::textChanged,
                     [](const QString& text) { report(QStringLiteral("text ") + text); });

    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&commands, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            commands.setEnabled(false); // the test has gone
            return;
        }
        pending.append(buffer, n);
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1)) {
            const QString line = QString::fromUtf8(pending.left(end));
            const QStringList words = line.split(u' ');
            if (line == u"clear") {
                field->clear();
                report(QStringLiteral("cleared"));
            } else if (line.startsWith(u"title ")) {
                window.setWindowTitle(line.mid(6));
                report(QStringLiteral("titled"));
            } else if (words.size() == 3 && words[0] == u"dialog") {
                // A QDialog with a parent is transient for it and typed a dialog.
                auto* dialog = new QDialog(&window);
                dialog->setAttribute(Qt::WA_DeleteOnClose);
                dialog->setWindowTitle(QStringLiteral("Dialog"));
                (new Nebenfenster(QStringLiteral("dialog"), dialog))
                    ->zeigenUeber(words[1].toInt(), words[2].toInt());
            } else if (words.size() == 3 && words[0] == u"popup") {
                // Bypassing the window manager makes it override-redirect, as menus are, without
                // the pointer grab of a Qt::Popup.
                auto* popup = new QWidget(nullptr, Qt::Window | Qt::X11BypassWindowManagerHint |
                                                       Qt::FramelessWindowHint);
                popup->setAttribute(Qt::WA_DeleteOnClose);
                (new Nebenfenster(QStringLiteral("popup"), popup))
                    ->zeigenUeber(words[1].toInt(), words[2].toInt());
            } else if (line == u"close") {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w != &window)
                        w->close();
                report(QStringLiteral("closed"));
            } else if (line == u"clipboard") {
                report(QStringLiteral("clipboard ") + QGuiApplication::clipboard()->text());
            } else if (line == u"minimize") {
                window.showMinimized();
                report(QStringLiteral("minimized"));
            } else if (line == u"restore") {
                window.showNormal();
                window.activateWindow();
                report(QStringLiteral("restored"));
            } else if (words.size() == 2 && words[0] == u"fokus-spaet") {
                spaeterFokus.setzen(words[1].toInt());
                report(line);
            }
        }
    });

    window.show();
    report(QStringLiteral("window %1").arg(window.winId()));
    return app.exec();
}
