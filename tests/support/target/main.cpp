// fernwerk_target: a window with one text field that reports, one line per event on stdout,
// what it receives: "window <id>", "activated", "deactivated", "focusin", "focusout",
// "press <x> <y>" and "release <x> <y>" (screen coordinates of the left button), "text <field>",
// "key <combination>" for a key pressed in the field (e.g. "key Alt+1").
// The line "clear" on stdin empties the field and is answered with "cleared".
// fernwerk_target [CLASS]: the window's WM_CLASS class (and title) is CLASS, so that a test can
// run two different applications; without it, fernwerk_target.
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSocketNotifier>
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

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString klasse = argc > 1 ? QString::fromLocal8Bit(argv[1]) : "fernwerk_target";
    QCoreApplication::setApplicationName(klasse); // Qt's WM_CLASS class
    QWidget window;
    window.setWindowTitle(klasse + QStringLiteral(" – Fenster"));
    auto* field = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    layout->addStretch();
    window.resize(400, 300);
    field->setFocus();

    Recorder recorder(&window, field);
    app.installEventFilter(&recorder);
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
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1))
            if (pending.left(end) == "clear") {
                field->clear();
                report(QStringLiteral("cleared"));
            }
    });

    window.show();
    report(QStringLiteral("window %1").arg(window.winId()));
    return app.exec();
}
