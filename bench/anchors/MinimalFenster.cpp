// minimal_window: the anchor for startup, memory and idle wake-ups. A Qt window of the program's
// size and nothing else; with --field it holds one focused text field, whose cursor blinks.
#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("minimal_window"));
    window.resize(1165, 462);
    if (argc > 1 && std::strcmp(argv[1], "--field") == 0) {
        auto* field = new QLineEdit(&window);
        field->setGeometry(10, 10, 200, 21);
        field->setFocus();
    }
    window.move(0, 0);
    window.show();
    return QApplication::exec();
}
