/*
 * Checks the text made from byte counts, and that a negative size is logged and shown as zero. The
 * table pins three significant digits, cut instead of rounded, and a change to the next unit at
 * 1000 although each unit is 1024 of the one before.
 */
#include "DataSizeFormatter.h"

#include <QTest>

class DataSizeFormatterTest : public QObject
{
    Q_OBJECT

private slots:
    void format_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0B";
        QTest::newRow("one byte") << qint64(1) << "1B";
        QTest::newRow("999 bytes") << qint64(999) << "999B";
        QTest::newRow("1000 bytes as a fraction") << qint64(1000) << "0.97KB";
        QTest::newRow("1023 bytes") << qint64(1023) << "0.99KB";
        QTest::newRow("1 KiB") << qint64(1024) << "1.00KB";
        // 1535 / 1024 is 1.499; rounding would give 1.50.
        QTest::newRow("truncated, not rounded") << qint64(1535) << "1.49KB";
        QTest::newRow("small fraction keeps its zero") << qint64(1034) << "1.00KB";
        QTest::newRow("fraction below ten hundredths") << qint64(1126) << "1.09KB";
        QTest::newRow("two digits, one decimal") << qint64(12800) << "12.5KB";
        // 10300 / 1024 is 10.06, and the single decimal left after two digits is a kept zero.
        QTest::newRow("two digits, leading zero decimal") << qint64(10300) << "10.0KB";
        QTest::newRow("three digits, no decimals") << qint64(102400) << "100KB";
        QTest::newRow("976 KiB") << qint64(1000000) << "976KB";
        // 1023.99 KB would need four digits before the point, so the value moves on to MB.
        QTest::newRow("just below 1 MiB") << qint64(1048575) << "0.99MB";
        QTest::newRow("1 MiB") << qint64(1048576) << "1.00MB";
        QTest::newRow("10 MiB") << qint64(10485760) << "10.0MB";
        QTest::newRow("1 GiB") << (qint64(1) << 30) << "1.00GB";
        QTest::newRow("1 TiB") << (qint64(1) << 40) << "1.00TB";
        QTest::newRow("1 PiB") << (qint64(1) << 50) << "1.00PB";
        QTest::newRow("1 EiB") << (qint64(1) << 60) << "1.00EB";
        // One byte short of 8 EiB, so cutting gives 7.99 where rounding would give 8.00.
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "7.99EB";
    }

    void format()
    {
        QFETCH(qint64, size);
        QFETCH(QString, text);
        QCOMPARE(DataSizeFormatter::format(size), text);
    }

    void negativeSizeIsLoggedAsZero_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::newRow("minus one") << qint64(-1);
        // This value has no positive counterpart in qint64, so negating it would overflow.
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min();
    }

    void negativeSizeIsLoggedAsZero()
    {
        QFETCH(qint64, size);
        // Must come before the call; the test also fails if the message does not appear.
        QTest::ignoreMessage(QtCriticalMsg, qPrintable(QStringLiteral("Invalid dataSize: %1").arg(size)));
        QCOMPARE(DataSizeFormatter::format(size), QStringLiteral("0B"));
    }
};

QTEST_GUILESS_MAIN(DataSizeFormatterTest)
#include "DataSizeFormatterTest.moc"
