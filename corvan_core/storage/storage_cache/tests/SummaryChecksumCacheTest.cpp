#include "SummaryChecksumCache.h"

#include <QTest>

using storage_cache_impl::SummaryChecksumCache;

// The page size of the checksums is chosen by each client.
class SummaryChecksumCacheTest : public QObject
{
    Q_OBJECT

private slots:
    // A client cycling through page sizes keeps a room's checksums within
    // their bound, leaves the other rooms' alone, and still gets the right
    // values; the few sizes that clients use are computed once.
    void pageSizesPerRoomAreBounded()
    {
        const EntityIdToLastModifiedMap map(QMap<qint64, qint64>{{1, 10}, {2, 20}, {5, 50}});
        QList<qint64> reads;
        SummaryChecksumCache cache([&](qint64 roomId) {
            reads.append(roomId);
            return map;
        });
        const QByteArray otherRoom = cache.checksum(8, 2);
        for (int pageSize = -5; pageSize <= 1000; ++pageSize) {
            QCOMPARE(cache.checksum(7, pageSize), map.toEntityPageList(pageSize).checksum());
            QVERIFY(cache.checksumCount() <= SummaryChecksumCache::MaxPageSizesPerRoom + 1);
        }
        QCOMPARE(reads.count(7), 1006);
        QCOMPARE(cache.checksum(8, 2), otherRoom);
        QCOMPARE(reads.count(8), 1);

        reads.clear();
        for (int i = 0; i < 10; ++i) {
            cache.checksum(7, 10);
            cache.checksum(7, 20);
        }
        QCOMPARE(reads.size(), 2);
    }
};

QTEST_GUILESS_MAIN(SummaryChecksumCacheTest)
#include "SummaryChecksumCacheTest.moc"
