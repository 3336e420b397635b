// Turns the banner picture into C++ source that holds its pixels as the window shows them, so
// that the program decodes no picture file when it starts.
//   banner_pixels PICTURE OUTPUT.cpp
#include <QImage>
#include <cstdio>
#include <fstream>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: banner_pixels PICTURE OUTPUT.cpp\n");
        return 2;
    }
    const QImage picture(QString::fromLocal8Bit(argv[1]));
    if (picture.isNull()) {
        std::fprintf(stderr, "banner_pixels: cannot read %s\n", argv[1]);
        return 1;
    }
    // Opaque pixels in the layout that an opaque pixmap keeps, so that showing them is a copy.
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);

    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << "// Made from " << picture.width() << " x " << picture.height()
        << " banner.png by banner_pixels when the program is built.\n"
           "#include \"banner.h\"\n\n"
           "namespace form::banner {\n\n"
           "extern const int kWidth = "
        << pixels.width() << ";\nextern const int kHeight = " << pixels.height()
        << ";\nalignas(16) extern const unsigned char kPixels[] = {\n";
    for (int y = 0; y < pixels.height(); ++y) {
        const uchar* line = pixels.constScanLine(y);
        for (qsizetype x = 0; x < pixels.bytesPerLine(); ++x) {
            out << unsigned(line[x]) << ',';
            if (x % 32 == 31)
                out << '\n';
        }
        out << '\n';
    }
    out << "};\n\n} // namespace form::banner\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "banner_pixels: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
