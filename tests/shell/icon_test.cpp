// The program's icon: the layout of its file, and its use as application and window icon.
#include "programicon.h"
#include "shell_test_main.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QtEndian>

namespace {

quint32 U32(const QByteArray& data, int offset)
{
    return qFromLittleEndian<quint32>(data.constData() + offset);
}

quint16 U16(const QByteArray& data, int offset)
{
    return qFromLittleEndian<quint16>(data.constData() + offset);
}

quint8 U8(const QByteArray& data, int offset)
{
    return static_cast<quint8>(data.at(offset));
}

QByteArray IconBytes()
{
    QFile file(QStringLiteral(":/icon/passport.ico"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class IconTest : public QObject {
    Q_OBJECT

private slots:
    void fileLayout_data();
    void fileLayout();
    void sizesAddUp();
    void maskMarksTransparentPixels();
    void isTheApplicationIcon();
    void decodedAsQtDecodesIt();
    void damagedFilesDecodeToNothing_data();
    void damagedFilesDecodeToNothing();
};

void IconTest::fileLayout_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width");
    QTest::addColumn<quint32>("value");
    // File header.
    QTest::newRow("reserved") << 0 << 2 << 0u;
    QTest::newRow("type icon") << 2 << 2 << 1u;
    QTest::newRow("one image") << 4 << 2 << 1u;
    // Directory entry.
    QTest::newRow("entry width") << 6 << 1 << 32u;
    QTest::newRow("entry height") << 7 << 1 << 32u;
    QTest::newRow("entry colours") << 8 << 1 << 16u;
    QTest::newRow("entry reserved") << 9 << 1 << 0u;
    QTest::newRow("entry image size") << 14 << 4 << 744u;
    QTest::newRow("entry image offset") << 18 << 4 << 22u;
    // Bitmap header of the image.
    QTest::newRow("bitmap header size") << 22 << 4 << 40u;
    QTest::newRow("bitmap width") << 26 << 4 << 32u;
    QTest::newRow("bitmap height, image and mask") << 30 << 4 << 64u;
    QTest::newRow("planes") << 34 << 2 << 1u;
    QTest::newRow("bits per pixel") << 36 << 2 << 4u;
    QTest::newRow("no compression") << 38 << 4 << 0u;
}

void IconTest::fileLayout()
{
    QFETCH(int, offset);
    QFETCH(int, width);
    QFETCH(quint32, value);
    const QByteArray data = IconBytes();
    QCOMPARE(data.size(), 766);
    const quint32 actual = width == 1   ? U8(data, offset)
                           : width == 2 ? U16(data, offset)
                                        : U32(data, offset);
    QCOMPARE(actual, value);
}

void IconTest::sizesAddUp()
{
    // The parts of the file, each sized from the file's own fields, fill it exactly.
    const QByteArray data = IconBytes();
    const int images = U16(data, 4);
    const int imageSize = int(U32(data, 14));
    const int imageOffset = int(U32(data, 18));
    const int bitmapHeader = int(U32(data, imageOffset));
    const int width = int(U32(data, imageOffset + 4));
    const int height = int(U32(data, imageOffset + 8)) / 2; // the colour image, then the mask
    const int bitsPerPixel = U16(data, imageOffset + 14);
    const int colours = 1 << bitsPerPixel;
    // Rows of both the colour image and the mask are padded to whole 32-bit words.
    const int pixels = (width * bitsPerPixel + 31) / 32 * 4 * height;
    const int mask = (width + 31) / 32 * 4 * height;

    // A 6-byte file header and a 16-byte directory entry per image come first.
    QCOMPARE(imageOffset, 6 + 16 * images);
    QCOMPARE(bitmapHeader + 4 * colours + pixels + mask, imageSize);
    QCOMPARE(imageOffset + imageSize, data.size());
    // Palette entries are blue, green, red and a reserved zero.
    for (int i = 0; i < colours; ++i)
        QCOMPARE(U8(data, imageOffset + bitmapHeader + 4 * i + 3), 0u);
}

void IconTest::maskMarksTransparentPixels()
{
    const QImage image(QStringLiteral(":/icon/passport.ico"));
    QCOMPARE(image.size(), QSize(32, 32));
    QVERIFY(image.hasAlphaChannel());
    // The corners lie outside the booklet; its middle is opaque.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(16, 16)), 255);
}

void IconTest::isTheApplicationIcon()
{
    const QIcon icon = QApplication::windowIcon();
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(32, 32)});
    QWidget window;
    QCOMPARE(window.windowIcon().cacheKey(), icon.cacheKey());
}

void IconTest::decodedAsQtDecodesIt()
{
    // The program decodes its icon itself; the pixels are those that Qt's image plugin reads,
    // and those that every window shows. Fully transparent pixels count as one colour.
    const QImage qt = QImage(QStringLiteral(":/icon/passport.ico"))
                          .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QVERIFY(!qt.isNull());
    const QImage decoded =
        shell::DecodeIcon(IconBytes()).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(decoded, qt);
    const QImage shown = QApplication::windowIcon()
                             .pixmap(QSize(32, 32))
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(shown, qt);
}

void IconTest::damagedFilesDecodeToNothing_data()
{
    QTest::addColumn<QByteArray>("file");
    const QByteArray file = IconBytes();
    const auto with = [&file](qsizetype at, QByteArray bytes) {
        QByteArray changed = file;
        changed.replace(at, bytes.size(), bytes);
        return changed;
    };
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("header only") << file.first(6);
    QTest::newRow("a cursor") << with(2, QByteArray("\x02\x00", 2));
    QTest::newRow("no image") << with(4, QByteArray("\x00\x00", 2));
    QTest::newRow("image past the end") << with(18, QByteArray("\xf0\x02\x00\x00", 4));
    QTest::newRow("image longer than the file") << with(14, QByteArray("\xe9\x02\x00\x00", 4));
    QTest::newRow("cut in the mask") << file.first(file.size() - 1);
    QTest::newRow("24 bits a pixel") << with(36, QByteArray("\x18\x00", 2));
    QTest::newRow("compressed") << with(38, QByteArray("\x02\x00\x00\x00", 4));
    QTest::newRow("odd stacked height") << with(30, QByteArray("\x41\x00\x00\x00", 4));
    QTest::newRow("no width") << with(26, QByteArray("\x00\x00\x00\x00", 4));
    QTest::newRow("huge") << with(26, QByteArray("\x00\x00\x01\x00", 4));
    QTest::newRow("palette beyond the pixels' reach")
        << with(54, QByteArray("\x11\x00\x00\x00", 4));
    QTest::newRow("index past a short palette") << with(54, QByteArray("\x02\x00\x00\x00", 4));
}

void IconTest::damagedFilesDecodeToNothing()
{
    QFETCH(QByteArray, file);
    QVERIFY(shell::DecodeIcon(file).isNull());
}

SHELL_TEST_MAIN(IconTest)
#include "icon_test.moc"
