#include "programicon.h"

#include <QFile>
#include <QPixmap>
#include <QtEndian>

static void InitIconResource()
{
    // The resource lives in a static library, whose registration the linker would drop.
    Q_INIT_RESOURCE(icon);
}

namespace shell {

namespace {

constexpr qsizetype kFileHeader = 6;
constexpr qsizetype kDirectoryEntry = 16;
constexpr qsizetype kBitmapHeader = 40;
// Larger images are not icons of this program's kind.
constexpr qint32 kLargest = 256;

// Little-endian numbers; the caller has made sure that the bytes are there.
quint32 U32(QByteArrayView data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.data() + at);
}

quint16 U16(QByteArrayView data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.data() + at);
}

qint32 I32(QByteArrayView data, qsizetype at)
{
    return qFromLittleEndian<qint32>(data.data() + at);
}

bool Bit(QByteArrayView row, int x)
{
    return (static_cast<uchar>(row[x / 8]) >> (7 - x % 8)) & 1;
}

// The palette index of pixel `x` in a row of `bits`-bit pixels, leftmost in the high bits.
int Index(QByteArrayView row, int x, int bits)
{
    const auto byte = static_cast<uchar>(row[x * bits / 8]);
    const int shift = 8 - bits - x * bits % 8;
    return (byte >> shift) & ((1 << bits) - 1);
}

} // namespace

QImage DecodeIcon(QByteArrayView file)
{
    // The file's header (reserved, type 1 for an icon, the number of images), then a directory
    // entry for each image, which gives its size and place in the file.
    if (file.size() < kFileHeader + kDirectoryEntry || U16(file, 0) != 0 || U16(file, 2) != 1 ||
        U16(file, 4) == 0)
        return {};
    const quint32 length = U32(file, kFileHeader + 8);
    const quint32 offset = U32(file, kFileHeader + 12);
    if (offset > quint32(file.size()) || length > quint32(file.size()) - offset)
        return {};
    const QByteArrayView image = file.sliced(offset, length);

    // A bitmap header whose height counts the colour image and the mask below it, the palette
    // in blue, green, red and a reserved byte, then both bitmaps, bottom row first, each row
    // padded to whole 32-bit words.
    if (image.size() < kBitmapHeader || U32(image, 0) != kBitmapHeader)
        return {};
    const qint32 width = I32(image, 4);
    const qint32 stacked = I32(image, 8);
    const int bits = U16(image, 14);
    const quint32 colours = U32(image, 32);
    if (width <= 0 || width > kLargest || stacked <= 0 || stacked % 2 != 0 ||
        stacked / 2 > kLargest || U16(image, 12) != 1 || U32(image, 16) != 0 ||
        (bits != 1 && bits != 4 && bits != 8) || colours > (1u << bits))
        return {};
    const int height = stacked / 2;
    const qsizetype paletteSize = colours != 0 ? colours : qsizetype(1) << bits;
    const qsizetype colourRow = (qsizetype(width) * bits + 31) / 32 * 4;
    const qsizetype maskRow = (qsizetype(width) + 31) / 32 * 4;
    const qsizetype colourAt = kBitmapHeader + 4 * paletteSize;
    const qsizetype maskAt = colourAt + colourRow * height;
    if (maskAt + maskRow * height > image.size())
        return {};

    QImage decoded(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        const qsizetype stored = height - 1 - y;
        const QByteArrayView colour = image.sliced(colourAt + stored * colourRow, colourRow);
        const QByteArrayView mask = image.sliced(maskAt + stored * maskRow, maskRow);
        auto* line = reinterpret_cast<QRgb*>(decoded.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int index = Index(colour, x, bits);
            if (index >= paletteSize)
                return {};
            const qsizetype entry = kBitmapHeader + 4 * index;
            const auto channel = [&](int at) { return static_cast<uchar>(image[entry + at]); };
            line[x] = Bit(mask, x) ? qRgba(0, 0, 0, 0) : qRgb(channel(2), channel(1), channel(0));
        }
    }
    return decoded;
}

QIcon ProgramIcon()
{
    InitIconResource();
    const QString path = QStringLiteral(":/icon/passport.ico");
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QImage image = DecodeIcon(file.readAll());
        if (!image.isNull())
            return QIcon(QPixmap::fromImage(image));
    }
    // Where even Qt cannot load it, the window system's generic icon takes its place.
    return QIcon(path);
}

} // namespace shell
