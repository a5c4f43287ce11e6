/*
 * Checks how processor counters become percentages, first with hand-made CpuTimes passed to
 * advance, then through measure, which reads them from a fixture directory laid out like the proc
 * file system. Each result depends on the reading the measurement object kept from the call
 * before, so the order of calls within a test matters. The system and process shares are parts of
 * the machine's elapsed time, while the main thread's share is a part of the process time.
 */
#include "CpuUseMeasurement.h"
#include "LogCapture.h"
#include "ProcFileSystem.h"
#include "ProcFixture.h"

#include <QTest>

using system_info_kit_impl::CpuTimes;
using system_info_kit_impl::CpuUseMeasurement;
using system_info_kit_impl::ProcFileSystem;

// Lets the test table store CpuTimes values in its columns and QFETCH take them out again.
Q_DECLARE_METATYPE(CpuTimes)

class CpuUseMeasurementTest : public QObject
{
    Q_OBJECT

private slots:
    void percentages_data()
    {
        QTest::addColumn<CpuTimes>("first");
        QTest::addColumn<CpuTimes>("second");
        QTest::addColumn<double>("system");
        QTest::addColumn<double>("process");
        QTest::addColumn<double>("mainThread");
        // Fields: idle, kernel (with idle), user, process kernel and user,
        // thread kernel and user.
        const CpuTimes base{1000, 3000, 2000, 100, 200, 10, 20};
        // Kernel grows by 800 and user by 200, so 1000 units passed; 600 were idle, which leaves
        // 40% for the system. The process used 50 + 50 = 100, or 10%, and the thread 25 of those
        // 100, or 25%.
        QTest::newRow("busy interval") << base << CpuTimes{1600, 3800, 2200, 150, 250, 35, 20} << 40.0 << 10.0
                                       << 25.0;
        QTest::newRow("process idle") << base << CpuTimes{1900, 3950, 2050, 100, 200, 10, 20} << 10.0 << 0.0 << 0.0;
        QTest::newRow("machine idle") << base << CpuTimes{2000, 4000, 2000, 100, 200, 10, 20} << 0.0 << 0.0 << 0.0;
        // Two equal readings give an elapsed time of zero, which must come out as zero shares and
        // not as a division by zero.
        QTest::newRow("no time passed") << base << base << 0.0 << 0.0 << 0.0;
        QTest::newRow("process time, thread idle") << base << CpuTimes{1500, 3500, 2500, 300, 200, 10, 20} << 50.0
                                                   << 20.0 << 0.0;
        // Counters read one after another can disagree by a tick; idle time
        // (with iowait) can even step back. Shares stay within 0 to 100.
        QTest::newRow("thread ahead of process") << base << CpuTimes{1500, 3500, 2500, 110, 200, 30, 20} << 50.0
                                                 << 1.0 << 100.0;
        // Only 10 units passed on the machine but the process gained 50: a raw 500% that is capped
        // at 100.
        QTest::newRow("process ahead of machine") << base << CpuTimes{1000, 3010, 2000, 150, 200, 10, 20} << 100.0
                                                  << 100.0 << 0.0;
        // Idle falls by 100 while 200 units pass, so the raw system share would be 300 of 200, or
        // 150%.
        QTest::newRow("idle stepped back") << base << CpuTimes{900, 3100, 2100, 100, 200, 10, 20} << 100.0 << 0.0
                                           << 0.0;
        // The thread gained 30 units but the process none; with nothing to divide by, the thread's
        // share is 0 and not 100.
        QTest::newRow("thread without process time") << base << CpuTimes{1500, 3500, 2500, 100, 200, 40, 20} << 50.0
                                                     << 0.0 << 0.0;
    }

    void percentages()
    {
        QFETCH(CpuTimes, first);
        QFETCH(CpuTimes, second);
        QFETCH(double, system);
        QFETCH(double, process);
        QFETCH(double, mainThread);
        CpuUseMeasurement measurement;
        // This call only sets the starting point; the expected figures belong to the step from
        // first to second.
        QVERIFY(!measurement.advance(first).isNull());
        const CpuUseInfo info = measurement.advance(second);
        QVERIFY(!info.isNull());
        QCOMPARE(info.systemUsePercent(), system);
        QCOMPARE(info.processUsePercent(), process);
        QCOMPARE(info.mainThreadUsePercent(), mainThread);
    }

    void firstValueCoversTimeSinceCountersStarted()
    {
        CpuUseMeasurement measurement;
        // With no earlier reading the counters count from zero: 250 of 1000 units were busy, the
        // process used 50, and the thread 10 of those 50.
        const CpuUseInfo info = measurement.advance(CpuTimes{750, 1000, 0, 25, 25, 10, 0});
        QCOMPARE(info.systemUsePercent(), 25.0);
        QCOMPARE(info.processUsePercent(), 5.0);
        QCOMPARE(info.mainThreadUsePercent(), 20.0);
    }

    void failedReadIsLoggedAndKeepsThePreviousReading_data()
    {
        QTest::addColumn<QString>("missingFile");
        QTest::addColumn<QString>("message");
        QTest::newRow("machine") << "stat" << "critical Error on GetSystemTimes call";
        QTest::newRow("process") << "self/stat" << "critical Error on GetProcessTimes call";
        // The number in this path has to agree with ProcFixture::ThreadId, the thread that measure
        // is asked for.
        QTest::newRow("main thread") << "self/task/77/stat" << "critical Error on GetThreadTimes call";
    }

    void failedReadIsLoggedAndKeepsThePreviousReading()
    {
        QFETCH(QString, missingFile);
        QFETCH(QString, message);
        ProcFixture proc;
        QVERIFY(proc.isValid());
        const ProcFileSystem files(proc.root());
        CpuUseMeasurement measurement;

        QVERIFY(proc.setCounters(1000, 1000, 100, 100, 50, 50));
        QVERIFY(!measurement.measure(files, ProcFixture::ThreadId).isNull());
        const qint64 idleBefore = measurement.previous().systemIdle;

        QVERIFY(proc.setCounters(1500, 1500, 200, 200, 100, 100));
        QVERIFY(proc.remove(missingFile));
        {
            LogCapture log;
            QVERIFY(measurement.measure(files, ProcFixture::ThreadId).isNull());
            QCOMPARE(log.lines(), QStringList{message});
        }
        // A stored reading from the failed attempt would show up here as 1500 instead of 1000.
        QCOMPARE(measurement.previous().systemIdle, idleBefore);

        // The next success spans both intervals: 1000 idle of 2000 ticks.
        QVERIFY(proc.setCounters(2000, 2000, 300, 300, 200, 200));
        LogCapture log;
        const CpuUseInfo info = measurement.measure(files, ProcFixture::ThreadId);
        QCOMPARE(log.lines(), QStringList());
        // Counted from the first reading, the process gained 400 of 2000 units and the thread 300
        // of those 400, so 75%. Had the failed reading been kept, the thread would show 200 of
        // 200, so 100%.
        QCOMPARE(info.systemUsePercent(), 50.0);
        QCOMPARE(info.processUsePercent(), 20.0);
        QCOMPARE(info.mainThreadUsePercent(), 75.0);
    }
};

QTEST_GUILESS_MAIN(CpuUseMeasurementTest)
#include "CpuUseMeasurementTest.moc"
