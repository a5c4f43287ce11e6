/*
 * Runs the message DAO's aggregate queries against one fixed set of eleven messages: unread
 * summaries, read marking, discussion and issue charts, last-modified maps, checksums and id
 * ranges. addAggregateFixture writes the set into a MessageTablesFixture that each test function
 * makes anew, so marks and garbled rows do not carry over between data rows. Small text functions
 * turn results into strings such as "10:2|20:4,5,10", which the data tables spell out. A change to
 * a message, membership or time in the set shifts the expected values of several tests at once.
 */
#include "MessageTablesFixture.h"

#include <QCryptographicHash>
#include <QTest>
#include <QtEndian>

#include <algorithm>

namespace {

// One message of the set. The readers are pairs of user id and read time and are kept apart from
// the other properties; addAggregateFixture joins the two when it writes the row.
struct FixtureMessage
{
    qint64 id;
    qint64 userId;
    qint64 roomId;
    qint64 parentId;
    TextMessageType type;
    QList<std::pair<qint64, qint64>> readers;
    TextMessageProperties issue = TextMessageProperties();
};

// Sets only what the issue chart filters on and gives the other properties fixed values. The read
// timestamps stay empty here, since the readers of a FixtureMessage are merged in later.
TextMessageProperties issueProperties(IssueType type, IssueStatus status, TextMessagePriority priority,
                                      const FlatSet<qint64> &assignees)
{
    return TextMessageProperties(priority, 0, TextMessageReadTimestamps(), type, status, assignees,
                                 DateTimeDuration(), -1, TextMessageUserReactions());
}

// Created at id * 1000, last modified 100 ms later.
qint64 messageLastModifiedOf(qint64 textMessageId)
{
    // Used both for the stored rows and for the expected checksums, so the two cannot drift apart.
    // Message 3 gets 3100.
    return textMessageId * 1000 + 100;
}

// Users 1 to 4; user 1 is in rooms 10 and 20, user 2 in 10, user 3 in 20
// and 30, user 4 in the empty room 40. Message 6 answers a message that is
// not there; user 2 wrote 10 in a room that is not his.
const QList<FixtureMessage> &fixtureMessages()
{
    // Ids and creation times rise together, and the ids of a room have gaps: room 20 holds 4, 5, 6
    // and 10. Messages 5, 7, 10 and 11 carry no read mark, not even one of their author, so a
    // query that took authorship for reading would give other results.
    static const QList<FixtureMessage> messages{
        {1, 1, 10, 0, TextMessageType::Regular, {{1, 1000}}},
        {2, 2, 10, 0, TextMessageType::Issue, {{2, 2000}},
         issueProperties(IssueType::Task, IssueStatus::Backlog, TextMessagePriority::Normal, {3})},
        {3, 1, 10, 1, TextMessageType::Regular, {{1, 3000}, {2, 3500}}},
        {4, 3, 20, 0, TextMessageType::Regular, {{3, 4000}}},
        {5, 3, 20, 4, TextMessageType::Regular, {}},
        {6, 1, 20, 99, TextMessageType::Regular, {{1, 6000}}},
        {7, 2, 30, 0, TextMessageType::Issue, {},
         issueProperties(IssueType::Bug, IssueStatus::Done, TextMessagePriority::High, {})},
        {8, 1, 10, 0, TextMessageType::Meeting, {{1, 8000}}},
        {9, 3, 30, 0, TextMessageType::Issue, {{3, 9000}},
         issueProperties(IssueType::Bug, IssueStatus::InProgress, TextMessagePriority::Critical, {1, 3})},
        {10, 2, 20, 4, TextMessageType::Regular, {}},
        {11, 1, 30, 0, TextMessageType::Issue, {},
         issueProperties(IssueType::Story, IssueStatus::ToDo, TextMessagePriority::Low, {2})},
    };
    return messages;
}

void addAggregateFixture(MessageTablesFixture *fixture)
{
    for (qint64 userId = 1; userId <= 4; ++userId)
        fixture->addUser(userId);
    for (qint64 roomId : {10, 20, 30, 40})
        fixture->addRoom(roomId);
    // Membership is independent of authorship: user 2 wrote message 7 and user 1 wrote message 11
    // in room 30, though neither is a member there.
    for (const auto &[userId, roomId] : QList<std::pair<qint64, qint64>>{{1, 10}, {1, 20}, {2, 10}, {3, 20}, {3, 30}, {4, 40}})
        fixture->addMember(userId, roomId);
    for (const FixtureMessage &m : fixtureMessages()) {
        TextMessageReadTimestamps readTimestamps;
        for (const auto &[readerUserId, readUtcMillis] : m.readers)
            readTimestamps.insert(readerUserId, readUtcMillis);
        const TextMessageProperties &p = m.issue;
        // The shared set is const, so the properties are built afresh: the read timestamps come
        // from the readers and everything else from the message's issue field.
        const TextMessageProperties properties(p.priority(), p.lastEditedUtcMillis(), readTimestamps, p.issueType(),
                                               p.issueStatus(), p.issueAssignees(), p.dateTimeDuration(),
                                               p.repliedToTextMessageId(), p.textMessageUserReactions());
        fixture->textMessages()->insertTextMessage(TextMessage(m.id, m.userId, m.roomId, m.parentId, m.type,
                                                               TextMarkupType::TextMarkdown,
                                                               QStringLiteral("text %1").arg(m.id), properties,
                                                               m.id * 1000, messageLastModifiedOf(m.id)));
    }
}

// Ids appear in the order in which the set lists them, so the expected texts pin that order as
// well. An empty set gives an empty text.
QString idsText(const FlatSet<qint64> &ids)
{
    QStringList texts;
    for (qint64 id : ids.list())
        texts.append(QString::number(id));
    return texts.join(QLatin1Char(','));
}

// Writes each room as "room:ids" with a bar between rooms. A room entry with no ids would show as
// "40:", so an expected empty text also says that the summary has no entry for such a room.
QString summaryText(const UnreadTextMessagesSummary &summary)
{
    QStringList rooms;
    for (auto it = summary.unreadTextMessageIdsByRoomId().cbegin(); it != summary.unreadTextMessageIdsByRoomId().cend();
         ++it)
        rooms.append(QString::number(it.key()) + QLatin1Char(':') + idsText(it.value()));
    return rooms.join(QLatin1Char('|'));
}

// Gives "3:1=3000,2=3500" for message 3, read by user 1 at 3000 and by user 2 at 3500. This is the
// form in which the readMarks rows state their expectation.
QString readMarksText(const TextMessage &textMessage)
{
    QStringList readers;
    for (auto it = textMessage.properties().textMessageReadTimestamps().begin();
         it != textMessage.properties().textMessageReadTimestamps().end(); ++it)
        readers.append(QString::number(it.key()) + QLatin1Char('=') + QString::number(it.value()));
    return QString::number(textMessage.textMessageId()) + QLatin1Char(':') + readers.join(QLatin1Char(','));
}

// Copies a message with its read timestamps emptied and the rest kept, the last-modified time
// included, so that comparing two copies shows any other change. A field left out of this copy
// would drop out of that comparison.
TextMessage withoutReadMarks(const TextMessage &m)
{
    const TextMessageProperties &p = m.properties();
    return TextMessage(m.textMessageId(), m.userId(), m.roomId(), m.parentTextMessageId(), m.textMessageType(),
                       m.textMarkupType(), m.text(),
                       TextMessageProperties(p.priority(), p.lastEditedUtcMillis(), TextMessageReadTimestamps(),
                                             p.issueType(), p.issueStatus(), p.issueAssignees(), p.dateTimeDuration(),
                                             p.repliedToTextMessageId(), p.textMessageUserReactions()),
                       m.createdUtcMillis(), m.lastModifiedUtcMillis());
}

// Serves last-modified and creation times alike: message 3 reads "3:3100" in the first case and
// "3:3000" in the second.
QString messageMapText(const EntityIdToLastModifiedMap &map)
{
    QStringList entries;
    for (auto it = map.begin(); it != map.end(); ++it)
        entries.append(QString::number(it.key()) + QLatin1Char(':') + QString::number(it.value()));
    return entries.join(QLatin1Char(','));
}

// Computed here from the definition: per page the SHA-1 of its 16-byte
// little-endian (id, last-modified) records, then the SHA-1 of those digests.
QByteArray expectedMessageChecksum(const QList<QList<qint64>> &pages)
{
    // For the pages {1,2,3} and {8} the page hashes cover 48 and 16 bytes, and the overall hash
    // covers their two digests, 40 bytes. With no pages the result is the SHA-1 of empty input,
    // which is what an empty room must give.
    QCryptographicHash overall(QCryptographicHash::Sha1);
    for (const QList<qint64> &page : pages) {
        QCryptographicHash pageHash(QCryptographicHash::Sha1);
        for (qint64 id : page) {
            // The id fills bytes 0 to 7 and the last-modified time bytes 8 to 15. The fixed byte
            // order makes the checksum the same on every machine.
            char record[16];
            qToLittleEndian(id, record);
            qToLittleEndian(messageLastModifiedOf(id), record + 8);
            pageHash.addData(QByteArrayView(record, sizeof(record)));
        }
        overall.addData(pageHash.result());
    }
    return overall.result();
}

// "mark 1,3 by 2 at 60" marks given messages, "room 10 by 2 at 77" a room,
// "garble 5" leaves message 5 with properties that do not decode. Returns
// what each room marking returned.
QStringList runMarkSteps(MessageTablesFixture *fixture, const QStringList &steps)
{
    QStringList returned;
    for (const QString &step : steps) {
        // Steps are split at single blanks and read by position: in "mark 1,3 by 2 at 60" word 1
        // names the messages, word 3 the reader and word 5 the time. An extra blank would shift
        // the positions.
        const QStringList words = step.split(QLatin1Char(' '));
        if (words.at(0) == QLatin1String("garble")) {
            // Written with plain SQL, past the DAO, to get bytes into the row that are no valid
            // properties.
            fixture->exec(QStringLiteral("UPDATE TEXT_MESSAGE SET PROPERTIES = X'FF01' WHERE TEXT_MESSAGE_ID = %1")
                              .arg(words.at(1)));
            // A garble step has only two words, so it must leave before words 3 and 5 are read.
            continue;
        }
        const qint64 readerUserId = words.at(3).toLongLong();
        const qint64 readUtcMillis = words.at(5).toLongLong();
        if (words.at(0) == QLatin1String("room")) {
            // A room marking that finds nothing unread still appends an empty text. The expected
            // list is then one empty string and not an empty list, which stands for no room
            // marking at all.
            returned.append(idsText(fixture->textMessages()->markTextMessagesInRoomAsRead(words.at(1).toLongLong(),
                                                                                          readerUserId, readUtcMillis)));
        } else {
            QList<qint64> ids;
            for (const QString &id : words.at(1).split(QLatin1Char(',')))
                ids.append(id.toLongLong());
            fixture->textMessages()->markTextMessagesAsRead(FlatSet<qint64>(ids), readerUserId, readUtcMillis);
        }
    }
    return returned;
}

QString issueChartText(const IssueChart &chart)
{
    QList<IssueStatus> statuses = chart.textMessageIdsByIssueStatus().keys();
    std::sort(statuses.begin(), statuses.end());
    QStringList byStatus;
    for (IssueStatus status : statuses)
        byStatus.append(status.name() + QLatin1Char(':') + idsText(chart.textMessageIdsByIssueStatus().value(status)));
    return byStatus.join(QLatin1Char(' ')) + QLatin1String(" | rooms ") + idsText(chart.roomIds())
           + QLatin1String(" | authors ") + idsText(chart.userIds()) + QLatin1String(" | assignees ")
           + idsText(chart.assigneeUserIds());
}

} // namespace

// Lets QTest carry the filter as a column type. The macro has to stand outside any namespace and
// before the addColumn that uses the type.
Q_DECLARE_METATYPE(IssueChartFilter)

class TextMessageAggregatesTest : public QObject
{
    Q_OBJECT

private slots:
    // Per room of the user, the messages whose read marks do not name the
    // user; a room read alone gives the same.
    void unreadSummary_data()
    {
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<qint64>("leftRoomId");
        QTest::addColumn<qint64>("garbledTextMessageId");
        QTest::addColumn<QString>("expected");

        // In room 10 only message 2 lacks a mark of user 1. In room 20 message 6 has one, so 4, 5
        // and 10 remain.
        QTest::newRow("user in two rooms") << 1LL << 0LL << 0LL << "10:2|20:4,5,10";
        // User 3 wrote message 5 but has no mark on it, so it counts as unread; 4 and 9 carry his
        // mark and do not.
        QTest::newRow("own messages count, marks decide") << 3LL << 0LL << 0LL << "20:5,6,10|30:7,11";
        QTest::newRow("user in one room") << 2LL << 0LL << 0LL << "10:1,8";
        QTest::newRow("user in an empty room") << 4LL << 0LL << 0LL << "";
        QTest::newRow("unknown user") << 9LL << 0LL << 0LL << "";
        QTest::newRow("a room left no longer counts") << 1LL << 20LL << 0LL << "10:2";
        // Message 1 had a mark of user 1. Once its properties cannot be decoded that mark is lost,
        // and 1 joins 2 as unread.
        QTest::newRow("undecodable properties are unread") << 1LL << 0LL << 1LL << "10:1,2|20:4,5,10";
    }

    void unreadSummary()
    {
        QFETCH(qint64, userId);
        QFETCH(qint64, leftRoomId);
        QFETCH(qint64, garbledTextMessageId);
        QFETCH(QString, expected);
        MessageTablesFixture fixture;
        addAggregateFixture(&fixture);
        // The id 0 matches no room of the set, so the rows with leftRoomId 0 delete nothing.
        fixture.exec(QStringLiteral("DELETE FROM USER_TO_ROOM_RELATION WHERE USER_ID = %1 AND ROOM_ID = %2")
                         .arg(userId)
                         .arg(leftRoomId));
        if (garbledTextMessageId != 0)
            runMarkSteps(&fixture, {QStringLiteral("garble %1").arg(garbledTextMessageId)});

        const UnreadTextMessagesSummary summary = fixture.textMessages()->selectUnreadTextMessagesSummaryByUserId(userId);

        // Also holds for the unknown user 9: the result is a summary for that user with no rooms,
        // not a null one.
        QVERIFY(!summary.isNull());
        QCOMPARE(summary.userId(), userId);
        QCOMPARE(summaryText(summary), expected);
        // Asks for the rooms the user is still a member of, after the delete above. A user without
        // rooms skips the loop.
        const QStringList roomIds = fixture.rows(
            QStringLiteral("SELECT ROOM_ID FROM USER_TO_ROOM_RELATION WHERE USER_ID = %1").arg(userId));
        for (const QString &roomId : roomIds) {
            const FlatSet<qint64> unread = fixture.textMessages()->selectUnreadTextMessageIdsByRoomId(roomId.toLongLong(), userId);
            // A room with nothing unread has no entry in the summary; value() then returns an
            // empty set, which has to match the empty result of the single-room query.
            QCOMPARE(idsText(unread), idsText(summary.unreadTextMessageIdsByRoomId().value(roomId.toLongLong())));
        }
    }

    // Read marks change the read times alone: never the last-modified time
    // or anything else of the row.
    void readMarks_data()
    {
        // The expectedReturned column has one entry per room step, since mark steps return
        // nothing. The expectedReadMarks column names only the messages to look at, each with its
        // complete marks.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expectedReturned");
        QTest::addColumn<QStringList>("expectedReadMarks");

        QTest::newRow("new reader") << QStringList{"mark 2 by 1 at 50"} << QStringList{}
                                    << QStringList{"2:1=50,2=2000"};
        QTest::newRow("the last marking wins") << QStringList{"mark 3 by 1 at 5", "mark 3 by 1 at 9"} << QStringList{}
                                               << QStringList{"3:1=9,2=3500"};
        // Message 3 already had user 2's mark from 3500, and naming it explicitly replaces that
        // time with 60. Marking a whole room leaves such marks alone.
        QTest::newRow("given messages are marked again") << QStringList{"mark 1,3 by 2 at 60"} << QStringList{}
                                                         << QStringList{"1:1=1000,2=60", "3:1=3000,2=60"};
        QTest::newRow("a missing id is skipped") << QStringList{"mark 99,5 by 2 at 5"} << QStringList{}
                                                 << QStringList{"5:2=5"};
        // User 2 has read 2 and 3, so only 1 and 8 are marked and returned, and message 3 keeps
        // 3500 instead of taking 77.
        QTest::newRow("room marks only what is unread")
            << QStringList{"room 10 by 2 at 77"} << QStringList{"1,8"}
            << QStringList{"1:1=1000,2=77", "2:2=2000", "3:1=3000,2=3500", "8:1=8000,2=77"};
        // The two explicit marks leave 9 as the time. User 1 then has a mark on every message of
        // room 10, so the room step changes nothing and returns an empty set.
        QTest::newRow("room after marks keeps the first time")
            << QStringList{"mark 2 by 1 at 5", "mark 2 by 1 at 9", "room 10 by 1 at 20"} << QStringList{""}
            << QStringList{"2:1=9,2=2000"};
        // User 4 belongs to room 40 only; marking a room asks for no membership.
        QTest::newRow("room of a non-member") << QStringList{"room 20 by 4 at 5"} << QStringList{"4,5,6,10"}
                                              << QStringList{"4:3=4000,4=5", "6:1=6000,4=5"};
        QTest::newRow("empty room") << QStringList{"room 40 by 4 at 5"} << QStringList{""} << QStringList{};
        // Message 4 held user 3's mark from 4000. Garbled, it counts as unread, is returned with
        // 5, 6 and 10, and gets new properties in which the mark from 40 is the only one.
        QTest::newRow("undecodable properties are unread, then rewritten")
            << QStringList{"garble 4", "room 20 by 3 at 40"} << QStringList{"4,5,6,10"} << QStringList{"4:3=40"};
    }

    void readMarks()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expectedReturned);
        QFETCH(QStringList, expectedReadMarks);
        MessageTablesFixture fixture;
        addAggregateFixture(&fixture);
        TextMessageDao *dao = fixture.textMessages();
        // Taken before the steps run, as the state to compare with afterwards.
        const TextMessageSet before = dao->selectTextMessagesByTextMessageIds(dao->selectAllTextMessageIds());

        QCOMPARE(runMarkSteps(&fixture, steps), expectedReturned);

        for (const QString &expected : expectedReadMarks) {
            // The id is the part before the colon: "3:1=9,2=3500" gives 3.
            const qint64 textMessageId = expected.section(QLatin1Char(':'), 0, 0).toLongLong();
            QCOMPARE(readMarksText(dao->selectTextMessageByTextMessageId(textMessageId)), expected);
        }
        const TextMessageSet after = dao->selectTextMessagesByTextMessageIds(dao->selectAllTextMessageIds());
        QCOMPARE(after.size(), before.size());
        // Compares by position, which works because both sets are read by the same call and the
        // steps neither add nor remove messages.
        for (qsizetype i = 0; i < before.size(); ++i) {
            // Garbling destroyed the other properties of this message too, so it cannot equal its
            // earlier state.
            if (steps.contains(QStringLiteral("garble %1").arg(before.textMessages().at(i).textMessageId())))
                continue;
            QCOMPARE(withoutReadMarks(after.textMessages().at(i)), withoutReadMarks(before.textMessages().at(i)));
        }
    }

    void discussionChart_data()
    {
        QTest::addColumn<qint64>("roomId");
        QTest::addColumn<QString>("expectedTopLevel");
        QTest::addColumn<QString>("expectedDiscussions");
        QTest::addColumn<QString>("expectedCreated");

        // Messages with parent 0 are top-level; a reply is listed under its parent instead, here 3
        // under 1. The creation times cover both kinds.
        QTest::newRow("room 10") << 10LL << "1,2,8" << "1:3" << "1:1000,2:2000,3:3000,8:8000";
        // Message 6 answers 99, which has no row. The reply is still listed under the key 99, but
        // 99 does not appear among the top-level ids.
        QTest::newRow("reply to a message not there") << 20LL << "4" << "4:5,10|99:6"
                                                      << "4:4000,5:5000,6:6000,10:10000";
        QTest::newRow("empty room") << 40LL << "" << "" << "";
        QTest::newRow("unknown room") << 77LL << "" << "" << "";
    }

    void discussionChart()
    {
        QFETCH(qint64, roomId);
        QFETCH(QString, expectedTopLevel);
        QFETCH(QString, expectedDiscussions);
        QFETCH(QString, expectedCreated);
        MessageTablesFixture fixture;
        addAggregateFixture(&fixture);

        const DiscussionChart chart = fixture.textMessages()->selectDiscussionChartByRoomId(roomId);

        // An empty or unknown room gives an empty chart that carries the requested room id, not a
        // null chart.
        QVERIFY(!chart.isNull());
        QCOMPARE(chart.roomId(), roomId);
        QCOMPARE(idsText(chart.topLevelTextMessageIds()), expectedTopLevel);
        QStringList discussions;
        for (auto it = chart.discussionTextMessageIdsByTopLevelTextMessageId().cbegin();
             it != chart.discussionTextMessageIdsByTopLevelTextMessageId().cend(); ++it)
            discussions.append(QString::number(it.key()) + QLatin1Char(':') + idsText(it.value()));
        QCOMPARE(discussions.join(QLatin1Char('|')), expectedDiscussions);
        QCOMPARE(messageMapText(EntityIdToLastModifiedMap(chart.createdUtcMillisByTextMessageId())), expectedCreated);
    }

    // Issues 2 (room 10, by 2, Task, Backlog, Normal, assigned to 3), 7 (room
    // 30, by 2, Bug, Done, High, unassigned), 9 (room 30, by 3, Bug,
    // InProgress, Critical, assigned to 1 and 3), 11 (room 30, by 1, Story,
    // ToDo, Low, assigned to 2). Meeting 8 and the regular messages never count.
    void issueChart_data()
    {
        QTest::addColumn<IssueChartFilter>("filter");
        QTest::addColumn<QString>("expected");

        // An empty set leaves its criterion open. The arguments of the filter are, in order,
        // authors, rooms, assignees, types, statuses, priorities and the flag that lets in
        // unassigned issues.
        const FlatSet<qint64> any;
        QTest::newRow("every issue") << IssueChartFilter()
                                     << "Backlog:2 ToDo:11 InProgress:9 Done:7 | rooms 10,30 | authors 1,2,3 | "
                                        "assignees 1,2,3";
        QTest::newRow("room 30") << IssueChartFilter(any, {30}, {}, {}, {}, {}, false)
                                 << "ToDo:11 InProgress:9 Done:7 | rooms 30 | authors 1,2,3 | assignees 1,2,3";
        QTest::newRow("rooms 30 and 10") << IssueChartFilter(any, {30, 10}, {}, {}, {}, {}, false)
                                         << "Backlog:2 ToDo:11 InProgress:9 Done:7 | rooms 10,30 | authors 1,2,3 | "
                                            "assignees 1,2,3";
        // Room 20 has messages but no issues, so the lists stay empty and only the labels of the
        // text remain.
        QTest::newRow("room without issues") << IssueChartFilter(any, {20}, {}, {}, {}, {}, false)
                                             << " | rooms  | authors  | assignees ";
        QTest::newRow("author 2") << IssueChartFilter({2}, any, {}, {}, {}, {}, false)
                                  << "Backlog:2 Done:7 | rooms 10,30 | authors 2 | assignees 3";
        // With no assignee named, the flag narrows the result to issues without one, which leaves
        // 7.
        QTest::newRow("unassigned only") << IssueChartFilter(any, any, {}, {}, {}, {}, true)
                                         << "Done:7 | rooms 30 | authors 2 | assignees ";
        // The chart names everyone assigned to a matching issue, not only the user asked for:
        // issue 9 also belongs to user 1.
        QTest::newRow("assigned to 3") << IssueChartFilter(any, any, {3}, {}, {}, {}, false)
                                       << "Backlog:2 InProgress:9 | rooms 10,30 | authors 2,3 | assignees 1,3";
        // Together with an assignee the flag widens the result: 7 has no assignee and joins 2 and
        // 9.
        QTest::newRow("assigned to 3 or unassigned")
            << IssueChartFilter(any, any, {3}, {}, {}, {}, true)
            << "Backlog:2 InProgress:9 Done:7 | rooms 10,30 | authors 2,3 | assignees 1,3";
        QTest::newRow("bugs") << IssueChartFilter(any, any, {}, {IssueType::Bug}, {}, {}, false)
                              << "InProgress:9 Done:7 | rooms 30 | authors 2,3 | assignees 1,3";
        QTest::newRow("done or to do")
            << IssueChartFilter(any, any, {}, {}, {IssueStatus::Done, IssueStatus::ToDo}, {}, false)
            << "ToDo:11 Done:7 | rooms 30 | authors 1,2 | assignees 2";
        // Two values of one criterion are alternatives: 9 is Critical and 11 is Low, and both
        // match.
        QTest::newRow("critical or low")
            << IssueChartFilter(any, any, {}, {}, {}, {TextMessagePriority::Critical, TextMessagePriority::Low}, false)
            << "ToDo:11 InProgress:9 | rooms 30 | authors 1,3 | assignees 1,2,3";
        // Different criteria must all hold. Room 30 has the bugs 7 and 9, and only 9 is assigned
        // to user 1.
        QTest::newRow("bugs in room 30 assigned to 1")
            << IssueChartFilter(any, {30}, {1}, {IssueType::Bug}, {}, {}, false)
            << "InProgress:9 | rooms 30 | authors 3 | assignees 1,3";
    }

    void issueChart()
    {
        QFETCH(IssueChartFilter, filter);
        QFETCH(QString, expected);
        MessageTablesFixture fixture;
        addAggregateFixture(&fixture);

        QCOMPARE(issueChartText(fixture.textMessages()->selectIssueChartByRoomIds(filter)), expected);
    }

    void lastModifiedMaps_data()
    {
        // The wholeRoom flag picks the query; from and to are not used when it is true.
        QTest::addColumn<qint64>("roomId");
        QTest::addColumn<bool>("wholeRoom");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::addColumn<QString>("expected");

        QTest::newRow("room 10") << 10LL << true << 0LL << 0LL << "1:1100,2:2100,3:3100,8:8100";
        QTest::newRow("room 20, replies too") << 20LL << true << 0LL << 0LL << "4:4100,5:5100,6:6100,10:10100";
        QTest::newRow("empty room") << 40LL << true << 0LL << 0LL << "";
        QTest::newRow("range 2 to 3") << 10LL << false << 2LL << 3LL << "2:2100,3:3100";
        QTest::newRow("range ends are in") << 10LL << false << 3LL << 8LL << "3:3100,8:8100";
        // The ids 4 to 6 exist in room 20 and 7 in room 30, so an empty result shows that the
        // range is held to room 10.
        QTest::newRow("range between rows") << 10LL << false << 4LL << 7LL << "";
        // A first id above the last selects nothing and raises nothing. Such a range does occur:
        // idRangeOfTimeWindow expects "8..2" for one of its windows.
        QTest::newRow("range upside down") << 10LL << false << 8LL << 2LL << "";
        QTest::newRow("range over everything") << 20LL << false << 0LL << 100LL << "4:4100,5:5100,6:6100,10:10100";
    }

    void lastModifiedMaps()
    {
        QFETCH(qint64, roomId);
        QFETCH(bool, wholeRoom);
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        QFETCH(QString, expected);
        MessageTablesFixture fixture;
        addAggregateFixture(&fixture);
        TextMessageDao *dao = fixture.textMessages();

        const EntityIdToLastModifiedMap map =
            wholeRoom ? dao->selectTextMessageIdToLastModifiedMapByRoomId(roomId)
                      : dao->selectTextMessageIdToLastModifiedMapByRoomIdAndRange(roomId, EntityIdRange(from, to));

        QCOMPARE(messageMapText(map), expected);
    }

    void summaryChecksums_data()
    {
        QTest::addColumn<qint64>("roomId");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<QList<QList<qint64>>>("pages");

        // The pages column spells out how the room's ascending ids fall into pages of pageSize;
        // the last page may be short, as with {1, 2, 3} and {8}.
        QTest::newRow("room 10, pages of 1") << 10LL << 1 << QList<QList<qint64>>{{1}, {2}, {3}, {8}};
        QTest::newRow("room 10, pages of 3") << 10LL << 3 << QList<QList<qint64>>{{1, 2, 3}, {8}};
        QTest::newRow("room 10, one page") << 10LL << 4 << QList<QList<qint64>>{{1, 2, 3, 8}};
        QTest::newRow("room 10, page larger than the room") << 10LL << 50 << QList<QList<qint64>>{{1, 2, 3, 8}};
        // A page counts messages and not id values, so 6 and 10 share a page in spite of the gap.
        QTest::newRow("room 20, pages of 2") << 20LL << 2 << QList<QList<qint64>>{{4, 5}, {6, 10}};
        QTest::newRow("empty room") << 40LL << 5 << QList<QList<qint64>>{};
    }

    void summaryChecksums()
    {
        QFETCH(qint64, roomId);
        QFETCH(int, pageSize);
        QFETCH(QList<QList<qint64>>, pages);
        MessageTablesFixture fixture;
        addAggregateFixture(&fixture);

        // Hex text makes a mismatch readable in the test output.
        QCOMPARE(fixture.textMessages()->selectTextMessageSummaryChecksumsByRoomId(roomId, pageSize).toHex(),
                 expectedMessageChecksum(pages).toHex());
    }

    // Clients compare the checksum to learn what changed: an edit shows, a read mark does not.
    void summaryChecksumFollowsEditsNotReads()
    {
        MessageTablesFixture fixture;
        addAggregateFixture(&fixture);
        TextMessageDao *dao = fixture.textMessages();
        const QByteArray initial = dao->selectTextMessageSummaryChecksumsByRoomId(10, 2);

        // User 4 has no marks in room 10, so this call really rewrites all four messages, and the
        // equal checksum below means something.
        dao->markTextMessagesInRoomAsRead(10, 4, 123);
        QCOMPARE(dao->selectTextMessageSummaryChecksumsByRoomId(10, 2), initial);

        TextMessage edited = dao->selectTextMessageByTextMessageId(3);
        // Moves message 3 from 3100 to 3101 and leaves its text alone; the checksum covers ids and
        // last-modified times, so this is enough to change it.
        edited.setLastModifiedUtcMillis(edited.lastModifiedUtcMillis() + 1);
        dao->updateTextMessage(edited);
        QVERIFY(dao->selectTextMessageSummaryChecksumsByRoomId(10, 2) != initial);
    }

    // Top-level messages only: the first created at or after the start, the
    // last created before the end.
    void idRangeOfTimeWindow_data()
    {
        QTest::addColumn<qint64>("roomId");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<QString>("expected");

        QTest::newRow("everything") << 10LL << 0LL << 100000LL << "1..8";
        // Message 1 was created at exactly 1000 and is in; message 8 at exactly 8000 is out, so 2
        // is the last.
        QTest::newRow("start is in, end is out") << 10LL << 1000LL << 8000LL << "1..2";
        QTest::newRow("one message") << 10LL << 1500LL << 2001LL << "2..2";
        // The two ends are looked up separately: the first top-level message from 2500 on is 8,
        // the last before 7000 is 2. Reply 3, created at 3000, is ignored. Used as an id range, 8
        // to 2 selects nothing.
        QTest::newRow("between top-level messages, a reply inside") << 10LL << 2500LL << 7000LL << "8..2";
        // No message lies before 500, so the last id is missing and the whole range is null,
        // although a first one exists.
        QTest::newRow("before every message") << 10LL << 0LL << 500LL << "null";
        QTest::newRow("after every message") << 10LL << 9000LL << 10000LL << "null";
        // The only top-level message of room 20 is 4, created at 4000; after 4500 there are just
        // replies, so no first id is found.
        QTest::newRow("only replies after the start") << 20LL << 4500LL << 100000LL << "null";
        QTest::newRow("empty room") << 40LL << 0LL << 100000LL << "null";
    }

    void idRangeOfTimeWindow()
    {
        QFETCH(qint64, roomId);
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(QString, expected);
        MessageTablesFixture fixture;
        addAggregateFixture(&fixture);

        const EntityIdRange range =
            fixture.textMessages()->selectTextMessageIdRangeByRoomIdAndTimeRange(roomId, TimeRange(start, end));

        // A null range has no ids worth printing, so it gets a word of its own and cannot be
        // mistaken for a range of numbers.
        QCOMPARE(range.isNull() ? QStringLiteral("null")
                                : QStringLiteral("%1..%2").arg(range.firstEntityId()).arg(range.lastEntityId()),
                 expected);
    }
};

QTEST_GUILESS_MAIN(TextMessageAggregatesTest)
#include "TextMessageAggregatesTest.moc"
