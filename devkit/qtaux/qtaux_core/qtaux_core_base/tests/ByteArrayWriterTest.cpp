/*
 * Checks the bytes that ByteArrayWriter produces for 1-, 2- and 8-byte integers. A row holds a
 * flat list of numbers that the test body reads two at a time, and the writer's whole output is
 * compared once at the end, so rows with several pairs also check that later values land directly
 * behind earlier ones. Multi-byte values are expected least significant byte first.
 */
#include "ByteArrayWriter.h"

#include <QTest>

class ByteArrayWriterTest : public QObject
{
    Q_OBJECT

private slots:
    void appends_data()
    {
        // Each row: a list of (width, value) pairs appended in order.
        QTest::addColumn<QList<qint64>>("appends");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("nothing") << QList<qint64>{} << QByteArray();
        // 0x7F00 is stored low byte first, giving 00 7f, and the single byte 05 follows without
        // padding.
        QTest::newRow("compression mark then byte") << QList<qint64>{2, 0x7F00, 1, 5}
                                                    << QByteArray::fromHex("007f05");
        QTest::newRow("negative 8-bit") << QList<qint64>{1, -1} << QByteArray::fromHex("ff");
        QTest::newRow("negative 16-bit") << QList<qint64>{2, -2} << QByteArray::fromHex("feff");
        QTest::newRow("64-bit") << QList<qint64>{8, 0x0102030405060708}
                                << QByteArray::fromHex("0807060504030201");
        QTest::newRow("64-bit minimum") << QList<qint64>{8, std::numeric_limits<qint64>::min()}
                                        << QByteArray::fromHex("0000000000000080");
        QTest::newRow("mixed widths") << QList<qint64>{8, 1, 2, 2, 1, 3}
                                      << QByteArray::fromHex("0100000000000000" "0200" "03");
    }

    void appends()
    {
        QFETCH(QList<qint64>, appends);
        QFETCH(QByteArray, expected);
        ByteArrayWriter writer;
        for (qsizetype i = 0; i + 1 < appends.size(); i += 2) {
            const qint64 value = appends.at(i + 1);
            switch (appends.at(i)) {
            case 1: writer.appendInt8(qint8(value)); break;
            case 2: writer.appendInt16(qint16(value)); break;
            default: writer.appendInt64(value); break;
            }
        }
        QCOMPARE(writer.data().toHex(), expected.toHex());
    }
};

QTEST_GUILESS_MAIN(ByteArrayWriterTest)
#include "ByteArrayWriterTest.moc"
