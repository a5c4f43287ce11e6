/*
 * Drives a health probe with a clock that the test moves by hand, so cache age and uptime can be
 * checked to the millisecond without waiting. The first two tests give the probe an attachments
 * folder that does not exist and look only at timestamps and uptime. The last one uses real files
 * and waits until the probe's monitors have measured them before it compares the sample with the
 * monitors. The clock lambdas refer to local variables of the running test, so no clock may
 * outlive its test.
 */
#include "CorvanServerHealthProbe.h"

#include "CpuUseInfoMonitor.h"
#include "DiskUseInfoMonitor.h"
#include "Engine.h"
#include "GreenTimer.h"
#include "ServerTestEngine.h"
#include "TestFiles.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class CorvanServerHealthProbeTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each data row, also after a failed one, so the next row never reads
    // a variable that has gone out of scope.
    void cleanup() { GreenTimer::setThreadClock({}); }

    // The first query samples; later ones get the cached sample until more
    // than a second has passed since it was taken.
    void samplesAtMostOncePerSecond_data()
    {
        QTest::addColumn<qint64>("later");
        QTest::addColumn<bool>("isNewSample");
        // The rows sit on both sides of the limit: an age of exactly 1000 ms still counts as
        // fresh, 1001 ms does not.
        QTest::newRow("500 ms") << qint64(500) << false;
        QTest::newRow("1000 ms") << qint64(1000) << false;
        QTest::newRow("1001 ms") << qint64(1001) << true;
    }
    void samplesAtMostOncePerSecond()
    {
        QFETCH(qint64, later);
        QFETCH(bool, isNewSample);
        const qint64 start = QDateTime::currentMSecsSinceEpoch();
        qint64 elapsed = 0;
        // The clock is set before the probe is built, because the uptime counts from the
        // construction. start is copied and elapsed is referred to, so assigning to elapsed moves
        // the time.
        GreenTimer::setThreadClock([start, &elapsed] { return start + elapsed; });
        ServerTestEngine database;
        CorvanServerHealthProbe probe(database.get(), QStringLiteral("/nonexistent"), nullptr);
        // A time other than 0 tells the moment of the sample from the moment of construction.
        elapsed = 250;
        const CorvanServerHealth first = probe.serverHealth();
        QVERIFY(!first.isNull());
        QCOMPARE(first.samplingTimestampInMillis(), start + 250);
        QCOMPARE(first.serverUptimeInMillis(), qint64(250));

        elapsed += later;
        const CorvanServerHealth second = probe.serverHealth();
        // For 1000 ms the query comes at start + 1250 and still returns the sample of start + 250;
        // for 1001 ms it returns one stamped start + 1251 with an uptime of 1251.
        QCOMPARE(second.samplingTimestampInMillis(), isNewSample ? start + 250 + later : start + 250);
        QCOMPARE(second.serverUptimeInMillis(), isNewSample ? 250 + later : 250);
    }

    // A change of the system time neither holds the cached sample nor moves
    // the uptime: both go by the time that passed. The sample's timestamp
    // is the system time it was taken at.
    void aSetSystemTimeMovesNeitherCacheNorUptime_data()
    {
        QTest::addColumn<qint64>("step");
        QTest::addColumn<qint64>("later");
        QTest::addColumn<bool>("isNewSample");
        const qint64 hour = 3600000;
        // An age taken from the system time would be negative after a step back, holding the
        // sample for an hour or a day, and over an hour after a step forward, dropping it after
        // 500 ms.
        QTest::newRow("back an hour, 1001 ms later") << -hour << qint64(1001) << true;
        QTest::newRow("back a day, 1001 ms later") << -24 * hour << qint64(1001) << true;
        QTest::newRow("forward an hour, 500 ms later") << hour << qint64(500) << false;
        QTest::newRow("forward an hour, 1001 ms later") << hour << qint64(1001) << true;
    }
    void aSetSystemTimeMovesNeitherCacheNorUptime()
    {
        QFETCH(qint64, step);
        QFETCH(qint64, later);
        QFETCH(bool, isNewSample);
        const qint64 start = QDateTime::currentMSecsSinceEpoch();
        qint64 elapsed = 0;
        qint64 wallStep = 0;
        // The first function gives the system time, step included; the second gives the time that
        // passed and leaves the step out.
        GreenTimer::setThreadClock([start, &elapsed, &wallStep] { return start + elapsed + wallStep; },
                                   [start, &elapsed] { return start + elapsed; });
        ServerTestEngine database;
        CorvanServerHealthProbe probe(database.get(), QStringLiteral("/nonexistent"), nullptr);
        elapsed = 250;
        QCOMPARE(probe.serverHealth().serverUptimeInMillis(), qint64(250));

        wallStep = step;
        elapsed += later;
        const CorvanServerHealth health = probe.serverHealth();
        QCOMPARE(health.serverUptimeInMillis(), isNewSample ? 250 + later : 250);
        // With a step of one hour back and 1001 ms more, the uptime is 1251 while the timestamp is
        // start - 3598749, earlier than the first sample's.
        QCOMPARE(health.samplingTimestampInMillis(), isNewSample ? start + 250 + later + step : start + 250);
    }

    // A sample holds what the monitors measured last: the database file,
    // every file under the attachments folder, memory and processor use;
    // the data rates are always 0.
    void reportsTheMeasuredFigures()
    {
        QTemporaryDir attachments;
        QVERIFY(attachments.isValid());
        // The second file lies in a subfolder, so the expected 1000 + 2345 = 3345 bytes are
        // reached only if subfolders are counted.
        QVERIFY(QDir(attachments.path()).mkdir(QStringLiteral("room")));
        QVERIFY(writeTestFile(attachments.filePath(QStringLiteral("one")), QByteArray(1000, 'a')));
        QVERIFY(writeTestFile(attachments.filePath(QStringLiteral("room/two")), QByteArray(2345, 'a')));
        ServerTestEngine database;
        const qint64 databaseSize = QFileInfo(database.get()->databaseFilePathName()).size();
        // A size above 0 keeps the wait below from taking a monitor that has measured nothing for
        // one that has finished.
        QVERIFY(databaseSize > 0);
        CorvanServerHealthProbe probe(database.get(), attachments.path(), nullptr);

        const CpuUseInfoMonitor *cpu = probe.findChild<CpuUseInfoMonitor *>();
        // Told apart by position only: the first monitor is expected to watch the database file,
        // the second the attachments folder.
        const QList<DiskUseInfoMonitor *> disks = probe.findChildren<DiskUseInfoMonitor *>();
        QVERIFY(cpu);
        QCOMPARE(disks.size(), 2);
        // The monitors measure on their own threads, the first time within
        // a second or so.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return !cpu->cpuUseInfo().isNull() && disks[0]->diskUseInfo().usedBytes() == databaseSize
                       && disks[1]->diskUseInfo().usedBytes() == 3345;
            },
            20000));
        // Puts this thread's clock more than a second ahead, so that the query cannot be answered
        // from a sample older than the measurements awaited above.
        qint64 elapsed = 1001;
        GreenTimer::setThreadClock([&elapsed] { return QDateTime::currentMSecsSinceEpoch() + elapsed; });
        const CorvanServerHealth health = probe.serverHealth();
        QCOMPARE(health.diskSpaceUsedByDatabaseInBytes(), databaseSize);
        QCOMPARE(health.diskSpaceUsedByAttachmentsInBytes(), qint64(3345));
        // The total is that of the volume holding the database, not the attachments.
        QCOMPARE(health.totalDiskSpaceInBytes(), disks[0]->diskUseInfo().volumeTotalBytes());
        QCOMPARE(health.totalCpuUsageInPercents(), cpu->cpuUseInfo().systemUsePercent());
        QCOMPARE(health.cpuUsageByCurrentProcessInPercents(), cpu->cpuUseInfo().processUsePercent());
        QCOMPARE(health.cpuUsageByMainThreadInPercents(), cpu->cpuUseInfo().mainThreadUsePercent());
        QVERIFY(health.totalDiskSpaceInBytes() >= databaseSize);
        QVERIFY(health.totalRamInBytes() > health.freeRamInBytes());
        QVERIFY(health.freeRamInBytes() > 0);
        QVERIFY(health.ramUsedByCurrentProcessInBytes() > 0);
        QCOMPARE(health.tcpDataInputInBytesPerSecond(), 0);
        QCOMPARE(health.tcpDataOutputInBytesPerSecond(), 0);
        QCOMPARE(health.udpDataInputInBytesPerSecond(), 0);
        QCOMPARE(health.udpDataOutputInBytesPerSecond(), 0);
    }
};

QTEST_GUILESS_MAIN(CorvanServerHealthProbeTest)
#include "CorvanServerHealthProbeTest.moc"
