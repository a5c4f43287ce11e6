/*
 * Checks how the text message DAO behaves against a real set of tables: insert, update, single
 * reads, pages, id lists, deletes and refused writes. Each test method builds its own
 * MessageTablesFixture, so no row written for one data row is seen by the next. Most tests fill it
 * through addPageFixture, whose thirteen messages in two rooms are the basis of the expected ids
 * in the data tables. The data tables carry a text key that picks the DAO method to call, and the
 * test body compares the ids or messages that come back.
 */
#include "MessageTablesFixture.h"
#include "StorageFixture.h"

#include <QTest>

namespace {

// Folds a whole row into one string so that two states of the table can be compared as string
// lists. The text and the properties go through hex() to make their bytes printable, and the ORDER
// BY keeps the comparison independent of the order in which SQLite visits the rows.
const QString allColumnsSql = QStringLiteral(
    "SELECT TEXT_MESSAGE_ID || '|' || USER_ID || '|' || ROOM_ID || '|' || PARENT_TEXT_MESSAGE_ID || '|' || "
    "TEXT_MESSAGE_TYPE || '|' || TEXT_MARKUP_TYPE || '|' || hex(TEXT_MESSAGE_TEXT) || '|' || hex(PROPERTIES) || '|' "
    "|| CREATED_UTC_MILLIS || '|' || LAST_MODIFIED_UTC_MILLIS FROM TEXT_MESSAGE ORDER BY TEXT_MESSAGE_ID");

// Derives the text and both times from the id, so two messages with different ids differ in every
// derived field and a mixed-up row shows. Id 7 gives "message 7", created at 7000 and last
// modified at 7001.
TextMessage plainTextMessage(qint64 textMessageId, qint64 userId, qint64 roomId, qint64 parentTextMessageId)
{
    return TextMessage(textMessageId, userId, roomId, parentTextMessageId, TextMessageType::Regular,
                       TextMarkupType::TextPlain, QStringLiteral("message %1").arg(textMessageId),
                       TextMessageProperties(), 1000 * textMessageId, 1000 * textMessageId + 1);
}

// Gives every constructor argument an explicit value, so a property lost on the way to the
// database or back makes the comparison fail.
TextMessageProperties fullProperties()
{
    TextMessageReadTimestamps readTimestamps;
    readTimestamps.insert(1, 1700000000123);
    readTimestamps.insert(2, 1700000000456);
    TextMessageUserReactions reactions;
    // The four UTF-8 bytes form one character that takes two UTF-16 units in a QString, which
    // tests that the stored properties keep it whole.
    reactions.setUserReaction(2, QString::fromUtf8("\xf0\x9f\x91\x8d"), 1700000000789);
    return TextMessageProperties(TextMessagePriority::High, 1700000000999, readTimestamps, IssueType::Bug,
                                 IssueStatus::InProgress, FlatSet<qint64>{3, 1}, DateTimeDuration(1700003600000, 1800000),
                                 5, reactions);
}

// Keeps the order in which the set hands out its messages and does not sort, so comparing the
// result with an expected list checks the order as well as the content.
QList<qint64> idsOf(const TextMessageSet &textMessages)
{
    QList<qint64> ids;
    for (const TextMessage &textMessage : textMessages.textMessages())
        ids.append(textMessage.textMessageId());
    return ids;
}

// Room 10: top-level 1, 2, 3, 5, 7, 13; replies 4 and 6 under 2, 8, 9 and 10
// under 7. Room 20: 11 and its reply 12. Room 30 has no messages.
// Users: 1 wrote the odd ids, 2 the even ones.
void addPageFixture(MessageTablesFixture *fixture)
{
    // Users and rooms must exist before the messages, because an insert that refers to a missing
    // one fails, as refusesBrokenKeys shows.
    fixture->addUser(1);
    fixture->addUser(2);
    fixture->addRoom(10);
    fixture->addRoom(20);
    fixture->addRoom(30);
    // Each pair is a message id and its parent id, where parent 0 marks a top-level message.
    const QList<std::pair<qint64, qint64>> messages{{1, 0}, {2, 0}, {3, 0}, {4, 2},  {5, 0},  {6, 2}, {7, 0},
                                                    {8, 7}, {9, 7}, {10, 7}, {11, 0}, {12, 11}, {13, 0}};
    for (const auto &[textMessageId, parentTextMessageId] : messages) {
        const qint64 roomId = textMessageId == 11 || textMessageId == 12 ? 20 : 10;
        // The author follows from parity: id 7 gives 2 - 1 = user 1, id 8 gives 2 - 0 = user 2.
        fixture->textMessages()->insertTextMessage(
            plainTextMessage(textMessageId, 2 - textMessageId % 2, roomId, parentTextMessageId));
    }
}

} // namespace

// Qt Test pairs a slot with the slot of the same name plus _data and runs it once for each row
// added there. The column names and types in the _data slot must match the QFETCH calls in the
// test.
class TextMessageDaoImplTest : public QObject
{
    Q_OBJECT

private slots:
    // Every field comes back as written; the text is stored as the BLOB of its UTF-8 bytes.
    void insertsAndReadsBack_data()
    {
        QTest::addColumn<TextMessage>("textMessage");
        QTest::addColumn<QString>("storedText");

        QTest::newRow("plain top-level") << plainTextMessage(7, 1, 10, 0) << "blob 6d6573736167652037";
        // The literal is split before the "e" because a hex escape takes in every hex digit that
        // follows, so \x9f and "e" would otherwise merge into one escape.
        QTest::newRow("reply, non-ASCII text, every property")
            << TextMessage(8, 2, 10, 7, TextMessageType::Issue, TextMarkupType::TextMarkdown,
                           QString::fromUtf8("Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac \xf0\x9f\x98\x80\nline two"),
                           fullProperties(), 1700000000000, 1700000000500)
            << "blob 4772c3bcc39f6520e282ac20f09f98800a6c696e652074776f";
        // Empty text must be stored as a BLOB of length zero, not as NULL: typeof() then gives
        // "blob" and hex() gives nothing, which leaves the trailing space in the expected string.
        // The negative creation time checks that the sign survives.
        QTest::newRow("empty text, meeting")
            << TextMessage(9, 1, 20, 0, TextMessageType::Meeting, TextMarkupType::TextLatex, QString(),
                           TextMessageProperties(), -5, 0)
            << "blob ";
    }

    void insertsAndReadsBack()
    {
        QFETCH(TextMessage, textMessage);
        QFETCH(QString, storedText);
        MessageTablesFixture fixture;
        // Both users and both rooms are added so that each data row finds the ones it refers to.
        fixture.addUser(1);
        fixture.addUser(2);
        fixture.addRoom(10);
        fixture.addRoom(20);

        fixture.textMessages()->insertTextMessage(textMessage);
        const TextMessage readBack = fixture.textMessages()->selectTextMessageByTextMessageId(textMessage.textMessageId());

        QCOMPARE(readBack, textMessage);
        // Reads the column with plain SQL rather than through the DAO, so an encoding error that
        // writing and reading would cancel out still shows. SQLite's hex() returns upper-case
        // digits, hence toLower(), and value(0) yields an empty string instead of failing when
        // there is no row.
        QCOMPARE(fixture.rows(QStringLiteral("SELECT typeof(TEXT_MESSAGE_TEXT) || ' ' || hex(TEXT_MESSAGE_TEXT) "
                                             "FROM TEXT_MESSAGE"))
                     .value(0)
                     .toLower(),
                 storedText);
    }

    // The update rewrites every column of the row with the message's id, and only that row.
    void updateRewritesTheWholeRow()
    {
        MessageTablesFixture fixture;
        addPageFixture(&fixture);
        // Message 5 starts out as a plain top-level message of user 1 in room 10. Everything
        // except the id differs here, so a column left out of the update makes the comparison
        // fail.
        const TextMessage changed(5, 2, 20, 11, TextMessageType::Issue, TextMarkupType::TextHtml,
                                  QStringLiteral("<b>new</b>"), fullProperties(), 77, 88);

        fixture.textMessages()->updateTextMessage(changed);

        QCOMPARE(fixture.textMessages()->selectTextMessageByTextMessageId(5), changed);
        QCOMPARE(fixture.textMessages()->selectTextMessageByTextMessageId(3), plainTextMessage(3, 1, 10, 0));
        // The count stays at 13, so the update did not add a row beside the old one.
        QCOMPARE(fixture.textMessages()->countTextMessages(), 13);
    }

    // A single read that finds nothing returns a message equal to a default-constructed one, and a
    // list read returns an empty result. User 1 and room 30 do exist; they just have no message in
    // common.
    void missingRowsReadAsNullOrEmpty()
    {
        MessageTablesFixture fixture;
        addPageFixture(&fixture);

        QCOMPARE(fixture.textMessages()->selectTextMessageByTextMessageId(99), TextMessage());
        QCOMPARE(fixture.textMessages()->selectLastTextMessageByUserIdAndRoomId(1, 30), TextMessage());
        QCOMPARE(fixture.textMessages()->selectLastTopLevelTextMessageByRoomId(30), TextMessage());
        QVERIFY(fixture.textMessages()->selectLatestTextMessagesByRoomId(30, 0, 50).isEmpty());
        QVERIFY(fixture.textMessages()->selectTextMessageUserIdsByRoomId(30).list().isEmpty());
        // Writing to an unknown id raises no error and changes nothing; in particular the update
        // must not insert message 99.
        fixture.textMessages()->updateTextMessage(plainTextMessage(99, 1, 10, 0));
        fixture.textMessages()->deleteTextMessageByTextMessageId(99);
        QCOMPARE(fixture.textMessages()->countTextMessages(), 13);
    }

    // Pages of one room come back ascending, holding the rows nearest the anchor.
    void readsPages_data()
    {
        // The anchor itself is never part of a page. A limit of -1 means no limit and 0 gives an
        // empty page. The "latest" rows do not use the parent id, so their 0 there is only a
        // filler.
        QTest::addColumn<QString>("page");
        QTest::addColumn<qint64>("roomId");
        QTest::addColumn<qint64>("parentTextMessageId");
        QTest::addColumn<qint64>("anchorTextMessageId");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QList<qint64>>("expectedIds");

        QTest::newRow("before 5, top level, 3") << "before" << 10LL << 0LL << 5LL << 3 << QList<qint64>{1, 2, 3};
        // Top-level ids below 5 are 1, 2 and 3. With a limit of 2 the page keeps 2 and 3, the ones
        // nearest the anchor, and still returns them ascending.
        QTest::newRow("before 5, top level, 2") << "before" << 10LL << 0LL << 5LL << 2 << QList<qint64>{2, 3};
        QTest::newRow("before the end, top level") << "before" << 10LL << 0LL << 100LL << 2 << QList<qint64>{7, 13};
        QTest::newRow("before 10 in discussion 7") << "before" << 10LL << 7LL << 10LL << 10 << QList<qint64>{8, 9};
        QTest::newRow("before, no limit") << "before" << 10LL << 0LL << 100LL << -1 << QList<qint64>{1, 2, 3, 5, 7, 13};
        QTest::newRow("before, limit 0") << "before" << 10LL << 0LL << 100LL << 0 << QList<qint64>{};
        QTest::newRow("after 7 in discussion 7") << "after" << 10LL << 7LL << 7LL << 10 << QList<qint64>{8, 9, 10};
        QTest::newRow("after 0 in discussion 2") << "after" << 10LL << 2LL << 0LL << 10 << QList<qint64>{4, 6};
        // Top-level ids above 3 are 5, 7 and 13, and the limit keeps the two nearest the anchor.
        QTest::newRow("after 3, top level, 2") << "after" << 10LL << 0LL << 3LL << 2 << QList<qint64>{5, 7};
        // Message 12 is in room 20 too, but it is a reply to 11 and so stays out of the top-level
        // page.
        QTest::newRow("after, other room") << "after" << 20LL << 0LL << 0LL << 10 << QList<qint64>{11};
        QTest::newRow("after, no limit") << "after" << 10LL << 2LL << 0LL << -1 << QList<qint64>{4, 6};
        // Replies count here, unlike in a top-level page: 9 and 10 are replies under 7. Ids 11 and
        // 12 are skipped because they belong to room 20.
        QTest::newRow("latest 3, replies too") << "latest" << 10LL << 0LL << 0LL << 3 << QList<qint64>{9, 10, 13};
        QTest::newRow("latest above 9") << "latest" << 10LL << 0LL << 9LL << 50 << QList<qint64>{10, 13};
        QTest::newRow("latest, no limit")
            << "latest" << 10LL << 0LL << 0LL << -1 << QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13};
        QTest::newRow("latest, limit 0") << "latest" << 10LL << 0LL << 0LL << 0 << QList<qint64>{};
        QTest::newRow("latest, empty room") << "latest" << 30LL << 0LL << 0LL << 50 << QList<qint64>{};
    }

    void readsPages()
    {
        QFETCH(QString, page);
        QFETCH(qint64, roomId);
        QFETCH(qint64, parentTextMessageId);
        QFETCH(qint64, anchorTextMessageId);
        QFETCH(int, limit);
        QFETCH(QList<qint64>, expectedIds);
        MessageTablesFixture fixture;
        addPageFixture(&fixture);
        TextMessageDao *dao = fixture.textMessages();

        // Any key other than "before" and "after" falls through to the latest messages, where the
        // anchor serves as a lower bound.
        const TextMessageSet textMessages =
            page == QLatin1String("before")  ? dao->selectTextMessagesBefore(roomId, parentTextMessageId,
                                                                             anchorTextMessageId, limit)
            : page == QLatin1String("after") ? dao->selectTextMessagesAfter(roomId, parentTextMessageId,
                                                                            anchorTextMessageId, limit)
                                             : dao->selectLatestTextMessagesByRoomId(roomId, anchorTextMessageId, limit);

        QCOMPARE(idsOf(textMessages), expectedIds);
        // A page must carry complete messages, so each one is compared with the same message read
        // singly.
        for (const TextMessage &textMessage : textMessages.textMessages())
            QCOMPARE(textMessage, dao->selectTextMessageByTextMessageId(textMessage.textMessageId()));
    }

    void readsSingleMessages_data()
    {
        QTest::addColumn<QString>("read");
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<qint64>("roomId");
        QTest::addColumn<qint64>("expectedId");

        QTest::newRow("last of user 1 in room 10") << "last by user" << 1LL << 10LL << 13LL;
        // User 2 wrote 2, 4, 6, 8 and 10 in room 10, so the last is 10, a reply under 7.
        QTest::newRow("last of user 2 in room 10 is a reply") << "last by user" << 2LL << 10LL << 10LL;
        QTest::newRow("last of user 2 in room 20") << "last by user" << 2LL << 20LL << 12LL;
        // An expected id of 0 stands for the null message.
        QTest::newRow("no message of user 1 in room 30") << "last by user" << 1LL << 30LL << 0LL;
        QTest::newRow("last top-level of room 20, reply 12 is newer") << "last top-level" << 0LL << 20LL << 11LL;
        QTest::newRow("last top-level of room 10") << "last top-level" << 0LL << 10LL << 13LL;
    }

    void readsSingleMessages()
    {
        QFETCH(QString, read);
        QFETCH(qint64, userId);
        QFETCH(qint64, roomId);
        QFETCH(qint64, expectedId);
        MessageTablesFixture fixture;
        addPageFixture(&fixture);

        const TextMessage textMessage =
            read == QLatin1String("last by user")
                ? fixture.textMessages()->selectLastTextMessageByUserIdAndRoomId(userId, roomId)
                : fixture.textMessages()->selectLastTopLevelTextMessageByRoomId(roomId);

        QCOMPARE(textMessage.textMessageId(), expectedId);
        QCOMPARE(textMessage.isNull(), expectedId == 0);
        // For a null message there is no stored row to compare with.
        if (!textMessage.isNull())
            QCOMPARE(textMessage, fixture.textMessages()->selectTextMessageByTextMessageId(expectedId));
    }

    void readsIds_data()
    {
        // The argument is a list so that one column serves methods taking one id, two ids or a
        // set. For two ids the order is user, then room.
        QTest::addColumn<QString>("read");
        QTest::addColumn<QList<qint64>>("argument");
        QTest::addColumn<QList<qint64>>("expectedIds");

        QTest::newRow("all") << "all" << QList<qint64>{} << QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
        QTest::newRow("by user 2") << "by user" << QList<qint64>{2} << QList<qint64>{2, 4, 6, 8, 10, 12};
        QTest::newRow("by user 3") << "by user" << QList<qint64>{3} << QList<qint64>{};
        QTest::newRow("by user 1 and room 20") << "by user and room" << QList<qint64>{1, 20} << QList<qint64>{11};
        QTest::newRow("by user 2 and room 30") << "by user and room" << QList<qint64>{2, 30} << QList<qint64>{};
        // User 1 wrote six messages in room 10 and one in room 20, yet each room is listed once.
        QTest::newRow("rooms of user 1") << "rooms of user" << QList<qint64>{1} << QList<qint64>{10, 20};
        QTest::newRow("rooms of user 3") << "rooms of user" << QList<qint64>{3} << QList<qint64>{};
        QTest::newRow("authors in room 10") << "authors" << QList<qint64>{10} << QList<qint64>{1, 2};
        QTest::newRow("authors in room 30") << "authors" << QList<qint64>{30} << QList<qint64>{};
        // Unknown ids are left out without an error, and the result is ascending whatever order
        // was asked for.
        QTest::newRow("by ids, some missing") << "by ids" << QList<qint64>{12, 99, 3} << QList<qint64>{3, 12};
        QTest::newRow("by no ids") << "by ids" << QList<qint64>{} << QList<qint64>{};
        // The order follows the message ids, not the rooms: 3 is in room 10 and 12 in room 20.
        QTest::newRow("issues of rooms 20 and 10") << "issues in rooms" << QList<qint64>{20, 10} << QList<qint64>{3, 12};
        QTest::newRow("issues of room 30") << "issues in rooms" << QList<qint64>{30} << QList<qint64>{};
        QTest::newRow("issues of no room") << "issues in rooms" << QList<qint64>{} << QList<qint64>{};
    }

    void readsIds()
    {
        QFETCH(QString, read);
        QFETCH(QList<qint64>, argument);
        QFETCH(QList<qint64>, expectedIds);
        MessageTablesFixture fixture;
        addPageFixture(&fixture);
        TextMessageDao *dao = fixture.textMessages();
        // Two issues, one in each room, to tell the type filter at work.
        for (const qint64 textMessageId : {3, 12}) {
            // The message is read in full before the change because the update rewrites every
            // column.
            TextMessage issue = dao->selectTextMessageByTextMessageId(textMessageId);
            issue.setTextMessageType(TextMessageType::Issue);
            dao->updateTextMessage(issue);
        }

        QList<qint64> ids;
        if (read == QLatin1String("all"))
            ids = dao->selectAllTextMessageIds().list();
        else if (read == QLatin1String("by user"))
            ids = dao->selectTextMessageIdsByUserId(argument.at(0)).list();
        else if (read == QLatin1String("by user and room"))
            ids = dao->selectTextMessageIdsByUserIdAndRoomId(argument.at(0), argument.at(1)).list();
        else if (read == QLatin1String("rooms of user"))
            ids = dao->selectTextMessageRoomIdsByUserId(argument.at(0)).list();
        else if (read == QLatin1String("authors"))
            ids = dao->selectTextMessageUserIdsByRoomId(argument.at(0)).list();
        else if (read == QLatin1String("by ids"))
            ids = idsOf(dao->selectTextMessagesByTextMessageIds(FlatSet<qint64>(argument)));
        else
            ids = idsOf(dao->selectTextMessagesByRoomIdsAndType(FlatSet<qint64>(argument), TextMessageType::Issue));

        QCOMPARE(ids, expectedIds);
    }

    void deletes_data()
    {
        // The meaning of id depends on the deletion key: a message, a user or a room. Only the
        // range deletion uses from and to.
        QTest::addColumn<QString>("deletion");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::addColumn<QList<qint64>>("expectedIds");

        QTest::newRow("message 5") << "by id" << 5LL << 0LL << 0LL
                                   << QList<qint64>{1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13};
        QTest::newRow("missing message") << "by id" << 99LL << 0LL << 0LL
                                         << QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
        // Replies outlive their parents: 8, 9's neighbour by user 2, and 10 stay although 7 is
        // gone, and 12 stays without 11.
        QTest::newRow("user 1") << "by user" << 1LL << 0LL << 0LL << QList<qint64>{2, 4, 6, 8, 10, 12};
        QTest::newRow("room 10") << "by room" << 10LL << 0LL << 0LL << QList<qint64>{11, 12};
        // The range is bound to the room: 4 to 10 go, while 11 lies within the range but belongs
        // to room 20 and stays.
        QTest::newRow("room 10, 4 to 11, both ends in")
            << "by room and range" << 10LL << 4LL << 11LL << QList<qint64>{1, 2, 3, 11, 12, 13};
        QTest::newRow("room 20, 1 to 11") << "by room and range" << 20LL << 1LL << 11LL
                                          << QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13};
        // A range whose start lies above its end matches nothing, so all thirteen messages remain.
        QTest::newRow("from above to") << "by room and range" << 10LL << 9LL << 2LL
                                       << QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    }

    void deletes()
    {
        QFETCH(QString, deletion);
        QFETCH(qint64, id);
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        QFETCH(QList<qint64>, expectedIds);
        MessageTablesFixture fixture;
        addPageFixture(&fixture);
        TextMessageDao *dao = fixture.textMessages();

        if (deletion == QLatin1String("by id"))
            dao->deleteTextMessageByTextMessageId(id);
        else if (deletion == QLatin1String("by user"))
            dao->deleteTextMessagesByUserId(id);
        else if (deletion == QLatin1String("by room"))
            dao->deleteTextMessagesByRoomId(id);
        else
            dao->deleteTextMessagesByRoomIdAndRange(id, EntityIdRange(from, to));

        QCOMPARE(dao->selectAllTextMessageIds().list(), expectedIds);
        QCOMPARE(dao->countTextMessages(), qint64(expectedIds.size()));
    }

    // Keys and references are SQLite's to enforce: the write fails and the table stays as it was.
    void refusesBrokenKeys_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<TextMessage>("textMessage");

        // Each row breaks just one rule. Here user 2 and room 20 exist, so only the duplicate id
        // can cause the failure; the inserts below use the free id 14, and the updates address the
        // existing message 5.
        QTest::newRow("insert of an existing id") << "insert" << plainTextMessage(5, 2, 20, 0);
        QTest::newRow("insert for a missing user") << "insert" << plainTextMessage(14, 3, 10, 0);
        QTest::newRow("insert into a missing room") << "insert" << plainTextMessage(14, 1, 40, 0);
        QTest::newRow("update to a missing room") << "update" << plainTextMessage(5, 1, 40, 0);
        QTest::newRow("update to a missing user") << "update" << plainTextMessage(5, 3, 10, 0);
    }

    void refusesBrokenKeys()
    {
        QFETCH(QString, write);
        QFETCH(TextMessage, textMessage);
        MessageTablesFixture fixture;
        addPageFixture(&fixture);
        TextMessageDao *dao = fixture.textMessages();
        // The snapshot is taken before the write, so the comparison at the end covers every column
        // of every row and not just the count.
        const QStringList before = fixture.rows(allColumnsSql);

        const std::optional<QString> what = raisedWhat([&] {
            if (write == QLatin1String("insert"))
                dao->insertTextMessage(textMessage);
            else
                dao->updateTextMessage(textMessage);
        });

        // A duplicate id and a missing user or room are reported with the same text. A write that
        // raises nothing would not match it.
        QCOMPARE(what, std::optional<QString>(QStringLiteral("constraint failed")));
        QCOMPARE(fixture.rows(allColumnsSql), before);
    }
};

// Supplies a main() that runs the tests without a GUI application. The .moc include after it is
// needed because the Q_OBJECT class is defined in a source file rather than a header.
QTEST_GUILESS_MAIN(TextMessageDaoImplTest)
#include "TextMessageDaoImplTest.moc"
