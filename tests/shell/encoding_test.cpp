// The boundary between Qt's strings and the Windows-1251 bytes of the record.
#include "shell/encoding.h"

#include <QTest>

using namespace Qt::StringLiterals;

class EncodingTest : public QObject {
    Q_OBJECT

private slots:
    void toCp1251_data();
    void toCp1251();
    void roundTripsEveryByte();
};

void EncodingTest::toCp1251_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("latin") << u"ID 550000"_s << QByteArray("ID 550000");
    QTest::newRow("cyrillic") << u"Ёж яблоко"_s << QByteArray("\xA8\xE6 \xFF\xE1\xEB\xEE\xEA\xEE");
    QTest::newRow("punctuation of the code page")
        << u"«№ 1 — €»"_s << QByteArray("\xAB\xB9 1 \x97 \x88\xBB");
    QTest::newRow("outside the code page") << u"日本 ✓"_s << QByteArray("?? ?");
    QTest::newRow("outside the BMP is one character") << u"a\U0001F600b"_s << QByteArray("a?b");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?");
    QTest::newRow("CR LF of a memo") << u"a\r\nb"_s << QByteArray("a\r\nb");
    QTest::newRow("empty") << QString() << QByteArray();
}

void EncodingTest::toCp1251()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const std::string encoded = shell::ToCp1251(text);
    QCOMPARE(QByteArray::fromStdString(encoded), bytes);
    // The SUB byte that a stock codec puts for a missing character never appears.
    QVERIFY(encoded.find('\x1A') == std::string::npos);
}

void EncodingTest::roundTripsEveryByte()
{
    // All but 0x98, which Windows-1251 leaves unassigned and no passport holds.
    std::string all;
    for (int b = 0; b < 256; ++b) {
        if (b != 0x98)
            all += static_cast<char>(b);
    }
    QCOMPARE(shell::ToCp1251(shell::FromCp1251(all)), all);
    QCOMPARE(shell::ToCp1251(shell::FromCp1251("\x98")), std::string("?"));
}

QTEST_APPLESS_MAIN(EncodingTest)
#include "encoding_test.moc"
