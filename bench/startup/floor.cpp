// The floor for the start-up benchmark: an empty Qt window of the main window's size, so that
// what the program spends beyond Qt's own start shows as the difference.
//   startup_floor [--label]   with --label, the window shows one line of text, which is the
//                             least that any window with text pays for its fonts
#include "app/windowframe.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.move(shell::kFrameLeft, shell::kFrameTop);
    window.resize(shell::kClientWidth, shell::kClientHeight);
    if (QApplication::arguments().contains(QStringLiteral("--label")))
        new QLabel(QStringLiteral("Электронный паспорт работы"), &window);
    window.show();
    return QApplication::exec();
}
