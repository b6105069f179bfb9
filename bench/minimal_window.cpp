// The floor of a start-up: a Qt Widgets program that shows one empty window
// of the main window's size and nothing else. The start-up benchmark runs it
// exactly as it runs the booking program. With --label the window shows one
// line of text: the floor of any window that shows text.

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(650, 579);
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("--label")) {
        auto* label = new QLabel(QStringLiteral("Kolvaro"), &window);
        label->move(8, 8);
    }
    window.show();
    return application.exec();
}
