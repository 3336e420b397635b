// The floors for the start-up benchmark: a Qt window where the main window opens, of the size it
// ends at, empty, or with one line of text in the window's face and size, which is the least that
// any window with text pays for fontconfig, the face's file and a first font engine. What the
// program spends beyond them shows as the difference. It opens at that size, and a window manager
// frames it as it is: it has nothing to fit.
//   startup_floor [--size WIDTHxHEIGHT] [--label]   (the size of its client area; by default the
//                                                   main window's designed client size)
#include "form/windowframe.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QWidget>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    QSize size(form::kClientWidth, form::kClientHeight);
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--size")); at > 0) {
        const QStringList parts = arguments.value(at + 1).split(QLatin1Char('x'));
        if (parts.size() == 2)
            size = QSize(parts[0].toInt(), parts[1].toInt());
        if (size.isEmpty()) {
            std::fprintf(stderr, "startup_floor: --size wants WIDTHxHEIGHT\n");
            return 2;
        }
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.move(form::kFrameLeft, form::kFrameTop);
    window.resize(size);
    if (arguments.contains(QStringLiteral("--label"))) {
        // The face and size the program's window sets for all its controls, loaded and asked for
        // the same way: the bitmap face's file of that size, then the family by name and the
        // strike's size in pixels.
        QFontDatabase::addApplicationFont(QStringLiteral(PASSPORT_WINDOW_FONT));
        QFont font(QStringLiteral("MS Sans Serif"));
        font.setPixelSize(13);
        window.setFont(font);
        auto* label = new QLabel(QStringLiteral("Электронный паспорт работы"), &window);
        label->move(8, 8);
        // A floor in a fallback face would measure another font's cost: refuse it.
        const QFontInfo used(label->font());
        if (used.family() != QLatin1String("MS Sans Serif") || used.pixelSize() != 13) {
            std::fprintf(stderr,
                         "startup_floor: the label is in %s %d px, not MS Sans Serif 13 px\n",
                         qPrintable(used.family()), used.pixelSize());
            return 2;
        }
    }
    window.show();
    return QApplication::exec();
}
