/*
 * Checks that the message cache patches, keeps or drops what it remembers as messages, read marks
 * and memberships are written. The tests load a member of the cache through cached(), put a marker
 * row into the database through table(), run one or more writes through the cache, and read again.
 * The marker's id in the answer means the cache went back to the table, its absence that it
 * answered from memory. Expected values are compact texts made by the helpers. Loading must come
 * before the marker, or the first read would already include it.
 */
#include "CacheFixture.h"
#include "LogCapture.h"

#include <QTest>

#include <limits>

namespace {

// Both times follow from the id, for example 103 and 203 for message 3. Ids and creation times
// therefore sort alike, and writing a message again under its id leaves its times unchanged.
TextMessage message(qint64 textMessageId, qint64 userId, qint64 roomId, qint64 parentTextMessageId = 0,
                    TextMessageType type = TextMessageType::Regular, const QString &text = QStringLiteral("m"))
{
    return TextMessage(textMessageId, userId, roomId, parentTextMessageId, type, TextMarkupType::TextPlain, text,
                       TextMessageProperties(), 100 + textMessageId, 200 + textMessageId);
}

// Users 1..6, rooms 1..3. Room 1 holds users 1, 2, 3, room 2 users 3, 4.
// Room 1: top-level 1 and the issue 3, reply 2 under 1; room 2: message 4.
struct MessagesFixture : CacheFixture
{
    MessagesFixture()
    {
        // Everything is stored through the wrapped storage, so the caches are still empty when a
        // test begins and each test decides what gets loaded. Users 5 and 6 and room 3 stay
        // without members and messages.
        addUsersAndRooms(6, 3);
        for (const auto &[userId, roomId] : QList<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 1}, {3, 2}, {4, 2}})
            sql->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(relation(userId, roomId));
        for (const TextMessage &m : {message(1, 1, 1), message(2, 2, 1, 1), message(3, 3, 1, 0, TextMessageType::Issue),
                                     message(4, 3, 2)})
            sql->textMessageDao()->insertTextMessage(m);
    }

    TextMessageDao *cached() { return cache->textMessageDao(); }
    TextMessageDao *table() { return sql->textMessageDao(); }
};

// Gives the chart as three parts split by slashes. The fixture's room 1 reads "1,3/1:2/1,2,3":
// top-level messages 1 and 3, reply 2 under 1, and creation times for 1, 2 and 3.
QString chartText(const DiscussionChart &chart)
{
    QStringList replies;
    const auto &discussions = chart.discussionTextMessageIdsByTopLevelTextMessageId();
    for (auto entry = discussions.cbegin(); entry != discussions.cend(); ++entry)
        replies.append(QStringLiteral("%1:%2").arg(entry.key()).arg(idsText(entry.value())));
    // The last part shows only which messages have a creation time, so an entry left behind or
    // missing in that map is noticed.
    return idsText(chart.topLevelTextMessageIds()) + QLatin1Char('/') + replies.join(QLatin1Char(' ')) + QLatin1Char('/')
           + idsText(FlatSet<qint64>(chart.createdUtcMillisByTextMessageId().keys()));
}

// Writes one "room:ids" group for each room with an entry, as in "1:1,2,3 2:4". A room left with
// an empty set would show as a bare "3:", so the tests also see entries that should be gone.
QString unreadText(const UnreadTextMessagesSummary &summary)
{
    QStringList rooms;
    const auto &unread = summary.unreadTextMessageIdsByRoomId();
    for (auto room = unread.cbegin(); room != unread.cend(); ++room)
        rooms.append(QStringLiteral("%1:%2").arg(room.key()).arg(idsText(room.value())));
    return rooms.join(QLatin1Char(' '));
}

// Merges the sets of all statuses, since the tests ask which issues were counted and not where.
// The set orders by number, which puts 3 before 10.
QString issueIds(const IssueChart &chart)
{
    FlatSet<qint64> ids;
    for (const FlatSet<qint64> &byStatus : chart.textMessageIdsByIssueStatus())
        for (qint64 id : byStatus.list())
            ids.insert(id);
    return idsText(ids);
}

} // namespace

class TextMessageCacheTest : public QObject
{
    Q_OBJECT

private slots:
    // The cache refuses with a log line what it can tell is wrong, and
    // leaves the table alone.
    void refusalsAreLogged_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("line");
        QTest::newRow("insert of an id in use") << "insert 1" << "critical TextMessage already exists in database.";
        QTest::newRow("update of a missing id") << "update 9" << "critical TextMessage not found in database.";
        QTest::newRow("delete of a missing id") << "delete 9" << "critical TextMessage not found in database.";
    }

    void refusalsAreLogged()
    {
        QFETCH(QString, operation);
        QFETCH(QString, line);
        MessagesFixture fixture;
        const qint64 id = operation.section(' ', 1).toLongLong();
        // Author, room and text all differ from the stored message 1, so a refused insert that got
        // through would be visible in the table.
        const TextMessage changed = message(id, 2, 2, 0, TextMessageType::Regular, QStringLiteral("changed"));
        LogCapture log;
        if (operation.startsWith("insert"))
            fixture.cached()->insertTextMessage(changed);
        else if (operation.startsWith("update"))
            fixture.cached()->updateTextMessage(changed);
        else
            fixture.cached()->deleteTextMessageByTextMessageId(id);
        QCOMPARE(log.lines(), QStringList{line});
        // The ids show that nothing was added or removed, and the text below that message 1 was
        // not overwritten.
        QCOMPARE(idsText(fixture.table()->selectAllTextMessageIds()), QStringLiteral("1,2,3,4"));
        QCOMPARE(fixture.table()->selectTextMessageByTextMessageId(1).text(), QStringLiteral("m"));
    }

    // A text the table cannot store as given (a lone surrogate has no UTF-8
    // form) reads back changed: the update is logged, and the cache then
    // holds what the table holds, never the value from before.
    void anUpdateThatReadsBackChangedReplacesTheCachedMessage()
    {
        MessagesFixture fixture;
        // The message and the room's map of modification times are loaded first, so the update has
        // two remembered values to correct.
        QCOMPARE(fixture.cached()->selectTextMessageByTextMessageId(1).text(), QStringLiteral("m"));
        fixture.cached()->selectTextMessageIdToLastModifiedMapByRoomId(1);
        TextMessage changed = message(1, 1, 1, 0, TextMessageType::Regular, QString(QChar(0xD800)) + "x");
        // The default time would be 201, the one already stored. A different value is needed to
        // see the map follow the update.
        changed.setLastModifiedUtcMillis(900);
        LogCapture log;
        fixture.cached()->updateTextMessage(changed);
        QCOMPARE(log.lines(), QStringList{"critical Could not update TextMessage in database."});
        const TextMessage stored = fixture.table()->selectTextMessageByTextMessageId(1);
        // Guards the premise of the test: if the table stored the text unchanged, the comparisons
        // after it would prove nothing.
        QVERIFY(stored.text() != changed.text());
        QCOMPARE(fixture.cached()->selectTextMessageByTextMessageId(1).toString(), stored.toString());
        QCOMPARE(fixture.cached()->selectTextMessageIdToLastModifiedMapByRoomId(1).value(1), 900);
    }

    // Read marks change only the properties: the hash of messages goes, the
    // per-room members stay.
    void readMarksEmptyTheMessageHash()
    {
        MessagesFixture fixture;
        fixture.cached()->selectTextMessageByTextMessageId(1);
        const QByteArray checksum = fixture.cached()->selectTextMessageSummaryChecksumsByRoomId(1, 2);
        // The times come out the same for the same id, so the text alone tells the table's message
        // from the remembered one.
        fixture.table()->updateTextMessage(message(1, 1, 1, 0, TextMessageType::Regular, QStringLiteral("behind")));
        QCOMPARE(fixture.cached()->selectTextMessageByTextMessageId(1).text(), QStringLiteral("m"));
        // The mark concerns message 4 in the other room. That message 1 is nevertheless read anew
        // shows that the entire hash is emptied, not just the entry marked.
        fixture.cached()->markTextMessagesAsRead({4}, 4, 700);
        QCOMPARE(fixture.cached()->selectTextMessageByTextMessageId(1).text(), QStringLiteral("behind"));
        QCOMPARE(fixture.cached()->selectTextMessageSummaryChecksumsByRoomId(1, 2), checksum);
    }

    // A summary follows the user's rooms: joining brings the room's unread
    // messages in, leaving takes them out, whatever was loaded before; a
    // message written afterwards reaches the members of its room.
    void unreadSummariesFollowMembership_data()
    {
        QTest::addColumn<QStringList>("operations"); // "+user:room[*]", "-user:room", "read user:room"
        QTest::addColumn<QString>("unreadOfUser3");
        // A user's own messages count as unread until marked: 3 and 4 are by user 3 and are
        // listed. Message 5 is written to room 2 after the operations, so it appears wherever user
        // 3 is a member of room 2 at the end.
        QTest::newRow("as stored") << QStringList{} << "1:1,2,3 2:4,5";
        // User 3 also joins room 3, which has no messages and therefore gets no group in the text.
        QTest::newRow("others join rooms with messages") << QStringList{"+5:2", "+6:1", "+3:3"} << "1:1,2,3 2:4,5";
        QTest::newRow("leaves a room") << QStringList{"-3:2"} << "1:1,2,3";
        QTest::newRow("moderator flag set") << QStringList{"+3:1*"} << "1:1,2,3 2:4,5";
        // Read marks are stored with the messages and not with the membership, so leaving and
        // coming back does not make room 1 unread again.
        QTest::newRow("reads a room, leaves and comes back") << QStringList{"read 3:1", "-3:1", "+3:1"} << "2:4,5";
        QTest::newRow("leaves and comes back to unread messages") << QStringList{"-3:2", "+3:2"} << "1:1,2,3 2:4,5";
    }

    void unreadSummariesFollowMembership()
    {
        QFETCH(QStringList, operations);
        QFETCH(QString, unreadOfUser3);
        MessagesFixture fixture;
        UserToRoomRelationDao *relations = fixture.cache->userToRoomRelationDao();
        // With the summaries of all six users in memory, the operations below have to correct
        // remembered values, those of users 5 and 6 without any room included.
        for (qint64 userId = 1; userId <= 6; ++userId)
            fixture.cached()->selectUnreadTextMessagesSummaryByUserId(userId);
        for (const QString &operation : operations) {
            // The last word holds the ids: "read 3:1" gives "3:1" as it is, while "+3:1*" loses
            // its sign and its star first. The star is looked up again in the operation itself.
            const QStringList ids =
                operation.section(' ', -1).mid(operation.startsWith('r') ? 0 : 1).remove('*').split(':');
            const qint64 userId = ids.at(0).toLongLong();
            const qint64 roomId = ids.at(1).toLongLong();
            if (operation.startsWith('+'))
                relations->insertOrReplaceUserToRoomRelation(
                    CacheFixture::relation(userId, roomId, operation.endsWith('*')));
            else if (operation.startsWith('-'))
                relations->deleteUserToRoomRelationByUserIdAndRoomId(userId, roomId);
            else
                fixture.cached()->markTextMessagesInRoomAsRead(roomId, userId, 800);
        }
        // Written through the cache, this message must be added to the remembered summaries of the
        // current members of room 2 and to no others.
        fixture.cached()->insertTextMessage(message(5, 4, 2));
        QCOMPARE(unreadText(fixture.cached()->selectUnreadTextMessagesSummaryByUserId(3)), unreadOfUser3);
        // The row names only the result for user 3. Comparing each user with the table catches
        // changes that reached the wrong one.
        for (qint64 userId = 1; userId <= 6; ++userId)
            QCOMPARE(unreadText(fixture.cached()->selectUnreadTextMessagesSummaryByUserId(userId)),
                     unreadText(fixture.table()->selectUnreadTextMessagesSummaryByUserId(userId)));
    }

    // A membership made or deleted changes the summary in its room alone,
    // which is read anew while the user is a member; a relation written
    // again over a kept one, a flag set, changes nothing. Message 50 in
    // room 1 and 51 in room 2, written behind the cache's back, show which
    // rooms were read anew.
    void membershipChangesReadOnlyTheirRoom_data()
    {
        QTest::addColumn<QStringList>("operations"); // "+room[*]", "-room" for user 3
        QTest::addColumn<QString>("unreadOfUser3");
        // Neither 50 nor 51 appears, so rewriting the relation with another flag read no room
        // again.
        QTest::newRow("moderator flag set") << QStringList{"+1*"} << "1:1,2,3 2:4";
        QTest::newRow("the same relation written again") << QStringList{"+2"} << "1:1,2,3 2:4";
        QTest::newRow("joins a room without messages") << QStringList{"+3"} << "1:1,2,3 2:4";
        QTest::newRow("leaves a room") << QStringList{"-2"} << "1:1,2,3";
        // Room 1 is read again on the return and brings in 50. Room 2 keeps its remembered set, so
        // 51 stays out.
        QTest::newRow("leaves a room and comes back") << QStringList{"-1", "+1"} << "1:1,2,3,50 2:4";
        // Messages 1 to 3 were marked before 50 was written, so after the return 50 is the only
        // unread one in room 1.
        QTest::newRow("reads a room, leaves and comes back")
            << QStringList{"read 1", "-1", "+1"} << "1:50 2:4";
    }

    void membershipChangesReadOnlyTheirRoom()
    {
        QFETCH(QStringList, operations);
        QFETCH(QString, unreadOfUser3);
        MessagesFixture fixture;
        UserToRoomRelationDao *relations = fixture.cache->userToRoomRelationDao();
        // The user's relations are loaded so that a later write can be recognised as replacing one
        // already held.
        QCOMPARE(relations->selectUserToRoomRelationsByUserId(3).size(), 2);
        QCOMPARE(unreadText(fixture.cached()->selectUnreadTextMessagesSummaryByUserId(3)), QStringLiteral("1:1,2,3 2:4"));
        for (const QString &operation : operations) {
            const qint64 roomId = operation.section(' ', -1).remove('+').remove('-').remove('*').toLongLong();
            if (operation.startsWith('+'))
                relations->insertOrReplaceUserToRoomRelation(CacheFixture::relation(3, roomId, operation.endsWith('*')));
            else if (operation.startsWith('-'))
                relations->deleteUserToRoomRelationByUserIdAndRoomId(3, roomId);
            else
                fixture.cached()->markTextMessagesInRoomAsRead(roomId, 3, 800);
            // The two markers are written once, after the first operation. Any later operation can
            // therefore find them, and "read 1" has not marked them.
            if (operation == operations.constFirst()) {
                fixture.table()->insertTextMessage(message(50, 1, 1));
                fixture.table()->insertTextMessage(message(51, 4, 2));
            }
        }
        QCOMPARE(unreadText(fixture.cached()->selectUnreadTextMessagesSummaryByUserId(3)), unreadOfUser3);
    }

    // A discussion's pages come from its room's chart, whatever the room
    // holds besides; pages of the top level still read the table. Reply 50,
    // written behind the cache's back, shows which answered.
    void discussionPagesComeFromTheChart_data()
    {
        QTest::addColumn<qint64>("roomId");
        QTest::addColumn<qint64>("parentId");
        QTest::addColumn<bool>("isAfter");
        QTest::addColumn<qint64>("boundaryId");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("page");
        QTest::newRow("from the start") << qint64(1) << qint64(1) << true << qint64(0) << 10 << "2,10,11,12";
        QTest::newRow("after a reply, limited") << qint64(1) << qint64(1) << true << qint64(2) << 2 << "10,11";
        // Pages before a boundary take the messages nearest to it: from 2, 10, 11 and 12 a limit
        // of two leaves 11 and 12, not the first two.
        QTest::newRow("from the end, limited")
            << qint64(1) << qint64(1) << false << std::numeric_limits<qint64>::max() << 2 << "11,12";
        // The boundary itself is excluded, as it is for pages after one, and -1 stands for no
        // limit.
        QTest::newRow("before a reply, no limit") << qint64(1) << qint64(1) << false << qint64(11) << -1 << "2,10";
        QTest::newRow("limit zero") << qint64(1) << qint64(1) << true << qint64(0) << 0 << "";
        QTest::newRow("the issue's discussion") << qint64(1) << qint64(3) << true << qint64(0) << 10 << "13";
        // Message 1 has replies, but in room 1. Asked for under room 2, it must give an empty
        // page.
        QTest::newRow("a parent of another room") << qint64(2) << qint64(1) << true << qint64(0) << 10 << "";
        QTest::newRow("the top level") << qint64(1) << qint64(0) << true << qint64(0) << 10 << "1,3,50";
    }

    void discussionPagesComeFromTheChart()
    {
        QFETCH(qint64, roomId);
        QFETCH(qint64, parentId);
        QFETCH(bool, isAfter);
        QFETCH(qint64, boundaryId);
        QFETCH(int, limit);
        QFETCH(QString, page);
        MessagesFixture fixture;
        // The chart is loaded while it holds only reply 2, so replies 10 to 13 get into it through
        // the cache's own writes.
        fixture.cached()->selectDiscussionChartByRoomId(1);
        for (const TextMessage &m : {message(10, 1, 1, 1), message(11, 2, 1, 1), message(12, 1, 1, 1),
                                     message(13, 2, 1, 3)})
            fixture.cached()->insertTextMessage(m);
        // The marker is placed where the page asked for would show it: under message 1, or at the
        // top level for parent 0. In the row "from the start" the table would answer
        // 2,10,11,12,50.
        fixture.table()->insertTextMessage(message(50, 1, 1, parentId == 0 ? 0 : 1));

        const TextMessageSet found =
            isAfter ? fixture.cached()->selectTextMessagesAfter(roomId, parentId, boundaryId, limit)
                    : fixture.cached()->selectTextMessagesBefore(roomId, parentId, boundaryId, limit);
        // Collecting the ids in a set checks which messages the page holds, not the order they
        // come in.
        FlatSet<qint64> ids;
        for (const TextMessage &textMessage : found.textMessages())
            ids.insert(textMessage.textMessageId());
        QCOMPARE(idsText(ids), page);
    }

    // The authors of a room follow deletions and moves by a look-up of the
    // author's messages there, without loading the room's authors again.
    // Message 50 of user 5, written behind the cache's back, shows a load.
    void authorsOfARoomFollowWrites_data()
    {
        QTest::addColumn<QString>("operation"); // "-id", "~id:user:room"
        QTest::addColumn<QString>("authorsOfRoom1");
        QTest::addColumn<QString>("authorsOfRoom2");
        QTest::newRow("an author's only message deleted") << "-2" << "1,3" << "3";
        // User 1 also wrote message 1 in this room and therefore remains an author.
        QTest::newRow("one of an author's messages deleted") << "-10" << "1,2,3" << "3";
        // User 3 has no other message in room 1 and leaves its list. Room 2 had the user already,
        // through message 4, and must not list it twice.
        QTest::newRow("a message moves to another room") << "~3:3:2" << "1,2" << "3";
        // Message 1 keeps user 1 in room 1, so the move only adds an author to room 2.
        QTest::newRow("a message moves where its author had none") << "~10:1:2" << "1,2,3" << "1,3";
        QTest::newRow("a message changes its author") << "~2:4:1" << "1,3,4" << "3";
    }

    void authorsOfARoomFollowWrites()
    {
        QFETCH(QString, operation);
        QFETCH(QString, authorsOfRoom1);
        QFETCH(QString, authorsOfRoom2);
        MessagesFixture fixture;
        fixture.cached()->insertTextMessage(message(10, 1, 1));
        QCOMPARE(idsText(fixture.cached()->selectTextMessageUserIdsByRoomId(1)), QStringLiteral("1,2,3"));
        QCOMPARE(idsText(fixture.cached()->selectTextMessageUserIdsByRoomId(2)), QStringLiteral("3"));
        // Each room gets a message of user 5, who is an author nowhere else. A 5 in either result
        // would mean that the room's authors had been loaded again.
        fixture.table()->insertTextMessage(message(50, 5, 1));
        fixture.table()->insertTextMessage(message(51, 5, 2));
        const QStringList ids = operation.mid(1).split(':');
        LogCapture log;
        if (operation.startsWith('-'))
            fixture.cached()->deleteTextMessageByTextMessageId(ids.at(0).toLongLong());
        else
            fixture.cached()->updateTextMessage(message(ids.at(0).toLongLong(), ids.at(1).toLongLong(), ids.at(2).toLongLong()));
        QCOMPARE(idsText(fixture.cached()->selectTextMessageUserIdsByRoomId(1)), authorsOfRoom1);
        QCOMPARE(idsText(fixture.cached()->selectTextMessageUserIdsByRoomId(2)), authorsOfRoom2);
        QCOMPARE(log.lines(), QStringList());
    }

    // A room's chart is patched message by message while the table's chart
    // would come out the same; a reply whose parent is not a top-level
    // message of the room makes it load again. Message 50, written behind
    // the cache's back, shows which happened.
    void discussionChartsArePatchedOrReloaded_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("chart"); // top-level ids / reply sets / ids with a creation time
        // The operation reads id, room, parent. Message 50 is top-level in room 1, so its absence
        // from the first and last part shows that the chart was patched.
        QTest::newRow("reply under a top-level message") << "+10:1:1" << "1,3/1:2,10/1,2,3,10";
        // With its only reply gone, message 1 must lose its entry in the middle part, not keep an
        // empty set.
        QTest::newRow("the only reply deleted") << "-2" << "1,3//1,3";
        // Reply 2 stays filed under 1 although 1 is gone, as the table's chart would have it. A
        // patch that dropped the replies too would differ from a fresh load.
        QTest::newRow("top-level message with a reply deleted") << "-1" << "3/1:2/2,3";
        QTest::newRow("message in another room") << "+10:2:0" << "1,3/1:2/1,2,3";
        // Message 3 has no replies of its own, so it can move from the first part into the set
        // under 1 without a load.
        QTest::newRow("top-level message becomes a reply") << "~3:1:1" << "1/1:2,3/1,2,3";
        // Message 50 appears, so the chart was loaded again. The loaded chart files reply 10 under
        // the missing parent 7.
        QTest::newRow("reply to a missing parent") << "+10:1:7" << "1,3,50/1:2 7:10/1,2,3,10,50";
        QTest::newRow("reply to a reply") << "+10:1:2" << "1,3,50/1:2 2:10/1,2,3,10,50";
        // Parent 2 is itself a reply, so the rule for inserts holds for updates as well: 50 in the
        // text shows the load.
        QTest::newRow("reply moved under a reply") << "~3:1:2" << "1,50/1:2 2:3/1,2,3,50";
    }

    void discussionChartsArePatchedOrReloaded()
    {
        QFETCH(QString, operation);
        QFETCH(QString, chart);
        MessagesFixture fixture;
        fixture.cached()->selectDiscussionChartByRoomId(1);
        fixture.table()->insertTextMessage(message(50, 1, 1));
        const QStringList ids = operation.mid(1).split(':');
        LogCapture log;
        if (operation.startsWith('+'))
            fixture.cached()->insertTextMessage(message(ids.at(0).toLongLong(), 1, ids.at(1).toLongLong(), ids.at(2).toLongLong()));
        else if (operation.startsWith('~'))
            fixture.cached()->updateTextMessage(message(ids.at(0).toLongLong(), 3, ids.at(1).toLongLong(), ids.at(2).toLongLong()));
        else
            fixture.cached()->deleteTextMessageByTextMessageId(ids.at(0).toLongLong());
        QCOMPARE(chartText(fixture.cached()->selectDiscussionChartByRoomId(1)), chart);
        QCOMPARE(log.lines(), QStringList());
    }

    // A room's last top-level message is kept as an id and follows the
    // writes; a write that may have taken it away makes the room load
    // again. Message 50, written behind the cache's back, shows which
    // happened; a kept id reads the message as it now is.
    void lastTopLevelMessageFollowsWrites_data()
    {
        QTest::addColumn<QString>("operation"); // "+id:room:parent", "~id:room:parent", "-id", "clear room"
        QTest::addColumn<qint64>("lastOfRoom1");
        // The answer is 10 although the table holds 50. The new id was compared with the
        // remembered 3 and took its place without a load.
        QTest::newRow("top-level message written") << "+10:1:0" << qint64(10);
        QTest::newRow("reply written") << "+10:1:1" << qint64(3);
        QTest::newRow("message in another room") << "+10:2:0" << qint64(3);
        // Deleting a message other than the remembered last one leaves the id in place.
        QTest::newRow("an earlier one deleted") << "-1" << qint64(3);
        QTest::newRow("the last one deleted") << "-3" << qint64(50);
        // The id stays the same while the text changes, so the answer has to be fetched by id
        // after the edit and must not be a kept copy.
        QTest::newRow("the last one edited") << "~3:1:0" << qint64(3);
        QTest::newRow("the last one becomes a reply") << "~3:1:1" << qint64(50);
        // Message 2 comes before 3 and could not become the last, yet the room is loaded again,
        // which the 50 shows.
        QTest::newRow("a reply becomes top-level") << "~2:1:0" << qint64(50);
        QTest::newRow("the last one moves to another room") << "~3:2:0" << qint64(50);
        // Clearing room 2 also forgets what was remembered for room 1, so room 1 finds 50.
        QTest::newRow("bulk delete elsewhere") << "clear 2" << qint64(50);
    }

    void lastTopLevelMessageFollowsWrites()
    {
        QFETCH(QString, operation);
        QFETCH(qint64, lastOfRoom1);
        MessagesFixture fixture;
        // All three rooms are loaded before the marker is written, room 3 with the answer that it
        // has no top-level message.
        QCOMPARE(fixture.cached()->selectLastTopLevelTextMessageByRoomId(1).textMessageId(), 3);
        QCOMPARE(fixture.cached()->selectLastTopLevelTextMessageByRoomId(2).textMessageId(), 4);
        QVERIFY(fixture.cached()->selectLastTopLevelTextMessageByRoomId(3).isNull());
        fixture.table()->insertTextMessage(message(50, 1, 1));
        // For "clear 2" these parts mean nothing, and the branch for it reads the room from the
        // operation instead.
        const QStringList ids = operation.mid(1).split(':');
        const auto written = [&ids](const QString &text) {
            return message(ids.at(0).toLongLong(), 3, ids.at(1).toLongLong(), ids.at(2).toLongLong(),
                           TextMessageType::Regular, text);
        };
        if (operation.startsWith('+'))
            fixture.cached()->insertTextMessage(written(QStringLiteral("m")));
        else if (operation.startsWith('~'))
            fixture.cached()->updateTextMessage(written(QStringLiteral("edited")));
        else if (operation.startsWith('-'))
            fixture.cached()->deleteTextMessageByTextMessageId(ids.at(0).toLongLong());
        else
            fixture.cached()->deleteTextMessagesByRoomId(operation.section(' ', 1).toLongLong());
        // The full text of the message is compared, not just its id, so an answer with the right
        // id but the text from before the edit fails.
        QCOMPARE(fixture.cached()->selectLastTopLevelTextMessageByRoomId(1).toString(),
                 fixture.table()->selectTextMessageByTextMessageId(lastOfRoom1).toString());
        // Rooms 2 and 3 got no marker, so here the cache must agree with the table in each row,
        // for example with null for room 2 after it was cleared.
        for (const qint64 roomId : {2, 3})
            QCOMPARE(fixture.cached()->selectLastTopLevelTextMessageByRoomId(roomId).toString(),
                     fixture.table()->selectLastTopLevelTextMessageByRoomId(roomId).toString());
    }

    // Issue charts are kept per filter until an issue message changes; a
    // filter without rooms stands for the rooms of the moment. Issue 60,
    // written behind the cache's back, shows when a chart was computed anew.
    void issueChartsLastUntilAnIssueChanges_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("issues");
        QTest::newRow("regular message written") << "insert regular" << "3";
        QTest::newRow("regular message deleted") << "delete regular" << "3";
        QTest::newRow("read marks") << "read" << "3";
        // The new issue 10 drops the remembered chart, and the next one is computed from the
        // table, which also holds 60.
        QTest::newRow("issue written") << "insert issue" << "3,10,60";
        // Message 3 is no longer an issue afterwards. The type it had before counts too: looking
        // only at the new, regular message would leave the old chart in place.
        QTest::newRow("issue turned regular") << "update issue" << "60";
        // The filter names no rooms, so a new room changes what it stands for. The chart is
        // computed again although no issue was written.
        QTest::newRow("room created") << "room" << "3,60";
    }

    void issueChartsLastUntilAnIssueChanges()
    {
        QFETCH(QString, operation);
        QFETCH(QString, issues);
        MessagesFixture fixture;
        const IssueChartFilter everyRoom;
        QCOMPARE(issueIds(fixture.cached()->selectIssueChartByRoomIds(everyRoom)), QStringLiteral("3"));
        // Issue 60 lies in room 2, which the filter without rooms covers, so a chart computed from
        // now on has to contain it.
        fixture.table()->insertTextMessage(message(60, 1, 2, 0, TextMessageType::Issue));
        if (operation == "insert regular")
            fixture.cached()->insertTextMessage(message(10, 1, 1));
        else if (operation == "delete regular")
            fixture.cached()->deleteTextMessageByTextMessageId(4);
        else if (operation == "read")
            fixture.cached()->markTextMessagesInRoomAsRead(1, 1, 900);
        else if (operation == "insert issue")
            fixture.cached()->insertTextMessage(message(10, 1, 1, 0, TextMessageType::Issue));
        else if (operation == "update issue")
            fixture.cached()->updateTextMessage(message(3, 3, 1));
        else
            fixture.cache->roomDao()->insertOrReplaceRoom(CacheFixture::room(4));
        // The same filter is used as for the first read, so a chart still remembered for it would
        // be the one returned.
        QCOMPARE(issueIds(fixture.cached()->selectIssueChartByRoomIds(everyRoom)), issues);
    }
};

QTEST_GUILESS_MAIN(TextMessageCacheTest)
#include "TextMessageCacheTest.moc"
