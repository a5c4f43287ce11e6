/*
 * Checks the null state and the debug text of CorvanServerHealth. A default sample reports zeros
 * and prints the single word Null, while a filled one prints its fields by name. One percentage
 * varies by row and the other fourteen values stay fixed, so the rows test number formatting and
 * the fixed text tests field order.
 */
#include "CorvanServerHealth.h"

#include <QTest>

class CorvanServerHealthTest : public QObject
{
    Q_OBJECT

private slots:
    void nullSample()
    {
        const CorvanServerHealth health;
        QVERIFY(health.isNull());
        QCOMPARE(health.serverUptimeInMillis() + health.totalRamInBytes() + health.udpDataOutputInBytesPerSecond(), 0);
        QCOMPARE(health.cpuUsageByMainThreadInPercents(), 0.0);
        QCOMPARE(health.toString(), QStringLiteral("CorvanServerHealth[Null]"));
    }

    void debugText_data()
    {
        QTest::addColumn<double>("percent");
        QTest::addColumn<QString>("printed");
        QTest::newRow("short fraction") << 12.5 << "12.5";
        // Percentages print with six significant digits: 33.33333... becomes 33.3333, and trailing
        // zeros are dropped, as in 100.
        QTest::newRow("six significant digits") << 100.0 / 3 << "33.3333";
        QTest::newRow("whole number") << 100.0 << "100";
        // Small values switch to exponent form.
        QTest::newRow("tiny") << 0.0000001 << "1e-07";
        QTest::newRow("zero") << 0.0 << "0";
    }

    void debugText()
    {
        QFETCH(double, percent);
        QFETCH(QString, printed);
        // 99.9999999 rounds to 100 at six digits. The -2 shows that a negative rate is printed as
        // it stands, and several byte counts need more than 32 bits.
        const CorvanServerHealth health(86400000, 1700000000123, 500000000000, 123456789, 9876543210, 17179869184,
                                        4294967296, 268435456, percent, 1.25, 99.9999999, 1000, -2, 2147483647, 0);
        QVERIFY(!health.isNull());
        QCOMPARE(health.toString(),
                 QStringLiteral("CorvanServerHealth[m_serverUptimeInMillis=86400000, "
                                "m_samplingTimestampInMillis=1700000000123, m_totalDiskSpaceInBytes=500000000000, "
                                "m_diskSpaceUsedByDatabaseInBytes=123456789, "
                                "m_diskSpaceUsedByAttachmentsInBytes=9876543210, m_totalRamInBytes=17179869184, "
                                "m_freeRamInBytes=4294967296, m_ramUsedByCurrentProcessInBytes=268435456, "
                                "m_totalCpuUsageInPercents=%1, m_cpuUsageByCurrentProcessInPercents=1.25, "
                                "m_cpuUsageByMainThreadInPercents=100, m_tcpDataInputInBytesPerSecond=1000, "
                                "m_tcpDataOutputInBytesPerSecond=-2, m_udpDataInputInBytesPerSecond=2147483647, "
                                "m_udpDataOutputInBytesPerSecond=0]")
                     .arg(printed));
    }
};

QTEST_GUILESS_MAIN(CorvanServerHealthTest)
#include "CorvanServerHealthTest.moc"
