/*
 * Checks that ByteArrayReader takes fixed-width integers from the front of a buffer, low byte
 * first, and moves on by their width. With too few bytes left, the plain reads return 0 and the
 * try reads return false without touching their output; in both cases the position stays. Since a
 * plain read's 0 may also be a real value, the tests use bytesAvailable and readAll to see what
 * was consumed. The last test feeds the reader from ByteArrayWriter.
 */
#include "ByteArrayReader.h"
#include "ByteArrayWriter.h"

#include <QTest>

class ByteArrayReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void readsLittleEndian_data()
    {
        // The value column is qint64 so that one column holds results of all widths. The bytes
        // ff80 are 0x80ff, which must arrive as 33023 and not as a negative number.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("width");
        QTest::addColumn<qint64>("value");
        QTest::newRow("u16 low byte first") << QByteArray::fromHex("3412") << 2 << qint64(0x1234);
        QTest::newRow("u16 high bit is not a sign") << QByteArray::fromHex("ff80") << 2 << qint64(0x80ff);
        QTest::newRow("i16 negative") << QByteArray::fromHex("feff") << -2 << qint64(-2);
        QTest::newRow("i16 most negative") << QByteArray::fromHex("0080") << -2 << qint64(-32768);
        QTest::newRow("i64") << QByteArray::fromHex("0807060504030201") << 8 << qint64(0x0102030405060708);
        QTest::newRow("i64 negative") << QByteArray::fromHex("feffffffffffffff") << 8 << qint64(-2);
        QTest::newRow("i64 minimum") << QByteArray::fromHex("0000000000000080") << 8
                                     << std::numeric_limits<qint64>::min();
        QTest::newRow("trailing byte stays") << QByteArray::fromHex("0100ee") << 2 << qint64(1);
    }

    void readsLittleEndian()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, width); // 2: readUInt16, -2: tryReadInt16, 8: readInt64 and tryReadInt64
        QFETCH(qint64, value);
        // For the row with a trailing byte this is 3 - 2 = 1, and that byte must still be there
        // after the read.
        const qint64 rest = bytes.size() - qAbs(width);

        ByteArrayReader reader(bytes);
        if (width == 2) {
            QCOMPARE(qint64(reader.readUInt16()), value);
        } else if (width == -2) {
            qint16 out = 0;
            QVERIFY(reader.tryReadInt16(&out));
            QCOMPARE(qint64(out), value);
        } else {
            QCOMPARE(reader.readInt64(), value);
            QCOMPARE(reader.bytesAvailable(), rest);
            // The first reader has already moved past the number, so the try variant gets a fresh
            // reader on the same bytes.
            ByteArrayReader second(bytes);
            qint64 out = 0;
            QVERIFY(second.tryReadInt64(&out));
            QCOMPARE(out, value);
        }
        QCOMPARE(reader.bytesAvailable(), rest);
        QCOMPARE(reader.readAll(), bytes.right(rest));
    }

    void shortBufferKeepsPosition_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one byte") << QByteArray::fromHex("7f");
        QTest::newRow("seven bytes") << QByteArray::fromHex("01020304050607");
    }

    void shortBufferKeepsPosition()
    {
        QFETCH(QByteArray, bytes);
        ByteArrayReader reader(bytes);
        // 42 differs from the 0 of a failed plain read, so a try read that writes its output on
        // failure would be noticed.
        qint64 out64 = 42;
        QCOMPARE(reader.readInt64(), qint64(0));
        QVERIFY(!reader.tryReadInt64(&out64));
        QCOMPARE(out64, qint64(42));
        QCOMPARE(reader.bytesAvailable(), qint64(bytes.size()));
        // Two-byte reads fail only on the shorter rows. On seven bytes they would succeed and move
        // the position, which would break the readAll check below.
        if (bytes.size() < 2) {
            qint16 out16 = 42;
            QCOMPARE(reader.readUInt16(), quint16(0));
            QVERIFY(!reader.tryReadInt16(&out16));
            QCOMPARE(out16, qint16(42));
            QCOMPARE(reader.bytesAvailable(), qint64(bytes.size()));
        }
        // Nothing was consumed, so the whole buffer is still there.
        QCOMPARE(reader.readAll(), bytes);
        // readAll consumes what it returns, so a second call gives an empty array.
        QCOMPARE(reader.bytesAvailable(), qint64(0));
        QCOMPARE(reader.readAll(), QByteArray());
    }

    void threeByteBuffer()
    {
        const QByteArray bytes = QByteArray::fromHex("3412ab");
        ByteArrayReader reader(bytes);
        QCOMPARE(reader.readUInt16(), quint16(0x1234));
        // One byte is left, too few for another number. It must neither be consumed nor be used as
        // half a value, so readAll still finds ab.
        QCOMPARE(reader.readUInt16(), quint16(0));
        QCOMPARE(reader.bytesAvailable(), qint64(1));
        qint16 out = 7;
        QVERIFY(!reader.tryReadInt16(&out));
        QCOMPARE(out, qint16(7));
        QCOMPARE(reader.readAll(), QByteArray::fromHex("ab"));
        QCOMPARE(reader.bytesAvailable(), qint64(0));
    }

    void readsWhatTheWriterWrote()
    {
        ByteArrayWriter writer;
        // 0x7F00 has its high bit clear, so it reads the same through readUInt16 although it was
        // written as signed.
        writer.appendInt16(qint16(0x7F00));
        writer.appendInt16(-1);
        writer.appendInt64(std::numeric_limits<qint64>::max());
        writer.appendInt64(-1234567890123);
        writer.appendInt8(-3);

        const QByteArray bytes = writer.data();
        // The sum contains nothing but the value widths: the writer adds no tags or lengths, so
        // the reads must repeat the order and widths of the writes.
        QCOMPARE(bytes.size(), 2 + 2 + 8 + 8 + 1);
        ByteArrayReader reader(bytes);
        QCOMPARE(reader.readUInt16(), quint16(0x7F00));
        qint16 i16 = 0;
        QVERIFY(reader.tryReadInt16(&i16));
        QCOMPARE(i16, qint16(-1));
        QCOMPARE(reader.readInt64(), std::numeric_limits<qint64>::max());
        qint64 i64 = 0;
        QVERIFY(reader.tryReadInt64(&i64));
        QCOMPARE(i64, qint64(-1234567890123));
        // The final Int8 comes back through readAll as the single byte FD, the two's complement
        // form of -3.
        QCOMPARE(reader.readAll(), QByteArray(1, char(-3)));
    }
};

QTEST_GUILESS_MAIN(ByteArrayReaderTest)
#include "ByteArrayReaderTest.moc"
