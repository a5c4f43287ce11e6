/*
 * Checks how the engine keeps the read times of text messages as local data items: how a list of
 * message ids is cut into items, which bytes an item holds, how items are listed and what a
 * deletion announces. Each test builds its own EngineFixture, so ids start at 1 and the expected
 * texts can name them outright. Items and events are turned into short strings, which lets one
 * comparison cover ids, sizes and order together. An EventLog or LogCapture sees what happens
 * after its construction, so its place in a test decides what is checked.
 */
#include "EngineFixture.h"
#include "HexBytes.h"
#include "LocalDataItemCreatedEngineEvent.h"
#include "LocalDataItemDao.h"
#include "LocalDataItemDeletedEngineEvent.h"
#include "LocalDataItemEngine.h"
#include "LogCapture.h"

#include <QTest>

namespace {

// "id:n" per read-time item: its id and the number of message ids it holds.
QStringList itemsText(const QList<LocalDataItem> &items)
{
    QStringList result;
    for (const LocalDataItem &item : items)
        result.append(QStringLiteral("%1:%2").arg(item.localDataItemId()).arg(item.dataAsTextMessagesReadTimestamps().size()));
    return result;
}

// The type is tested before each static_cast, since the cast itself checks nothing. An event of
// another type falls through to toString(), so it still appears in the log and fails the
// comparison instead of being dropped.
QString itemEventText(const EngineEvent &event)
{
    if (event.type() == EngineEventType::LocalDataItemCreated) {
        const LocalDataItem &item = static_cast<const LocalDataItemCreatedEngineEvent &>(event).localDataItem();
        return QStringLiteral("created %1:%2").arg(item.localDataItemId()).arg(item.dataAsTextMessagesReadTimestamps().size());
    }
    if (event.type() == EngineEventType::LocalDataItemDeleted) {
        const LocalDataItem &item = static_cast<const LocalDataItemDeletedEngineEvent &>(event).localDataItem();
        return QStringLiteral("deleted %1 %2").arg(item.localDataItemId()).arg(item.dataType().name());
    }
    return event.toString();
}

// Gives consecutive ids, the last one being first + count - 1: range(200, 99) ends at 298. A count
// of zero gives an empty list.
QList<qint64> range(qint64 first, qint64 count)
{
    QList<qint64> ids;
    for (qint64 i = 0; i < count; ++i)
        ids.append(first + i);
    return ids;
}

} // namespace

class LocalDataItemEngineTest : public QObject
{
    Q_OBJECT

private slots:
    // One item per started block of 100 ids, blocks in list order, each
    // with a fresh id and its own event.
    void createTextMessagesReadTimestamps_data()
    {
        QTest::addColumn<QList<qint64>>("textMessageIds");
        QTest::addColumn<QStringList>("items");

        QTest::newRow("none") << QList<qint64>() << QStringList();
        QTest::newRow("one") << QList<qint64>{7} << QStringList{"1:1"};
        QTest::newRow("100") << range(1, 100) << QStringList{"1:100"};
        QTest::newRow("101") << range(1, 101) << QStringList{"1:100", "2:1"};
        QTest::newRow("250") << range(1, 250) << QStringList{"1:100", "2:100", "3:50"};
        // 99 different ids and a second 7 make 100 entries, which still fit one block. The item is
        // a map keyed by message id, so the repeat folds into the existing key and 99 remain.
        QList<qint64> repeated = range(1, 99);
        repeated.insert(50, 7);
        QTest::newRow("a block naming one message twice") << repeated << QStringList{"1:99"};
    }

    void createTextMessagesReadTimestamps()
    {
        QFETCH(QList<qint64>, textMessageIds);
        QFETCH(QStringList, items);

        EngineFixture fixture;
        EventLog eventLog(fixture.engine.get(), itemEventText);
        LogCapture capture;
        fixture.engine->localDataItemEngine()->createTextMessagesReadTimestamps(textMessageIds, 5000);
        QCOMPARE(capture.lines(), QStringList());
        // A limit of -1 lists without a bound, so a surplus item would show in the comparison.
        const QList<LocalDataItem> stored =
            fixture.engine->localDataItemEngine()->localDataItemsByDataType(LocalDataItemDataType::TextMessagesReadTimestamps, -1);
        QCOMPARE(itemsText(stored), items);
        // The expected events are derived from the expected items, one per item in the same order.
        // For the empty list this demands that no event is raised.
        QStringList events;
        for (const QString &item : items)
            events.append(QStringLiteral("created ") + item);
        QCOMPARE(eventLog.events(), events);
        // An empty list draws no id: the next one is still the first.
        if (textMessageIds.isEmpty())
            QCOMPARE(fixture.storage->localDataItemDao()->nextLocalDataItemId(), 1);
    }

    // The item's bytes: the ids ascending, then the times, as two lists of
    // 64-bit numbers; the blocks themselves follow the list order.
    void itemBytes()
    {
        EngineFixture fixture;
        LocalDataItemEngine *engine = fixture.engine->localDataItemEngine();
        engine->createTextMessagesReadTimestamps({5, 2}, 0x0102);
        QList<LocalDataItem> stored = engine->localDataItemsByDataType(LocalDataItemDataType::TextMessagesReadTimestamps, -1);
        QCOMPARE(stored.size(), 1);
        // Numbers are stored low byte first: the time 0x0102 becomes 02 01 and six zero bytes.
        // Each list opens with one byte and a 32-bit count, here 2. The ids come out as 2, 5
        // although they were given as 5, 2, and the time is written once per id.
        QCOMPARE(stored.first().data(), hex("12 02000000 0200000000000000 0500000000000000"
                                            "12 02000000 0201000000000000 0201000000000000"));

        QList<qint64> ids{9};
        ids += range(200, 99); // the first block: 9 and 200 to 298
        ids.append(3);         // the second block: 3 alone
        engine->createTextMessagesReadTimestamps(ids, 1);
        stored = engine->localDataItemsByDataType(LocalDataItemDataType::TextMessagesReadTimestamps, -1);
        // One item from the first call and two for these 101 ids.
        QCOMPARE(stored.size(), 3);
        // Were the ids sorted before the cut, 3 would land in the first block and 298 would be
        // alone in the second.
        QCOMPARE(stored.at(1).dataAsTextMessagesReadTimestamps().firstKey(), 9);
        QCOMPARE(stored.at(1).dataAsTextMessagesReadTimestamps().lastKey(), 298);
        // Two list heads of 5 bytes, then 8 bytes of id and 8 bytes of time for each of 100
        // messages: 1610 bytes.
        QCOMPARE(stored.at(1).data().size(), 10 + 16 * 100);
        QCOMPARE(stored.at(2).dataAsTextMessagesReadTimestamps().keys(), QList<qint64>{3});
    }

    void localDataItemsByDataType_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("all") << -1 << QStringList{"1:1", "2:1", "3:1"};
        QTest::newRow("none") << 0 << QStringList();
        QTest::newRow("the oldest") << 1 << QStringList{"1:1"};
        QTest::newRow("more than there are") << 10 << QStringList{"1:1", "2:1", "3:1"};
    }

    void localDataItemsByDataType()
    {
        QFETCH(int, limit);
        QFETCH(QStringList, items);
        EngineFixture fixture;
        LocalDataItemEngine *engine = fixture.engine->localDataItemEngine();
        // Three calls with one id each give three items: a later call starts a new item and does
        // not fill up a block that has room left.
        for (qint64 textMessageId : {40, 41, 42})
            engine->createTextMessagesReadTimestamps({textMessageId}, 5000);
        QCOMPARE(itemsText(engine->localDataItemsByDataType(LocalDataItemDataType::TextMessagesReadTimestamps, limit)),
                 items);
        // Items of one data type must not turn up under another, whatever the limit.
        QCOMPARE(engine->localDataItemsByDataType(LocalDataItemDataType::StorageCache, limit).size(), 0);
    }

    // Deleting announces the item as it was; a missing id is no error.
    void deleteLocalDataItemByLocalDataItemId()
    {
        EngineFixture fixture;
        LocalDataItemEngine *engine = fixture.engine->localDataItemEngine();
        engine->createTextMessagesReadTimestamps({40, 41}, 5000);
        // Attached after the creation, so the expected list holds the deletion alone.
        EventLog eventLog(fixture.engine.get(), itemEventText);
        LogCapture capture;
        engine->deleteLocalDataItemByLocalDataItemId(1);
        engine->deleteLocalDataItemByLocalDataItemId(1);
        engine->deleteLocalDataItemByLocalDataItemId(77);
        QCOMPARE(capture.lines(), QStringList());
        QCOMPARE(eventLog.events(), QStringList{"deleted 1 TextMessagesReadTimestamps"});
        QCOMPARE(engine->localDataItemsByDataType(LocalDataItemDataType::TextMessagesReadTimestamps, -1).size(), 0);
    }
};

QTEST_GUILESS_MAIN(LocalDataItemEngineTest)
#include "LocalDataItemEngineTest.moc"
