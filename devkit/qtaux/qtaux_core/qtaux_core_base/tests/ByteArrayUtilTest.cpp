/*
 * Checks the byte and number helpers of ByteArrayUtil: hex decoding, range-checked parsing,
 * comparison, and random data. The parsing helpers report success through their return value and
 * write the output only when the whole text is valid, so failing rows start from a known old value
 * and expect it back. The random helpers have no fixed result, so they are checked by length, by
 * coverage of byte values, and by how often true comes up.
 */
#include "ByteArrayUtil.h"

#include <QTest>

#include <bitset>
#include <cmath>
#include <limits>

class ByteArrayUtilTest : public QObject
{
    Q_OBJECT

private slots:
    void fromHex_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("mixed case") << QByteArray("0aFF") << true << QByteArray("\x0a\xff", 2);
        // Upper and lower case digits decode alike, so the 22 digits give 11 bytes that end in
        // abcdef twice.
        QTest::newRow("all digits") << QByteArray("0123456789abcdefABCDEF")
                                    << true << QByteArray::fromHex("0123456789abcdefabcdef");
        QTest::newRow("zero byte") << QByteArray("00") << true << QByteArray(1, '\0');
        // Empty text is valid and sets the output to an empty array, unlike the failing rows,
        // which leave the output alone.
        QTest::newRow("empty") << QByteArray() << true << QByteArray();
        QTest::newRow("odd length") << QByteArray("abc") << false << QByteArray();
        QTest::newRow("no digits") << QByteArray("zz") << false << QByteArray();
        // Two good pairs come before the bad one. The decoded part must not reach the output.
        QTest::newRow("bad digit in last pair") << QByteArray("00aag0") << false << QByteArray();
        // Number parsers such as strtol skip a leading blank and accept a sign, so the digits of a
        // pair have to be checked themselves.
        QTest::newRow("blank in pair") << QByteArray(" f") << false << QByteArray();
        QTest::newRow("trailing blank in pair") << QByteArray("f ") << false << QByteArray();
        QTest::newRow("sign in pair") << QByteArray("+f") << false << QByteArray();
        QTest::newRow("prefix") << QByteArray("0x") << false << QByteArray();
        // The explicit length keeps the zero byte in the array; without it the text would end
        // after the first digit.
        QTest::newRow("zero byte in text") << QByteArray("0\0", 2) << false << QByteArray();
    }

    void fromHex()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        QFETCH(QByteArray, bytes);
        const QByteArray untouched("untouched");
        QByteArray out = untouched;
        if (!ok) {
            const QString message = QStringLiteral("Wrong hexEncoded arg: \"%1\"")
                                        .arg(QString::fromLatin1(text).replace(QChar(0), "\\u0000"));
            QTest::ignoreMessage(QtCriticalMsg, qPrintable(message));
        }
        QCOMPARE(ByteArrayUtil::fromHex(text, &out), ok);
        QCOMPARE(out, ok ? bytes : untouched);
    }

    void fromHexReversesToHex()
    {
        // All 256 byte values go through both digit cases. toHex writes lower case, so the upper
        // case text has to be made from it.
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all.append(char(i));
        QByteArray upper;
        QByteArray lower;
        QVERIFY(ByteArrayUtil::fromHex(all.toHex().toUpper(), &upper));
        QVERIFY(ByteArrayUtil::fromHex(all.toHex(), &lower));
        QCOMPARE(upper, all);
        QCOMPARE(lower, all);
    }

    void parseNumbers_data()
    {
        QTest::addColumn<int>("width"); // 8 and 16: unsigned helpers, 64: the signed one
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("base");
        QTest::addColumn<bool>("ok");
        // In rows with ok set to false this value is not used; the check then expects the old
        // output, 77.
        QTest::addColumn<qint64>("value");
        QTest::newRow("u8 max") << 8 << "255" << 10 << true << qint64(255);
        QTest::newRow("u8 zero") << 8 << "0" << 10 << true << qint64(0);
        // Cut to eight bits, 256 would become 0 and -1 would become 255. Both must be refused
        // instead.
        QTest::newRow("u8 over") << 8 << "256" << 10 << false << qint64(0);
        QTest::newRow("u8 negative") << 8 << "-1" << 10 << false << qint64(0);
        QTest::newRow("u8 hex base") << 8 << "ff" << 16 << true << qint64(255);
        QTest::newRow("u16 max") << 16 << "65535" << 10 << true << qint64(65535);
        QTest::newRow("u16 over") << 16 << "65536" << 10 << false << qint64(0);
        // This is 2^64 + 1, which would wrap to 1 and look like a valid result. The next row is
        // 2^64 - 1, whose low 16 bits are 65535, so the range must be checked before narrowing.
        QTest::newRow("u16 over by 2^64") << 16 << "18446744073709551617" << 10 << false << qint64(0);
        QTest::newRow("u16 u64 max") << 16 << "18446744073709551615" << 10 << false << qint64(0);
        QTest::newRow("u16 empty") << 16 << "" << 10 << false << qint64(0);
        QTest::newRow("u16 word") << 16 << "http" << 10 << false << qint64(0);
        // Digits followed by other text are refused as a whole; the leading 80 is not taken.
        QTest::newRow("u16 number then text") << 16 << "80a" << 10 << false << qint64(0);
        QTest::newRow("i64 negative") << 64 << "-5" << 10 << true << qint64(-5);
        QTest::newRow("i64 max") << 64 << "9223372036854775807" << 10 << true
                                 << std::numeric_limits<qint64>::max();
        QTest::newRow("i64 min") << 64 << "-9223372036854775808" << 10 << true
                                 << std::numeric_limits<qint64>::min();
        // One above the qint64 maximum, so it must fail and not wrap to the minimum.
        QTest::newRow("i64 over") << 64 << "9223372036854775808" << 10 << false << qint64(0);
        QTest::newRow("i64 fraction") << 64 << "1.5" << 10 << false << qint64(0);
        QTest::newRow("i64 word") << 64 << "abc" << 10 << false << qint64(0);
    }

    void parseNumbers()
    {
        QFETCH(int, width);
        QFETCH(QString, text);
        QFETCH(int, base);
        QFETCH(bool, ok);
        QFETCH(qint64, value);
        // The output keeps its old value on failure.
        if (width == 8) {
            quint8 out = 77;
            QCOMPARE(ByteArrayUtil::parseUInt8(text, &out, base), ok);
            QCOMPARE(qint64(out), ok ? value : 77);
        } else if (width == 16) {
            quint16 out = 77;
            QCOMPARE(ByteArrayUtil::parseUInt16(text, &out, base), ok);
            QCOMPARE(qint64(out), ok ? value : 77);
        } else {
            qint64 out = 77;
            QCOMPARE(ByteArrayUtil::parseInt64(text, &out, base), ok);
            QCOMPARE(out, ok ? value : 77);
        }
    }

    void equalsInConstantTime_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<bool>("equal");

        QTest::newRow("same") << QByteArray("0F3A9C") << QByteArray("0F3A9C") << true;
        // A null array and an empty one count as equal.
        QTest::newRow("both empty") << QByteArray() << QByteArray("") << true;
        QTest::newRow("first byte differs") << QByteArray("1F3A9C") << QByteArray("0F3A9C") << false;
        QTest::newRow("last byte differs") << QByteArray("0F3A9D") << QByteArray("0F3A9C") << false;
        // The second bytes are 80 and 00. A comparison that collects differences must keep all
        // eight bits, or this pair would pass as equal.
        QTest::newRow("differs in the high bit only")
            << QByteArray("a\x80") << QByteArray("a\x00", 2) << false;
        QTest::newRow("prefix") << QByteArray("0F3A") << QByteArray("0F3A9C") << false;
        QTest::newRow("empty against text") << QByteArray() << QByteArray("0") << false;
        // The difference lies behind a zero byte, where a C string comparison would already have
        // stopped.
        QTest::newRow("null byte inside") << QByteArray("a\0b", 3) << QByteArray("a\0c", 3) << false;
    }
    void equalsInConstantTime()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QTEST(ByteArrayUtil::equalsInConstantTime(first, second), "equal");
        // Swapping the arguments puts the shorter array on either side, so a length mismatch is
        // tried both ways.
        QTEST(ByteArrayUtil::equalsInConstantTime(second, first), "equal");
    }

    void randomBytesLength_data()
    {
        QTest::addColumn<int>("length");
        // Lengths below zero give an empty array, as qMax(0, length) expects.
        QTest::newRow("negative") << -3;
        QTest::newRow("zero") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("not a multiple of four") << 7;
        QTest::newRow("session id") << 32;
    }

    void randomBytesLength()
    {
        QFETCH(int, length);
        QCOMPARE(ByteArrayUtil::generateRandomBytes(length).size(), qMax(0, length));
    }

    void randomBytesCoverEveryValue()
    {
        // 64 KiB miss one of the 256 values with a chance of about 256 * e^-256.
        const QByteArray bytes = ByteArrayUtil::generateRandomBytes(65536);
        // The quint8 cast in the loop matters where char is signed: a negative value would turn
        // into a huge index, and set would throw.
        std::bitset<256> seen;
        for (char c : bytes)
            seen.set(quint8(c));
        QCOMPARE(seen.count(), size_t(256));
        // Two runs of 16 bytes agree by chance once in 2^128, so equal results mean a repeated
        // sequence.
        QVERIFY(ByteArrayUtil::generateRandomBytes(16) != ByteArrayUtil::generateRandomBytes(16));
    }

    void randomBool_data()
    {
        QTest::addColumn<double>("probability");
        QTest::addColumn<int>("minTrue");
        QTest::addColumn<int>("maxTrue");
        // Out of 2000 draws; the half row is off by more than 9 standard deviations only.
        QTest::newRow("zero") << 0.0 << 0 << 0;
        QTest::newRow("negative") << -0.5 << 0 << 0;
        // Comparisons with NaN are false, so the order of the checks decides its result; it must
        // never give true.
        QTest::newRow("NaN") << std::nan("") << 0 << 0;
        QTest::newRow("one") << 1.0 << 2000 << 2000;
        // Probabilities outside 0 to 1 act like the nearest end: 7.0 and infinity give true in all
        // 2000 draws, -0.5 in none.
        QTest::newRow("above one") << 7.0 << 2000 << 2000;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 2000 << 2000;
        QTest::newRow("half") << 0.5 << 800 << 1200;
    }

    void randomBool()
    {
        QFETCH(double, probability);
        QFETCH(int, minTrue);
        QFETCH(int, maxTrue);
        int trueCount = 0;
        for (int i = 0; i < 2000; ++i)
            trueCount += ByteArrayUtil::generateRandomBool(probability) ? 1 : 0;
        // The count is printed on failure, since the bare condition would not show how far off it
        // was.
        QVERIFY2(trueCount >= minTrue && trueCount <= maxTrue, qPrintable(QString::number(trueCount)));
    }
};

QTEST_GUILESS_MAIN(ByteArrayUtilTest)
#include "ByteArrayUtilTest.moc"
