// Writes the program's icon as a square PNG of a given size: icon_png ICON SIZE OUT.PNG
// The size must be a whole multiple of the icon's own, so that every pixel of the 16-colour
// picture becomes a clean block instead of a blur.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s ICON SIZE OUT.PNG\n", argv[0]);
        return 2;
    }
    const QString in = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[3]);
    bool sizeOk = false;
    const int size = QString::fromLocal8Bit(argv[2]).toInt(&sizeOk);

    QImageReader reader(in);
    const QImage icon = reader.read();
    if (icon.isNull()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(reader.errorString()));
        return 1;
    }
    if (!sizeOk || size <= 0 || icon.width() != icon.height() || size % icon.width() != 0) {
        std::fprintf(stderr, "%s: a %dx%d icon does not scale cleanly to %s\n", argv[1],
                     icon.width(), icon.height(), argv[2]);
        return 1;
    }

    const QImage png = icon.convertToFormat(QImage::Format_ARGB32)
                           .scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!QDir().mkpath(QFileInfo(out).path()) || !png.save(out, "PNG")) {
        std::fprintf(stderr, "%s: cannot write\n", argv[3]);
        return 1;
    }
    return 0;
}
