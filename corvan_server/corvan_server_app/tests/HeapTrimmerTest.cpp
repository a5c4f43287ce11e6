#include "HeapTrimmer.h"

#include <QTest>

using corvan_server_app_impl::HeapTrimmer;

// When the heap is trimmed: once the resident bytes not in use grew by
// MinFreedBytes over what the last trim left, and only while the bytes in
// use stand still or fall, so that a load that goes on keeps its pages.
class HeapTrimmerTest : public QObject
{
    Q_OBJECT

private slots:
    void isTrimDue_data()
    {
        constexpr qint64 MiB = 1024 * 1024;
        constexpr qint64 Freed = HeapTrimmer::MinFreedBytes;
        constexpr qint64 Idle = HeapTrimmer::IdleGrowthBytes;
        QTest::addColumn<qint64>("lastInUse");
        QTest::addColumn<qint64>("inUse");
        QTest::addColumn<qint64>("residentUnused");
        QTest::addColumn<qint64>("unusedFloor");
        QTest::addColumn<bool>("isDue");
        QTest::newRow("a burst freed and went") << 500 * MiB << 6 * MiB << 3 * MiB + Freed << 3 * MiB << true;
        QTest::newRow("freed, the heap still falling") << 300 * MiB << 200 * MiB << 100 * MiB << 3 * MiB << true;
        QTest::newRow("freed, idle allocations since") << 6 * MiB << 6 * MiB + Idle << 30 * MiB << 3 * MiB << true;
        QTest::newRow("freed, a load coming back") << 6 * MiB << 6 * MiB + Idle + 1 << 30 * MiB << 3 * MiB << false;
        QTest::newRow("a load growing into free pages") << 100 * MiB << 150 * MiB << 40 * MiB << 3 * MiB << false;
        QTest::newRow("just short of the bytes") << 6 * MiB << 6 * MiB << 3 * MiB + Freed - 1 << 3 * MiB << false;
        QTest::newRow("what the last trim left") << 6 * MiB << 6 * MiB << 12 * MiB << 12 * MiB << false;
        QTest::newRow("more in use than resident") << 6 * MiB << 6 * MiB << -MiB + Freed << -MiB << false;
        QTest::newRow("a load holding untouched pages")
            << 650 * MiB << 650 * MiB << -60 * MiB << -60 * MiB - Freed << false;
        QTest::newRow("that load gone") << 650 * MiB << 6 * MiB << 26 * MiB + Freed << -70 * MiB << true;
    }
    void isTrimDue()
    {
        QFETCH(qint64, lastInUse);
        QFETCH(qint64, inUse);
        QFETCH(qint64, residentUnused);
        QFETCH(qint64, unusedFloor);
        QFETCH(bool, isDue);
        QCOMPARE(HeapTrimmer::isTrimDue({lastInUse, 0}, {inUse, residentUnused}, unusedFloor), isDue);
    }
};

QTEST_GUILESS_MAIN(HeapTrimmerTest)
#include "HeapTrimmerTest.moc"
