#include "LruHash.h"

#include <QTest>

using storage_cache_impl::LruHash;

namespace {

// A value type of its own, so the sequence counter starts with this test.
struct Probe
{
    qint64 id = 0;
    bool isNull() const { return id == 0; }
};

} // namespace

class LruHashTest : public QObject
{
    Q_OBJECT

private slots:
    // Capacity 3; ids above 0 have a value, 0 has none. Each row reads the
    // ids in order and names the reads that had to load.
    void evictsTheLeastRecentlyUsed_data()
    {
        QTest::addColumn<QList<qint64>>("reads");
        QTest::addColumn<QList<qint64>>("loads");
        QTest::addColumn<QList<qint64>>("kept");
        QTest::newRow("within capacity") << QList<qint64>{1, 2, 3, 1, 2, 3} << QList<qint64>{1, 2, 3}
                                         << QList<qint64>{1, 2, 3};
        QTest::newRow("the first read leaves first") << QList<qint64>{1, 2, 3, 4, 1} << QList<qint64>{1, 2, 3, 4, 1}
                                                     << QList<qint64>{1, 3, 4};
        QTest::newRow("a hit makes an entry young") << QList<qint64>{1, 2, 3, 1, 4, 1}
                                                    << QList<qint64>{1, 2, 3, 4} << QList<qint64>{1, 3, 4};
        QTest::newRow("a missing value is asked for each time")
            << QList<qint64>{0, 1, 0} << QList<qint64>{0, 1, 0} << QList<qint64>{1};
    }

    void evictsTheLeastRecentlyUsed()
    {
        QFETCH(QList<qint64>, reads);
        QFETCH(QList<qint64>, loads);
        QFETCH(QList<qint64>, kept);
        QList<qint64> loaded;
        LruHash<Probe> hash(3, [&](qint64 id) {
            loaded.append(id);
            return Probe{id};
        });
        for (qint64 id : reads)
            QCOMPARE(hash.value(id).id, id);
        QCOMPARE(loaded, loads);
        QList<qint64> held;
        for (qint64 id = 0; id <= 4; ++id) {
            if (hash.contains(id))
                held.append(id);
        }
        QCOMPARE(held, kept);
        QCOMPARE(hash.size(), kept.size());
    }

    // Several ids: found values in the order asked, missing ones left out;
    // removing an entry makes the next read load it again.
    void valuesAndRemoval()
    {
        QList<qint64> loaded;
        LruHash<Probe> hash(3, [&](qint64 id) {
            loaded.append(id);
            return Probe{id > 5 ? 0 : id};
        });
        QList<qint64> found;
        for (const Probe &probe : hash.values({3, 9, 1}))
            found.append(probe.id);
        QCOMPARE(found, (QList<qint64>{3, 1}));
        hash.remove(3);
        hash.remove(7);
        hash.value(3);
        hash.value(1);
        QCOMPARE(loaded, (QList<qint64>{3, 9, 1, 3}));
        hash.clear();
        QCOMPARE(hash.size(), 0);
    }
};

QTEST_GUILESS_MAIN(LruHashTest)
#include "LruHashTest.moc"
