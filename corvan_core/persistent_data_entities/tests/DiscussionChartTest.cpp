/*
 * Checks how a DiscussionChart follows inserted, updated and deleted messages, how it answers
 * queries and how it is stored as bytes. Charts, id sets and maps are turned into compact texts by
 * ids() and the describe() overloads, so a row can state its expected outcome in one line. The
 * modifier tests feed step texts through messageOf() into a chart, while the reading tests pass
 * blobs built item by item to fromByteArray(). Log lines are compared as well, since a rejected
 * message or blob is reported by a critical line. The map readers of DiscussionChartSerializer are
 * also called directly, to see what they leave in their target.
 */
#include "ArgList.h"
#include "DiscussionChart.h"
#include "DiscussionChartSerializer.h"
#include "HexBytes.h"
#include "LogCapture.h"
#include "RecordBlobs.h"

#include <QRegularExpression>
#include <QTest>

using persistent_data_entities_impl::DiscussionChartSerializer;

// Makes charts usable as a column type in QTest::addColumn and QFETCH. The macro has to stand at
// global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(DiscussionChart)

namespace {

// The ids are printed in the order list() gives them, with no sorting here, so a set that lost its
// order would fail the comparison.
QString ids(const FlatSet<qint64> &set)
{
    QStringList texts;
    for (qint64 id : set.list())
        texts.append(QString::number(id));
    return QLatin1Char('{') + texts.join(QLatin1Char(',')) + QLatin1Char('}');
}

// QMap iterates by ascending key, so the text does not depend on the order of insertion. A key
// left behind with an empty set would print as "10:{}", which lets the rows tell a leftover entry
// from a removed one.
QString describe(const QMap<qint64, FlatSet<qint64>> &map)
{
    QStringList texts;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        texts.append(QString::number(it.key()) + QLatin1Char(':') + ids(it.value()));
    return QLatin1Char('{') + texts.join(QLatin1Char(',')) + QLatin1Char('}');
}

QString describe(const QMap<qint64, qint64> &map)
{
    QStringList texts;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        texts.append(QString::number(it.key()) + QLatin1Char(':') + QString::number(it.value()));
    return QLatin1Char('{') + texts.join(QLatin1Char(',')) + QLatin1Char('}');
}

// "room 1 top {10} replies {10:{11,12}} times {10:1000,11:1100}", or "null".
QString describe(const DiscussionChart &chart)
{
    // Null is kept apart from a chart without messages, which prints as "room 5 top {} replies {}
    // times {}".
    if (chart.isNull())
        return QStringLiteral("null");
    // The first arg() call fills %1. The call with three texts then fills %2 to %4 in one pass.
    return QStringLiteral("room %1 top %2 replies %3 times %4")
        .arg(chart.roomId())
        .arg(ids(chart.topLevelTextMessageIds()), describe(chart.discussionTextMessageIdsByTopLevelTextMessageId()),
             describe(chart.createdUtcMillisByTextMessageId()));
}

// The chart has no messages but is not null, so the modifiers accept messages of its room.
DiscussionChart emptyChart(qint64 roomId)
{
    return DiscussionChart(roomId, {}, {}, {});
}

// Room 1, top-level 10 and 20, replies 11 and 12 under 10.
DiscussionChart sampleChart()
{
    // 10 and 11 have times while 20 and 12 have none. The constructor takes the parts as they are
    // given, so the layout test sees two time entries for four ids.
    return DiscussionChart(1, FlatSet<qint64>{10, 20}, {{10, FlatSet<qint64>{11, 12}}}, {{10, 100}, {11, 110}});
}

// "+id" inserts or updates, "-id" deletes; "^parent", "@created" (else id
// times 100) and "#room" (else 1) may follow the id in this order.
TextMessage messageOf(const QString &step)
{
    // Groups 1 to 4 are id, parent, created time and room. The parent may carry its own minus, for
    // steps such as "+15^-1". The sign in front of the step is matched but not captured, because
    // modifiers() looks at it itself.
    static const QRegularExpression pattern(QStringLiteral("^[+-](\\d+)(?:\\^(-?\\d+))?(?:@(\\d+))?(?:#(\\d+))?$"));
    const QRegularExpressionMatch match = pattern.match(step);
    Q_ASSERT(match.hasMatch());
    const qint64 id = match.captured(1).toLongLong();
    // A group that took no part in the match gives an empty text, which selects the default.
    // "+11^10#2" becomes id 11, parent 10, created 1100, room 2, and "+10@5" becomes id 10, parent
    // 0, created 5, room 1.
    const qint64 parent = match.captured(2).isEmpty() ? 0 : match.captured(2).toLongLong();
    const qint64 created = match.captured(3).isEmpty() ? id * 100 : match.captured(3).toLongLong();
    const qint64 room = match.captured(4).isEmpty() ? 1 : match.captured(4).toLongLong();
    return TextMessage(id, 7, room, parent, TextMessageType::Regular, TextMarkupType::TextPlain, QString(),
                       TextMessageProperties(), created, created);
}

// The two maps go in as raw bytes, so a row can pass one that the serializer would not write. Room
// 1 and the top-level id 10 are fixed, whatever ids the maps contain.
QByteArray chartBlob(const QByteArray &replyMap, const QByteArray &timeMap)
{
    return items([&](ArgList &a) {
        a.appendInt64(1);
        a.appendInt64List({10});
        a.appendByteArray(replyMap);
        a.appendByteArray(timeMap);
    });
}

} // namespace

class DiscussionChartTest : public QObject
{
    Q_OBJECT

private slots:
    void modifiers_data()
    {
        QTest::addColumn<bool>("nullChart");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("log");
        const QStringList none;
        QTest::newRow("top-level and replies")
            << false << QStringList{"+10", "+11^10", "+12^10"}
            << "room 1 top {10} replies {10:{11,12}} times {10:1000,11:1100,12:1200}" << none;
        // The delete step repeats the parent, so the message is again a reply under 10. Without
        // "^10" it would get parent 0 and count as top-level.
        QTest::newRow("deleting a reply")
            << false << QStringList{"+10", "+11^10", "+12^10", "-11^10"}
            << "room 1 top {10} replies {10:{12}} times {10:1000,12:1200}" << none;
        // When its last reply goes, key 10 has to leave the reply map as well, or the text would
        // read "replies {10:{}}". The id stays in the top-level set with its time.
        QTest::newRow("deleting the last reply removes the entry")
            << false << QStringList{"+10", "+11^10", "+12^10", "-11^10", "-12^10"}
            << "room 1 top {10} replies {} times {10:1000}" << none;
        QTest::newRow("then the top-level message")
            << false << QStringList{"+10", "+11^10", "+12^10", "-11^10", "-12^10", "-10"}
            << "room 1 top {} replies {} times {}" << none;
        // Message 10 goes together with its time. Reply 11 stays filed under key 10 and keeps its
        // time, so the reply map may hold a key that is not in the top-level set.
        QTest::newRow("deleting a top-level message keeps its replies")
            << false << QStringList{"+10", "+11^10", "-10"} << "room 1 top {} replies {10:{11}} times {11:1100}" << none;
        // Message 20 itself has not arrived, so it gets a place in the top-level set but no time.
        QTest::newRow("a reply adds its parent as top-level")
            << false << QStringList{"+21^20"} << "room 1 top {20} replies {20:{21}} times {21:2100}" << none;
        // Both messages arrive twice. The times change from 5 to 7 and from 6 to 8, while the sets
        // still hold each id once.
        QTest::newRow("an update replaces the time")
            << false << QStringList{"+10@5", "+11^10@6", "+10@7", "+11^10@8"}
            << "room 1 top {10} replies {10:{11}} times {10:7,11:8}" << none;
        QTest::newRow("parent ids below 1 mean top-level")
            << false << QStringList{"+15^-1", "+16^0"} << "room 1 top {15,16} replies {} times {15:1500,16:1600}" << none;
        // Deleting reply 31 must neither leave "30:{}" in the reply map nor add 30 to the
        // top-level set, although inserting it would have done both kinds of change.
        QTest::newRow("deleting what is not there leaves no entry")
            << false << QStringList{"+10", "-31^30", "-40"} << "room 1 top {10} replies {} times {10:1000}" << none;
        // The insert and the delete for room 2 each log one line and change nothing: 11 is not
        // added and 10 keeps its place.
        QTest::newRow("a message of another room")
            << false << QStringList{"+10", "+11^10#2", "-10#2"} << "room 1 top {10} replies {} times {10:1000}"
            << QStringList{"critical Wrong roomId", "critical Wrong roomId"};
        const QString nullLine = QStringLiteral("critical The modifier method cannot be called on a null DiscussionChart.");
        // Both calls are expected to log the null line and not "Wrong roomId", and the chart is
        // still null afterwards.
        QTest::newRow("null chart") << true << QStringList{"+10#0", "-10#0"} << "null" << QStringList{nullLine, nullLine};
    }

    void modifiers()
    {
        QFETCH(bool, nullChart);
        QFETCH(QStringList, steps);
        QFETCH(QString, expected);
        QFETCH(QStringList, log);
        DiscussionChart chart = nullChart ? DiscussionChart() : emptyChart(1);
        LogCapture capture;
        for (const QString &step : steps) {
            // The sign selects the method to call. messageOf() builds the message in the same way
            // for both.
            if (step.startsWith(QLatin1Char('+')))
                chart.onTextMessageInsertedOrUpdated_usedByDiscussionChartCacheOnly(messageOf(step));
            else
                chart.onTextMessageDeleted_usedByDiscussionChartCacheOnly(messageOf(step));
        }
        QCOMPARE(describe(chart), expected);
        QCOMPARE(capture.lines(), log);
    }

    void discussionQueries_data()
    {
        QTest::addColumn<qint64>("topLevelTextMessageId");
        QTest::addColumn<bool>("hasDiscussion");
        QTest::addColumn<QString>("replies");
        QTest::newRow("with replies") << qint64(10) << true << "{11,12}";
        QTest::newRow("top-level without replies") << qint64(20) << false << "{}";
        QTest::newRow("a reply") << qint64(11) << false << "{}";
        // An unknown id gives the same answers as the known top-level id 20 without replies, so
        // these two queries cannot tell the cases apart.
        QTest::newRow("unknown") << qint64(99) << false << "{}";
    }

    void discussionQueries()
    {
        QFETCH(qint64, topLevelTextMessageId);
        QFETCH(bool, hasDiscussion);
        QFETCH(QString, replies);
        const DiscussionChart chart = sampleChart();
        QCOMPARE(chart.hasDiscussion(topLevelTextMessageId), hasDiscussion);
        QCOMPARE(ids(chart.discussionTextMessageIds(topLevelTextMessageId)), replies);
    }

    void layout_data()
    {
        QTest::addColumn<DiscussionChart>("chart");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("null") << DiscussionChart() << QByteArray();
        // A null chart is stored as no bytes, an empty one as 24: 9 for the room id and 5 for each
        // of the three empty items. This difference lets the reader restore the right one of the
        // two.
        QTest::newRow("empty, not null")
            << emptyChart(5) << hex("08 0500000000000000  12 00000000  18 00000000  18 00000000");
        // Room id, top-level ids, then the reply map (top-level id, reply
        // ids) and the time map (id, time), each pair by pair without a count.
        QTest::newRow("sample") << sampleChart()
                                << hex("08 0100000000000000"
                                       "12 02000000 0a00000000000000 1400000000000000"
                                       "18 1e000000"
                                       "   08 0a00000000000000  12 02000000 0b00000000000000 0c00000000000000"
                                       "18 24000000"
                                       "   08 0a00000000000000  08 6400000000000000"
                                       "   08 0b00000000000000  08 6e00000000000000");
    }

    void layout()
    {
        QFETCH(DiscussionChart, chart);
        QFETCH(QByteArray, expected);
        QCOMPARE(chart.toByteArray().toHex(' '), expected.toHex(' '));
        LogCapture capture;
        // The expected bytes are read back as well, so each row pins both directions, and reading
        // them must not log anything.
        QCOMPARE(describe(DiscussionChart::fromByteArray(expected)), describe(chart));
        QCOMPARE(capture.lines(), QStringList());
    }

    void fromByteArray_data()
    {
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("log");
        const QStringList none;
        // The explicit QMap types choose between the two toByteArray() overloads. The reply map
        // comes to 22 bytes and the time map to 36.
        const QByteArray replyMap = DiscussionChartSerializer::toByteArray(QMap<qint64, FlatSet<qint64>>{{10, {11}}});
        const QByteArray timeMap = DiscussionChartSerializer::toByteArray(QMap<qint64, qint64>{{10, 1}, {11, 2}});
        const QString good = QStringLiteral("room 1 top {10} replies {10:{11}} times {10:1,11:2}");
        QTest::newRow("empty") << QByteArray() << "null" << none;
        QTest::newRow("written by hand") << chartBlob(replyMap, timeMap) << good << none;
        QTest::newRow("items after the fourth ignored")
            << chartBlob(replyMap, timeMap) + items([](ArgList &a) { a.appendString(QStringLiteral("x")); }) << good
            << none;
        // The stored list 9, 8, 9 is not in the order a set keeps, so reading has to restore it.
        // The two empty arrays count as empty maps and not as errors.
        QTest::newRow("top-level ids sorted, duplicates dropped")
            << items([](ArgList &a) {
                   a.appendInt64(3);
                   a.appendInt64List({9, 8, 9});
                   a.appendByteArray(QByteArray());
                   a.appendByteArray(QByteArray());
               })
            << "room 3 top {8,9} replies {} times {}" << none;
        // Key 4 comes twice, first with {1} and then with {9, 8, 9}. The second list replaces the
        // first and is not merged with it, so 1 is gone.
        QTest::newRow("reply map: later key wins, sets normalised")
            << chartBlob(items([](ArgList &a) {
                             a.appendInt64(4);
                             a.appendInt64List({1});
                             a.appendInt64(4);
                             a.appendInt64List({9, 8, 9});
                         }),
                         QByteArray())
            << "room 1 top {10} replies {4:{8,9}} times {}" << none;
        QTest::newRow("time map: later key wins")
            << chartBlob(QByteArray(), items([](ArgList &a) {
                             a.appendInt64(5);
                             a.appendInt64(1);
                             a.appendInt64(5);
                             a.appendInt64(2);
                         }))
            << "room 1 top {10} replies {} times {5:2}" << none;
        // The reply map's 22 bytes start at offset 27, after 9 bytes for the room, 13 for the ids
        // and 5 for the map's tag and length. Cutting at 40 leaves 13 of them, so the outer list
        // cannot be parsed.
        QTest::newRow("truncated inside the reply map")
            << chartBlob(replyMap, timeMap).left(40) << "null" << readerError("Cannot create ArgList from QByteArray");
        // The index counts inside the map's own blob: 0 and 1 are the good pair, 2 is key 12 and 3
        // the missing list. A fault in one map makes the whole chart null, even with a good room
        // id and time map.
        QTest::newRow("reply map key without its list")
            << chartBlob(replyMap + items([](ArgList &a) { a.appendInt64(12); }), timeMap) << "null"
            << readerError("Cannot read QList<qint64> by index 3");
        QTest::newRow("reply map value of another tag")
            << chartBlob(items([](ArgList &a) {
                             a.appendInt64(4);
                             a.appendInt64(5);
                         }),
                         timeMap)
            << "null" << readerError("Cannot read QList<qint64> by index 1");
        QTest::newRow("time map key of another tag")
            << chartBlob(replyMap, items([](ArgList &a) {
                             a.appendInt32(4);
                             a.appendInt64(5);
                         }))
            << "null" << readerError("Cannot read qint64 by index 0");
        // Tag 08 announces an eight-byte number but one byte follows. The outer list is sound
        // here, and it is the inner blob that fails to parse.
        QTest::newRow("time map no list") << chartBlob(replyMap, hex("08 01")) << "null"
                                          << readerError("Cannot create ArgList from QByteArray");
        // An empty byte array item takes 5 bytes, a tag and a zero length. The blob with an empty
        // time map, less those 5, is 49 bytes long, so cutting the full blob there ends it right
        // after the reply map. Three items remain and index 3 is missing.
        QTest::newRow("time map missing")
            << chartBlob(replyMap, timeMap).left(chartBlob(replyMap, QByteArray()).size() - 5) << "null"
            << readerError("Cannot read QByteArray by index 3");
        QTest::newRow("room id of another tag")
            << items([](ArgList &a) {
                   a.appendInt32(1);
                   a.appendInt64List({});
                   a.appendByteArray(QByteArray());
                   a.appendByteArray(QByteArray());
               })
            << "null" << readerError("Cannot read qint64 by index 0");
        QTest::newRow("garbage") << hex("ff ff ff ff") << "null" << readerError("Cannot create ArgList from QByteArray");
    }

    void fromByteArray()
    {
        QFETCH(QByteArray, blob);
        QFETCH(QString, expected);
        QFETCH(QStringList, log);
        LogCapture capture;
        QCOMPARE(describe(DiscussionChart::fromByteArray(blob)), expected);
        QCOMPARE(capture.lines(), log);
    }

    void mapReadersFillOnlyOnSuccess()
    {
        const QMap<qint64, FlatSet<qint64>> replies{{1, FlatSet<qint64>{2}}};
        const QMap<qint64, qint64> times{{1, 2}};
        QMap<qint64, FlatSet<qint64>> replyTarget{{7, FlatSet<qint64>{8}}};
        QMap<qint64, qint64> timeTarget{{7, 8}};
        // A lone key is a valid list but half a pair, so both readers get past index 0 and fail at
        // index 1.
        const QByteArray broken = items([](ArgList &a) { a.appendInt64(3); });
        {
            LogCapture capture;
            QVERIFY(!DiscussionChartSerializer::fromByteArray(broken, &replyTarget));
            QVERIFY(!DiscussionChartSerializer::fromByteArray(broken, &timeTarget));
            QCOMPARE(capture.lines(), readerError("Cannot read QList<qint64> by index 1")
                                          + readerError("Cannot read qint64 by index 1"));
        }
        // After a failed read the targets still hold their old entries, with no trace of key 3.
        QCOMPARE(describe(replyTarget), QStringLiteral("{7:{8}}"));
        QCOMPARE(describe(timeTarget), QStringLiteral("{7:8}"));

        // A successful read replaces the target's content and does not add to it: key 7 is gone
        // afterwards.
        QVERIFY(DiscussionChartSerializer::fromByteArray(DiscussionChartSerializer::toByteArray(replies), &replyTarget));
        QVERIFY(DiscussionChartSerializer::fromByteArray(DiscussionChartSerializer::toByteArray(times), &timeTarget));
        QCOMPARE(describe(replyTarget), QStringLiteral("{1:{2}}"));
        QCOMPARE(describe(timeTarget), QStringLiteral("{1:2}"));

        // An empty blob is an empty map.
        QVERIFY(DiscussionChartSerializer::fromByteArray(QByteArray(), &replyTarget));
        QVERIFY(DiscussionChartSerializer::fromByteArray(QByteArray(), &timeTarget));
        QVERIFY(replyTarget.isEmpty());
        QVERIFY(timeTarget.isEmpty());
        // The writer keeps to the same rule: an empty map gives no bytes at all, not even a count.
        QCOMPARE(DiscussionChartSerializer::toByteArray(QMap<qint64, qint64>()), QByteArray());
    }
};

QTEST_GUILESS_MAIN(DiscussionChartTest)
#include "DiscussionChartTest.moc"
