/*
 * Checks the trim decision as a pure calculation, with no real heap involved. Each row gives the
 * processor share, the bytes in use at two successive looks, the resident unused bytes and the
 * floor they are measured from. The test function turns the share into processor time and passes
 * two made-up samples to isTrimDue. Many rows come in pairs that lie on a limit and one byte
 * beyond it, so a changed comparison shows up.
 */
#include "HeapTrimmer.h"

#include <QTest>

using corvan_server_app_impl::HeapTrimmer;

// When the heap is trimmed: once the resident bytes not in use grew by
// MinFreedBytes over what the last trim left (SettledFreedBytes once the
// process is idle), and only while the bytes in use stand still or fall,
// so that a load that goes on keeps its pages.
class HeapTrimmerTest : public QObject
{
    Q_OBJECT

private slots:
    void isTrimDue_data()
    {
        constexpr qint64 MiB = 1024 * 1024;
        constexpr qint64 Freed = HeapTrimmer::MinFreedBytes;
        constexpr qint64 Idle = HeapTrimmer::IdleGrowthBytes;
        constexpr qint64 Settled = HeapTrimmer::SettledFreedBytes;
        constexpr double Busy = 0.5;
        // A fifth of the idle limit, so these rows stay clearly below it whatever the limit is set
        // to.
        constexpr double Quiet = HeapTrimmer::IdleProcessorShare / 5;
        QTest::addColumn<double>("processorShare");
        QTest::addColumn<qint64>("lastInUse");
        QTest::addColumn<qint64>("inUse");
        QTest::addColumn<qint64>("residentUnused");
        QTest::addColumn<qint64>("unusedFloor");
        QTest::addColumn<bool>("isDue");
        // The unused bytes exceed the floor by exactly Freed, so the limit itself already counts;
        // a later row with one byte less is not due.
        QTest::newRow("a burst freed and went") << Busy << 500 * MiB << 6 * MiB << 3 * MiB + Freed << 3 * MiB << true;
        QTest::newRow("freed, the heap still falling") << Busy << 300 * MiB << 150 * MiB << 100 * MiB << 3 * MiB << true;
        // While busy, a fall from 300 to 150 MiB is enough in the row above, but one byte more in
        // use is not: the fall has to reach half.
        QTest::newRow("a steady load's ebb") << Busy << 300 * MiB << 150 * MiB + 1 << 100 * MiB << 3 * MiB << false;
        QTest::newRow("freed, idle allocations since") << Quiet << 6 * MiB << 6 * MiB + Idle << 30 * MiB << 3 * MiB << true;
        QTest::newRow("freed, a load coming back") << Busy << 6 * MiB << 6 * MiB + Idle + 1 << 30 * MiB << 3 * MiB << false;
        // Unused bytes are 57 MiB over the floor, yet a busy process whose use stands still keeps
        // its pages.
        QTest::newRow("a steady load's free pages") << Busy << 200 * MiB << 200 * MiB << 60 * MiB << 3 * MiB << false;
        QTest::newRow("a load growing into free pages") << Busy << 100 * MiB << 150 * MiB << 40 * MiB << 3 * MiB << false;
        QTest::newRow("just short of the bytes") << Busy << 50 * MiB << 6 * MiB << 3 * MiB + Freed - 1 << 3 * MiB << false;
        QTest::newRow("what the last trim left") << Busy << 6 * MiB << 6 * MiB << 12 * MiB << 12 * MiB << false;
        QTest::newRow("more in use than resident") << Busy << 6 * MiB << 6 * MiB << -MiB + Freed << -MiB << false;
        // Unused bytes can be negative, when more is in use than resident. The growth over the
        // floor is exactly Freed here too, but use has not fallen.
        QTest::newRow("a load holding untouched pages")
            << Busy << 650 * MiB << 650 * MiB << -60 * MiB << -60 * MiB - Freed << false;
        QTest::newRow("that load gone") << Busy << 650 * MiB << 6 * MiB << 26 * MiB + Freed << -70 * MiB << true;
        QTest::newRow("idle, what a burst's end left after a trim")
            << Quiet << 6 * MiB << 6 * MiB << 3 * MiB + Settled << 3 * MiB << true;
        QTest::newRow("idle, less than that") << Quiet << 6 * MiB << 6 * MiB << 3 * MiB + Settled - 1 << 3 * MiB << false;
        QTest::newRow("busy, as much") << Busy << 6 * MiB << 6 * MiB << 3 * MiB + Settled << 3 * MiB << false;
        // A share equal to the limit is not idle yet, so the smaller Settled amount does not
        // suffice.
        QTest::newRow("at the idle share") << HeapTrimmer::IdleProcessorShare << 6 * MiB << 6 * MiB << 3 * MiB + Settled
                                          << 3 * MiB << false;
        QTest::newRow("idle, the bytes in use growing")
            << Quiet << 6 * MiB << 6 * MiB + Idle + 1 << 3 * MiB + Freed << 3 * MiB << false;
    }
    void isTrimDue()
    {
        QFETCH(double, processorShare);
        QFETCH(qint64, lastInUse);
        QFETCH(qint64, inUse);
        QFETCH(qint64, residentUnused);
        QFETCH(qint64, unusedFloor);
        QFETCH(bool, isDue);
        // One look's time after the last, in which the threads ran for that share.
        constexpr qint64 Look = qint64(HeapTrimmer::CheckIntervalMillis) * 1000000;
        // Scales one look's length by the share: 0.5 gives half a look of processor time.
        const qint64 processor = qint64(processorShare * double(Look));
        // The samples are one look apart, from 100 to 101, and their processor times differ by the
        // value above; the starting points are arbitrary.
        QCOMPARE(HeapTrimmer::isTrimDue({lastInUse, 0, 10 * Look, 100 * Look},
                                        {inUse, residentUnused, 10 * Look + processor, 101 * Look}, unusedFloor),
                 isDue);
    }
};

QTEST_GUILESS_MAIN(HeapTrimmerTest)
#include "HeapTrimmerTest.moc"
