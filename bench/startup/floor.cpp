// The floor for the start-up benchmark: an empty Qt window of the main window's size, so that
// what the program spends beyond Qt's own start shows as the difference.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.move(249, 15);
    window.resize(721, 734);
    window.show();
    return QApplication::exec();
}
