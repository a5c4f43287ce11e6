#include "client_server_protocol/ResponseFrameBudget.h"
#include "client_server_protocol/TextMessageIdToLastModifiedResponse.h"

#include "DataFrame.h"

#include <QTest>

#include <iterator>

using namespace client_server_protocol;

// Id and time answers hold the lower part of a range that would overflow a
// frame, and their range ends where that part ends, so that the client asks
// again from there.
class ResponseFrameBudgetTest : public QObject
{
    Q_OBJECT

private slots:
    void idTimesOfARange_data()
    {
        QTest::addColumn<qint64>("entries");
        QTest::addColumn<qint64>("held");
        const qint64 fitting = ResponseFrameBudget::MaxBytes / ResponseFrameBudget::IdTimeBytes;
        QTest::newRow("none") << qint64(0) << qint64(0);
        QTest::newRow("a few") << qint64(3) << qint64(3);
        QTest::newRow("just fitting") << fitting << fitting;
        QTest::newRow("one more than fits") << fitting + 1 << fitting;
        QTest::newRow("twice what fits") << 2 * fitting << fitting;
    }

    void idTimesOfARange()
    {
        QFETCH(qint64, entries);
        QFETCH(qint64, held);
        // Ids 10, 12, 14 ... in a range from 1 to far beyond them.
        QMap<qint64, qint64> times;
        for (qint64 i = 0; i < entries; ++i)
            times.insert(10 + 2 * i, 1000 + i);
        const EntityIdRange asked(1, 1000000000);
        EntityIdRange range = asked;

        const EntityIdToLastModifiedMap taken = ResponseFrameBudget().takeIdTimes(EntityIdToLastModifiedMap(times), &range);

        QCOMPARE(taken.size(), held);
        if (held > 0) {
            QCOMPARE(taken.begin().key(), qint64(10));
            QCOMPARE(std::prev(taken.end()).key(), 10 + 2 * (held - 1));
        }
        // Cut: the range ends just before the first id left out.
        QCOMPARE(range.firstEntityId(), asked.firstEntityId());
        QCOMPARE(range.lastEntityId(), held < entries ? 10 + 2 * held - 1 : asked.lastEntityId());
        const TextMessageIdToLastModifiedResponse answer(7, 3, range, taken);
        QVERIFY(answer.toByteArray(false).size() <= DataFrame::DefaultMaxDataLength);
    }
};

QTEST_GUILESS_MAIN(ResponseFrameBudgetTest)
#include "ResponseFrameBudgetTest.moc"
