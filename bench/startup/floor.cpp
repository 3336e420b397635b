// The floors for the start-up benchmark: a Qt window of the main window's size, empty, or with
// one line of text in the window's face and size, which is the least that any window with text
// pays for fontconfig, the face's file and a first font engine. What the program spends beyond
// them shows as the difference.
//   startup_floor [--label]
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
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.move(form::kFrameLeft, form::kFrameTop);
    window.resize(form::kClientWidth, form::kClientHeight);
    if (QApplication::arguments().contains(QStringLiteral("--label"))) {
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
