// The floors for the start-up benchmark: a Qt window of the main window's size, empty, or with
// one line of text in the window's font, which is the least that any window with text pays for
// fontconfig and a first font engine. What the program spends beyond them shows as the difference.
//   startup_floor [--label]
#include "form/windowframe.h"

#include <QApplication>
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
        // The face and size the program's window sets for all its controls, asked for the same
        // way: the family by name, a sans-serif hint, a size in pixels.
        QFont font(QStringLiteral("PT Sans"));
        font.setStyleHint(QFont::SansSerif);
        font.setPixelSize(11);
        window.setFont(font);
        auto* label = new QLabel(QStringLiteral("Электронный паспорт работы"), &window);
        label->move(8, 8);
        // A floor in a fallback face would measure another font's cost: refuse it.
        const QFontInfo used(label->font());
        if (used.family() != QLatin1String("PT Sans") || used.pixelSize() != 11) {
            std::fprintf(stderr, "startup_floor: the label is in %s %d px, not PT Sans 11 px\n",
                         qPrintable(used.family()), used.pixelSize());
            return 2;
        }
    }
    window.show();
    return QApplication::exec();
}
