/*
 * Checks the read methods of TextMessageEngine against one fixed set of stored messages by
 * comparing each answer, turned into text, with a literal. tmrtFill stores the scene, reads_data
 * pairs a read with its expected text and log lines, and reads runs one such pair on a fresh
 * EngineFixture while it watches the log, the engine's events and the stored rows. The tmrt
 * helpers give reads of different return types one common form, so a single table can hold them.
 * roomsFollowMemberships stays outside the table because it changes a membership before reading.
 * The expected values are worked out from the rows in tmrtFill, so a change there shifts many
 * table rows.
 */
#include "EngineFixture.h"
#include "LogCapture.h"
#include "TextMessageEngine.h"
#include "UserToRoomRelationEngine.h"

#include <QTest>

using MessageRead = std::function<QString(TextMessageEngine *)>;
// QTest keeps table values in a QVariant, so the std::function type must be declared as a metatype
// before addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(MessageRead)

namespace {

using F = EngineFixture;

// The modification time is 1000 plus the id, so message 52 carries 1052; the id-to-time and
// checksum rows below are computed from that rule.
TextMessage tmrtMessage(qint64 textMessageId, qint64 userId, qint64 roomId, qint64 parentTextMessageId,
                        TextMessageType type = TextMessageType::Regular, qint64 meetingStartUtcMillis = 0)
{
    // Issue type and status are set on each message whatever its type, so the issue chart rows
    // also show that only messages of type Issue are counted.
    const TextMessageProperties properties(TextMessagePriority::Normal, 0, {}, IssueType::Task, IssueStatus::ToDo, {},
                                           DateTimeDuration(meetingStartUtcMillis, 60000), 0, {});
    return TextMessage(textMessageId, userId, roomId, parentTextMessageId, type, TextMarkupType::TextPlain,
                       QStringLiteral("text"), properties, 1000, 1000 + textMessageId);
}

// Users 1, 2, 3; user 1 in rooms 10 and 11, user 2 in room 10, user 3 in
// none; room 12 is empty. Room 10: top-level 40 (user 1) with replies 41
// (2), 42 (1) and 45 (2); top-level 43 (2) with replies 44 (1) and 48 (3);
// meetings 46 (starts at 5000) and 47 (2000). Room 11: top-level 50 (1),
// meetings 52 (1000) and 53 (2000), issue 54.
void tmrtFill(EngineFixture &fixture)
{
    for (qint64 userId : {1, 2, 3})
        fixture.addUser(userId, QStringLiteral("user%1").arg(userId));
    for (qint64 roomId : {10, 11, 12})
        fixture.addRoom(roomId);
    // Pairs are user:room. User 3 gets none although he writes message 48, which lets the table
    // tell authorship from membership.
    fixture.addMembers({"1:10", "2:10", "1:11"});
    // The rows go in through the DAO, so the scene does not depend on the write methods of the
    // engine under test.
    TextMessageDao *dao = fixture.storage->textMessageDao();
    // The order of ids is mixed on purpose for the reads: reply 45 to message 40 comes after
    // top-level 43, and meeting 46 starts later than meeting 47. Id order, discussion order and
    // start order therefore give different answers.
    const QList<TextMessage> messages{
        tmrtMessage(40, 1, 10, 0),
        tmrtMessage(41, 2, 10, 40),
        tmrtMessage(42, 1, 10, 40),
        tmrtMessage(43, 2, 10, 0),
        tmrtMessage(44, 1, 10, 43),
        tmrtMessage(45, 2, 10, 40),
        tmrtMessage(46, 2, 10, 0, TextMessageType::Meeting, 5000),
        tmrtMessage(47, 2, 10, 0, TextMessageType::Meeting, 2000),
        tmrtMessage(48, 3, 10, 43),
        tmrtMessage(50, 1, 11, 0),
        tmrtMessage(52, 1, 11, 0, TextMessageType::Meeting, 1000),
        tmrtMessage(53, 1, 11, 0, TextMessageType::Meeting, 2000),
        tmrtMessage(54, 1, 11, 0, TextMessageType::Issue),
    };
    for (const TextMessage &message : messages)
        dao->insertTextMessage(message);
}

// A null message becomes the word "null", so a missing result cannot be mistaken for an id.
QString tmrtId(const TextMessage &message)
{
    return message.isNull() ? QStringLiteral("null") : QString::number(message.textMessageId());
}

// Nothing is sorted here, so an expected text such as "40 41" checks the order of the set as well
// as its content.
QString tmrtIds(const TextMessageSet &messages)
{
    QStringList ids;
    for (const TextMessage &message : messages.textMessages())
        ids.append(QString::number(message.textMessageId()));
    return ids.join(QLatin1Char(' '));
}

QString tmrtList(const QList<qint64> &ids)
{
    QStringList parts;
    for (qint64 id : ids)
        parts.append(QString::number(id));
    return parts.join(QLatin1Char(' '));
}

} // namespace

// QTest runs reads once for each row that reads_data adds, matching the two slots by the _data
// suffix.
class TextMessageEngineReadsTest : public QObject
{
    Q_OBJECT

private slots:
    // Each read answers from the stored messages alone: the composed ones
    // walk rooms, discussions and memberships, the others pass the table's
    // answer on. A read writes and announces nothing.
    void reads_data()
    {
        // Values streamed into a row must follow this column order: the call, its result as text,
        // then the exact log lines.
        QTest::addColumn<MessageRead>("read");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("log");

        // QTest checks a streamed value against the type of its column, so the empty log has to be
        // a typed list.
        const QStringList none;
        const QString notFound = QStringLiteral("critical TextMessage not found by textMessageId=%1.");
        const QString notTopLevel = QStringLiteral("critical Top level TextMessage expected by textMessageId=%1.");

        // The lambda's auto parameter becomes TextMessageEngine * once it is wrapped, and the
        // explicit MessageRead gives the value the column's type.
        QTest::newRow("by id") << MessageRead([](auto *e) { return tmrtId(e->findTextMessageByTextMessageId(44)); })
                               << "44" << none;
        QTest::newRow("previous of a room's first message")
            << MessageRead([](auto *e) { return tmrtId(e->findPreviousTextMessage(40)); }) << "null" << none;
        // Message 99 is not stored; this read answers null without a log line, unlike the
        // discussion reads further down.
        QTest::newRow("previous of a missing id")
            << MessageRead([](auto *e) { return tmrtId(e->findPreviousTextMessage(99)); }) << "null" << none;
        // Order is by id within the room, across discussions: 42 belongs to message 40 but still
        // directly precedes 43.
        QTest::newRow("previous of a top-level message is the reply before it")
            << MessageRead([](auto *e) { return tmrtId(e->findPreviousTextMessage(43)); }) << "42" << none;
        QTest::newRow("previous stays in the room")
            << MessageRead([](auto *e) { return tmrtId(e->findPreviousTextMessage(52)); }) << "50" << none;
        // Reply 48 beats the newest top-level message, 47.
        QTest::newRow("last of a room, replies counted")
            << MessageRead([](auto *e) { return tmrtId(e->findLastTextMessageByRoomId(10)); }) << "48" << none;
        QTest::newRow("last of an empty room")
            << MessageRead([](auto *e) { return tmrtId(e->findLastTextMessageByRoomId(12)); }) << "null" << none;
        QTest::newRow("last of a user in a room, replies counted")
            << MessageRead([](auto *e) { return tmrtId(e->findLastTextMessageByUserIdAndRoomId(1, 10)); }) << "44"
            << none;
        QTest::newRow("last top-level of a room")
            << MessageRead([](auto *e) { return tmrtId(e->findLastTopLevelTextMessageByRoomId(10)); }) << "47"
            << none;
        // User 1 also wrote replies 42 and 44 in room 10, but 40 is his only top-level message
        // there.
        QTest::newRow("last top-level of a user skips his newer replies") << MessageRead([](auto *e) {
            return tmrtId(e->findLastTopLevelTextMessageByUserIdAndRoomId(1, 10));
        }) << "40" << none;
        QTest::newRow("last top-level of a user who only replied") << MessageRead([](auto *e) {
            return tmrtId(e->findLastTopLevelTextMessageByUserIdAndRoomId(3, 10));
        }) << "null" << none;
        QTest::newRow("last in a discussion: the newest reply")
            << MessageRead([](auto *e) { return tmrtId(e->findLastDiscussionTextMessageByUserId(2, 40)); }) << "45"
            << none;
        // User 2 started 43 and wrote none of its replies (44 is by user 1, 48 by user 3), so the
        // top-level message is his latest part in it.
        QTest::newRow("last in a discussion: the top-level message itself")
            << MessageRead([](auto *e) { return tmrtId(e->findLastDiscussionTextMessageByUserId(2, 43)); }) << "43"
            << none;
        QTest::newRow("last in a discussion the user has no part in")
            << MessageRead([](auto *e) { return tmrtId(e->findLastDiscussionTextMessageByUserId(3, 40)); }) << "null"
            << none;
        // The log line does not stop the read: 41 is a reply, yet it is user 2's own message and
        // still comes back.
        QTest::newRow("last in a discussion named by a reply")
            << MessageRead([](auto *e) { return tmrtId(e->findLastDiscussionTextMessageByUserId(2, 41)); }) << "41"
            << QStringList{notTopLevel.arg(41)};
        QTest::newRow("last in a discussion named by a missing id")
            << MessageRead([](auto *e) { return tmrtId(e->findLastDiscussionTextMessageByUserId(1, 99)); }) << "null"
            << QStringList{notFound.arg(99)};
        // User 2 is only in room 10, so 50 drops out; 99 does not exist and the second 41
        // collapses into the first. The rest comes in id order, not in the order asked for, and
        // nothing is logged.
        QTest::newRow("by ids, only the user's rooms") << MessageRead([](auto *e) {
            return tmrtIds(e->textMessagesByTextMessageIdsAndUserId({50, 41, 99, 40, 41}, 2));
        }) << "40 41" << none;
        QTest::newRow("by ids, of a user in no room") << MessageRead([](auto *e) {
            return tmrtIds(e->textMessagesByTextMessageIdsAndUserId({40, 50}, 3));
        }) << "" << none;
        // The result is in id order across both rooms; sorted by start it would read 52 47 53 46.
        QTest::newRow("by rooms and type") << MessageRead([](auto *e) {
            return tmrtIds(e->textMessagesByRoomIdsAndType({10, 11}, TextMessageType::Meeting));
        }) << "46 47 52 53" << none;
        // Starts are 1000 for 52, 2000 for both 47 and 53, and 5000 for 46; the tie goes to the
        // lower id. User 2 wrote 46 and 47, so membership decides here, not authorship.
        QTest::newRow("meetings by start, ties in id order")
            << MessageRead([](auto *e) { return tmrtList(e->meetingsByUserId(1)); }) << "52 47 53 46" << none;
        QTest::newRow("meetings only of the user's rooms")
            << MessageRead([](auto *e) { return tmrtList(e->meetingsByUserId(2)); }) << "47 46" << none;
        QTest::newRow("meetings of a user in no room")
            << MessageRead([](auto *e) { return tmrtList(e->meetingsByUserId(3)); }) << "" << none;
        // Room 10 holds no message of type Issue, so the chart is empty.
        QTest::newRow("issue chart, rooms given") << MessageRead([](auto *e) {
            const IssueChart chart = e->issueChartByRoomIds(IssueChartFilter({}, {10}, {}, {}, {}, {}, false));
            return F::idsText(chart.roomIds());
        }) << "{}" << none;
        // Message 54 is the only issue, hence its room 11 and its author 1.
        QTest::newRow("issue chart, no rooms given stands for all") << MessageRead([](auto *e) {
            const IssueChart chart = e->issueChartByRoomIds(IssueChartFilter());
            return F::idsText(chart.roomIds()) + F::idsText(chart.userIds());
        }) << "{11}{1}" << none;
        QTest::newRow("replies") << MessageRead([](auto *e) {
            return F::idsText(e->discussionTextMessageIdsByTopLevelTextMessageId(40));
        }) << "{41,42,45}" << none;
        QTest::newRow("replies of a message without any") << MessageRead([](auto *e) {
            return F::idsText(e->discussionTextMessageIdsByTopLevelTextMessageId(50));
        }) << "{}" << none;
        // A reply named as top level yields an empty set, while the last-in-discussion read above
        // still returned the reply itself.
        QTest::newRow("replies of a reply") << MessageRead([](auto *e) {
            return F::idsText(e->discussionTextMessageIdsByTopLevelTextMessageId(44));
        }) << "{}" << QStringList{notTopLevel.arg(44)};
        QTest::newRow("replies of a missing id") << MessageRead([](auto *e) {
            return F::idsText(e->discussionTextMessageIdsByTopLevelTextMessageId(99));
        }) << "{}" << QStringList{notFound.arg(99)};
        QTest::newRow("reply authors, not the top-level author") << MessageRead([](auto *e) {
            return F::idsText(e->discussionUserIdsByTopLevelTextMessageId(43));
        }) << "{1,3}" << none;
        QTest::newRow("reply authors of a message without replies") << MessageRead([](auto *e) {
            return F::idsText(e->discussionUserIdsByTopLevelTextMessageId(50));
        }) << "{}" << none;
        QTest::newRow("reply authors of a reply") << MessageRead([](auto *e) {
            return F::idsText(e->discussionUserIdsByTopLevelTextMessageId(41));
        }) << "{}" << QStringList{notTopLevel.arg(41)};
        // Top-level messages without replies are listed too, meetings 46 and 47 among them.
        QTest::newRow("discussion chart") << MessageRead([](auto *e) {
            return F::idsText(e->discussionChartByRoomId(10).topLevelTextMessageIds());
        }) << "{40,43,46,47}" << none;
        QTest::newRow("ids and times of a room") << MessageRead([](auto *e) {
            return e->textMessageIdToLastModifiedMapByRoomId(11).toString();
        }) << EntityIdToLastModifiedMap(QMap<qint64, qint64>{{50, 1050}, {52, 1052}, {53, 1053}, {54, 1054}}).toString() << none;
        // Both ends of the range count, and replies 41 and 42 are taken along with top-level 43.
        QTest::newRow("ids and times of a range") << MessageRead([](auto *e) {
            return e->textMessageIdToLastModifiedMapByRoomIdAndRange(10, EntityIdRange(41, 43)).toString();
        }) << EntityIdToLastModifiedMap(QMap<qint64, qint64>{{41, 1041}, {42, 1042}, {43, 1043}}).toString() << none;
        // The expected digest is built from the map itself with the same argument 3, so the row
        // checks that both ways agree.
        QTest::newRow("summary checksum") << MessageRead([](auto *e) {
            return QString::fromLatin1(e->textMessageSummaryChecksumsByRoomId(11, 3).toHex());
        }) << QString::fromLatin1(EntityIdToLastModifiedMap(QMap<qint64, qint64>{{50, 1050}, {52, 1052}, {53, 1053}, {54, 1054}})
                                      .toEntityPageList(3)
                                      .checksum()
                                      .toHex())
            << none;
        // Four messages follow 44, namely 45 to 48. The limit of 2 keeps the newest two, and they
        // are returned in ascending order.
        QTest::newRow("latest after an id")
            << MessageRead([](auto *e) { return tmrtIds(e->latestTextMessagesByRoomId(10, 44, 2)); }) << "47 48"
            << none;
        // Parent 0 selects top-level messages, so replies 41, 42, 44 and 45 are passed over.
        QTest::newRow("top level before an id")
            << MessageRead([](auto *e) { return tmrtIds(e->textMessagesBefore(10, 0, 46, 2)); }) << "40 43" << none;
        QTest::newRow("replies after an id")
            << MessageRead([](auto *e) { return tmrtIds(e->textMessagesAfter(10, 40, 41, 5)); }) << "42 45" << none;
        // User 2's own messages count as unread as well, because the scene stores no read marks at
        // all.
        QTest::newRow("unread of a user") << MessageRead([](auto *e) {
            const UnreadTextMessagesSummary summary = e->unreadTextMessagesSummaryByUserId(2);
            return F::idsText(summary.unreadTextMessageIdsByRoomId().value(10));
        }) << "{40,41,42,43,44,45,46,47,48}" << none;
        QTest::newRow("authors of a room")
            << MessageRead([](auto *e) { return F::idsText(e->textMessageUserIdsByRoomId(10)); }) << "{1,2,3}" << none;
        // Nine messages in room 10 and four in room 11.
        QTest::newRow("count") << MessageRead([](auto *e) { return QString::number(e->textMessageCount()); }) << "13"
                               << none;
    }

    void reads()
    {
        QFETCH(MessageRead, read);
        QFETCH(QString, expected);
        QFETCH(QStringList, log);

        EngineFixture fixture;
        tmrtFill(fixture);
        // The rows are noted before the read, so the last comparison shows that the read changed
        // none of them.
        const QStringList messagesBefore = fixture.textMessages();
        EventLog eventLog(fixture.engine.get());
        // The capture starts after the scene is filled, so lines logged while storing it cannot
        // reach the comparison.
        LogCapture capture;
        QCOMPARE(read(fixture.engine->textMessageEngine()), expected);
        QCOMPARE(capture.lines(), log);
        QCOMPARE(eventLog.events(), QStringList());
        QCOMPARE(fixture.textMessages(), messagesBefore);
    }

    // The reads that pass rooms on see a room left or deleted at once.
    void roomsFollowMemberships()
    {
        EngineFixture fixture;
        tmrtFill(fixture);
        TextMessageEngine *engine = fixture.engine->textMessageEngine();
        // User 1 keeps only room 10, so meetings 52 and 53 and message 50 must vanish from his
        // answers although their rows are still stored.
        fixture.engine->userToRoomRelationEngine()->deleteUserToRoomRelationByUserIdAndRoomId(1, 11);
        QCOMPARE(tmrtList(engine->meetingsByUserId(1)), QStringLiteral("47 46"));
        QCOMPARE(tmrtIds(engine->textMessagesByTextMessageIdsAndUserId({40, 50}, 1)), QStringLiteral("40"));
    }
};

// A guiless main is enough, as no widget is used. The moc file is included because a class with
// Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TextMessageEngineReadsTest)
#include "TextMessageEngineReadsTest.moc"
