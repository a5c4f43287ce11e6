/*
 * Checks that frequent reads and updates of messages and attachments reach their rows through an
 * index instead of walking the table. The tests fill a MessageTablesFixture with interleaved
 * rooms, run a DAO call and then ask SQLite about it: the sqlite_stmt table tells which statements
 * ran and how many steps they took, and EXPLAIN QUERY PLAN tells how rows are found. This relies
 * on the statements staying prepared on the shared connection after the call, because sqlite_stmt
 * lists living statements only. Reads whose text is built at run time are checked by their plan
 * alone.
 */
#include "MessageTablesFixture.h"

#include <QTest>

#include <functional>

namespace {

using TableCall = std::function<void(MessageTablesFixture *)>;

// Five rooms of twenty messages each, written in turn so that no room's rows
// lie together; some replies, some attachments, four users in two rooms each.
void addInterleavedRooms(MessageTablesFixture *fixture)
{
    // Users and rooms come first, since memberships and messages refer to them.
    for (qint64 userId = 1; userId <= 4; ++userId)
        fixture->addUser(userId);
    for (qint64 roomId = 1; roomId <= 5; ++roomId)
        fixture->addRoom(roomId);
    for (qint64 userId = 1; userId <= 4; ++userId) {
        // User 1 joins rooms 1 and 2, and so on up to user 4 in rooms 4 and 5.
        fixture->addMember(userId, userId);
        fixture->addMember(userId, userId + 1);
    }
    for (qint64 id = 1; id <= 100; ++id) {
        // Five rooms take turns, so message id - 5 lies in the same room: message 12 answers
        // message 7, both in room 3. A parent is never a reply itself, because id - 5 is not
        // divisible by 3 when id is. The value 0 marks a top-level message.
        const qint64 parentTextMessageId = id > 10 && id % 3 == 0 ? id - 5 : 0;
        // The author follows from id % 4 and the room from id % 5. Message 17, for example, is by
        // user 2 in room 3, and the same pair returns every 20 messages.
        fixture->textMessages()->insertTextMessage(TextMessage(id, id % 4 + 1, id % 5 + 1, parentTextMessageId,
                                                               TextMessageType::Regular, TextMarkupType::TextPlain,
                                                               QStringLiteral("text"), TextMessageProperties(), id, id));
        // Messages 7, 14 and so on up to 98 get one attachment each, under the message's own id
        // and in its room.
        if (id % 7 == 0) {
            fixture->attachments()->insertAttachment(Attachment(id, id, id % 5 + 1, AttachmentState::Initial,
                                                                QStringLiteral("f"), 1, QByteArray(),
                                                                AttachmentProperties(), id, id));
        }
    }
}

// How often each statement alive on the connection has run, and the steps
// it took in full scans, by its text.
QHash<QString, std::pair<qint64, qint64>> statementRunsAndFullScanSteps(SQLiteDatabase *database)
{
    // The counters belong to a prepared statement and add up over its life, so a caller compares
    // two readings to see what happened in between.
    SQLiteStatementWrapper cursor(QStringLiteral("SELECT sql, run, nscan FROM sqlite_stmt"), database);
    QHash<QString, std::pair<qint64, qint64>> result;
    while (cursor.nextRow()) {
        const QString sql = cursor.columnString();
        const qint64 runs = cursor.columnInt64();
        const qint64 fullScanSteps = cursor.columnInt64();
        // This query is itself a statement on the connection and would otherwise show up in its
        // own result.
        if (!sql.contains(QLatin1String("sqlite_stmt")))
            result.insert(sql, {runs, fullScanSteps});
    }
    return result;
}

// The virtual machine steps all statements alive on the connection have
// taken so far, which grow with every row a statement looks at.
qint64 statementSteps(SQLiteDatabase *database)
{
    // Steps are counted and not timed, so the same work gives the same number on any run. The sum
    // covers every listed statement; the cost of a call is the difference of two sums.
    SQLiteStatementWrapper cursor(QStringLiteral("SELECT sql, nstep FROM sqlite_stmt"), database);
    qint64 steps = 0;
    while (cursor.nextRow()) {
        const QString sql = cursor.columnString();
        const qint64 statementSteps = cursor.columnInt64();
        // Leaves out the measuring queries, whose steps would otherwise be added to the cost of
        // the call.
        if (!sql.contains(QLatin1String("sqlite_stmt")))
            steps += statementSteps;
    }
    return steps;
}

QStringList queryPlan(SQLiteDatabase *database, const QString &sql)
{
    // Only asks for the plan; the statement itself is not run, so its parameters need no values.
    SQLiteStatementWrapper cursor(QLatin1String("EXPLAIN QUERY PLAN ") + sql, database);
    QStringList lines;
    while (cursor.nextRow()) {
        // The columns are read in turn, and the first three hold numbers. They are read only to
        // reach the fourth, the text that describes the step.
        cursor.columnInt64();
        cursor.columnInt64();
        cursor.columnInt64();
        lines.append(cursor.columnString());
    }
    return lines;
}

// Every step over the message or attachment table is a search.
void verifySearchesOnly(const QStringList &plan)
{
    // A walk through a whole table or index begins with SCAN and fails here. Lines that name
    // neither table, such as one about a temporary tree for sorting, are passed over. A failure
    // leaves only this helper: it is recorded, and the caller goes on.
    for (const QString &line : plan) {
        if (line.contains(QLatin1String("TEXT_MESSAGE")) || line.contains(QLatin1String("ATTACHMENT")))
            QVERIFY2(line.startsWith(QLatin1String("SEARCH ")), qPrintable(plan.join(QLatin1String("; "))));
    }
}

} // namespace

// Lets the function type be stored in a test data column. The macro must stand outside any
// namespace.
Q_DECLARE_METATYPE(TableCall)

class MessageTablesIndexUseTest : public QObject
{
    Q_OBJECT

private slots:
    // The hot reads find their rows through an index: no statement the call
    // runs steps through a full scan, and its plan only searches.
    void hotPathsSearchAnIndex_data()
    {
        QTest::addColumn<TableCall>("call");
        QTest::addColumn<QString>("expectedAccess");

        // Pieces of the plan text as SQLite words it. They also match when the plan says COVERING
        // INDEX or when an index name merely begins this way.
        const QString byRoom = QStringLiteral("INDEX IDX_TEXT_MESSAGE_ROOM_ID");
        const QString byAuthor = QStringLiteral("INDEX IDX_TEXT_MESSAGE_USER_ID");
        const QString byKey = QStringLiteral("INTEGER PRIMARY KEY");
        QTest::newRow("latest page") << TableCall([](MessageTablesFixture *f) {
            f->textMessages()->selectLatestTextMessagesByRoomId(3, 0, 5);
        }) << byRoom;
        QTest::newRow("page before") << TableCall([](MessageTablesFixture *f) {
            f->textMessages()->selectTextMessagesBefore(3, 0, 80, 5);
        }) << byRoom;
        QTest::newRow("page after") << TableCall([](MessageTablesFixture *f) {
            f->textMessages()->selectTextMessagesAfter(3, 0, 50, 5);
        }) << byRoom;
        QTest::newRow("discussion page") << TableCall([](MessageTablesFixture *f) {
            f->textMessages()->selectTextMessagesAfter(3, 17, 17, 5);
        }) << byRoom;
        QTest::newRow("last top-level") << TableCall([](MessageTablesFixture *f) {
            f->textMessages()->selectLastTopLevelTextMessageByRoomId(2);
        }) << byRoom;
        // Both the author and the room narrow this read, so the expected text stops at the common
        // start of the index names and leaves the choice among them to SQLite.
        QTest::newRow("last of author in room") << TableCall([](MessageTablesFixture *f) {
            f->textMessages()->selectLastTextMessageByUserIdAndRoomId(2, 3);
        }) << QStringLiteral("INDEX IDX_TEXT_MESSAGE_");
        QTest::newRow("ids by author") << TableCall([](MessageTablesFixture *f) {
            f->textMessages()->selectTextMessageIdsByUserId(2);
        }) << byAuthor;
        QTest::newRow("ids by author and room") << TableCall([](MessageTablesFixture *f) {
            f->textMessages()->selectTextMessageIdsByUserIdAndRoomId(2, 3);
        }) << QStringLiteral("INDEX IDX_TEXT_MESSAGE_");
        QTest::newRow("rooms by author") << TableCall([](MessageTablesFixture *f) {
            f->textMessages()->selectTextMessageRoomIdsByUserId(2);
        }) << QStringLiteral("INDEX IDX_TEXT_MESSAGE_");
        QTest::newRow("authors of room") << TableCall([](MessageTablesFixture *f) {
            f->textMessages()->selectTextMessageUserIdsByRoomId(3);
        }) << byRoom;
        QTest::newRow("unread summary") << TableCall([](MessageTablesFixture *f) {
            f->textMessages()->selectUnreadTextMessagesSummaryByUserId(2);
        }) << byRoom;
        QTest::newRow("unread of a room") << TableCall([](MessageTablesFixture *f) {
            f->textMessages()->selectUnreadTextMessageIdsByRoomId(3, 2);
        }) << byRoom;
        // The ids are given, so each row is looked up by its key. All three messages lie in room
        // 1.
        QTest::newRow("mark page read") << TableCall([](MessageTablesFixture *f) {
            f->textMessages()->markTextMessagesAsRead({80, 85, 90}, 1, 7);
        }) << byKey;
        QTest::newRow("mark room read") << TableCall([](MessageTablesFixture *f) {
            f->textMessages()->markTextMessagesInRoomAsRead(4, 3, 7);
        }) << byRoom;
        QTest::newRow("discussion chart") << TableCall([](MessageTablesFixture *f) {
            f->textMessages()->selectDiscussionChartByRoomId(4);
        }) << byRoom;
        QTest::newRow("summary checksum") << TableCall([](MessageTablesFixture *f) {
            f->textMessages()->selectTextMessageSummaryChecksumsByRoomId(4, 20);
        }) << byRoom;
        QTest::newRow("map of a range") << TableCall([](MessageTablesFixture *f) {
            f->textMessages()->selectTextMessageIdToLastModifiedMapByRoomIdAndRange(4, EntityIdRange(20, 80));
        }) << byRoom;
        // Messages carry their own id as time, so the window from 30 to 90 falls well inside the
        // stored range.
        QTest::newRow("id range of a time window") << TableCall([](MessageTablesFixture *f) {
            f->textMessages()->selectTextMessageIdRangeByRoomIdAndTimeRange(4, TimeRange(30, 90));
        }) << byRoom;
        QTest::newRow("attachments of a message") << TableCall([](MessageTablesFixture *f) {
            f->attachments()->selectAttachmentsByTextMessageId(14);
        }) << QStringLiteral("INDEX IDX_ATTACHMENT_TEXT_MESSAGE_ID");
        QTest::newRow("attachment map of a room") << TableCall([](MessageTablesFixture *f) {
            f->attachments()->selectAttachmentSummaryChecksumsByRoomId(2, 20);
        }) << QStringLiteral("INDEX IDX_ATTACHMENT_ROOM_ID");
        QTest::newRow("attachment map of a range") << TableCall([](MessageTablesFixture *f) {
            f->attachments()->selectAttachmentIdToLastModifiedMapByRoomIdAndRange(2, EntityIdRange(20, 80));
        }) << QStringLiteral("INDEX IDX_ATTACHMENT_ROOM_ID");
        // An attachment row is written without an author. The expected index shows the way taken:
        // from the author's messages to the attachments of each.
        QTest::newRow("attachments of an author") << TableCall([](MessageTablesFixture *f) {
            f->attachments()->selectAttachmentIdsByUserId(3);
        }) << QStringLiteral("INDEX IDX_ATTACHMENT_TEXT_MESSAGE_ID");
    }

    void hotPathsSearchAnIndex()
    {
        QFETCH(TableCall, call);
        QFETCH(QString, expectedAccess);
        MessageTablesFixture fixture;
        addInterleavedRooms(&fixture);
        // Filling the tables has already run statements, so the counts are taken before the call
        // to tell its statements from those.
        const auto before = statementRunsAndFullScanSteps(fixture.database());

        call(&fixture);

        const auto after = statementRunsAndFullScanSteps(fixture.database());
        QStringList used;
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            // A statement first prepared during the call is missing from the earlier reading; its
            // count there defaults to 0, so it is found as well.
            if (it->first > before.value(it.key()).first)
                used.append(it.key());
        }
        // Without this check a call whose statements were not found would pass, as the loop below
        // would have nothing to look at.
        QVERIFY(!used.isEmpty());
        QStringList plans;
        for (const QString &sql : std::as_const(used)) {
            // Covers tables that verifySearchesOnly does not look at: a full scan of any table
            // adds to this counter.
            QCOMPARE(after.value(sql).second, 0);
            const QStringList plan = queryPlan(fixture.database(), sql);
            verifySearchesOnly(plan);
            plans.append(plan);
        }
        // The expected access has to appear in at least one of the plans, as a call may run
        // several statements.
        QVERIFY2(plans.join(QLatin1Char(' ')).contains(expectedAccess), qPrintable(plans.join(QLatin1String("; "))));
    }

    // A read of one author's messages in one room costs the same however
    // many messages the room and the author hold besides: author 1 wrote in
    // room 2 early on; the padding adds messages of others to the room and
    // his own to other rooms, none of which the read returns.
    void authorReadsDoNotGrowWithTheRoom_data()
    {
        QTest::addColumn<TableCall>("call");
        QTest::newRow("last of author in room") << TableCall([](MessageTablesFixture *f) {
            // Author 1 wrote messages 16, 36, 56, 76 and 96 in room 2. The padding leaves these
            // five alone, so the comparison holds on each run of the call, before and after.
            QCOMPARE(f->textMessages()->selectLastTextMessageByUserIdAndRoomId(1, 2).textMessageId(), 96);
        });
        QTest::newRow("ids by author and room") << TableCall([](MessageTablesFixture *f) {
            QCOMPARE(f->textMessages()->selectTextMessageIdsByUserIdAndRoomId(1, 2).list().size(), 5);
        });
    }

    void authorReadsDoNotGrowWithTheRoom()
    {
        QFETCH(TableCall, call);
        MessageTablesFixture fixture;
        addInterleavedRooms(&fixture);
        // A first run prepares the statement, so that the run measured next starts from the same
        // state as the one after the padding.
        call(&fixture);
        qint64 steps = statementSteps(fixture.database());
        call(&fixture);
        const qint64 stepsBeforePadding = statementSteps(fixture.database()) - steps;
        for (qint64 id = 101; id <= 2100; ++id) {
            // Even ids are author 1 writing in room 1, odd ids are authors 2 to 4 writing in room
            // 2: a thousand messages each. An index on the room alone or on the author alone would
            // lead the read past a thousand more rows.
            const bool isOwn = id % 2 == 0;
            fixture.textMessages()->insertTextMessage(TextMessage(id, isOwn ? 1 : 2 + id % 3, isOwn ? 1 : 2, 0,
                                                                  TextMessageType::Regular, TextMarkupType::TextPlain,
                                                                  QStringLiteral("text"), TextMessageProperties(), id,
                                                                  id));
        }
        steps = statementSteps(fixture.database());
        call(&fixture);
        const qint64 stepsAfterPadding = statementSteps(fixture.database()) - steps;
        // Equality is exact on purpose: even one more row looked at would add steps.
        QCOMPARE(stepsAfterPadding, stepsBeforePadding);
    }

    // The reads whose id lists are written into the text at run time plan
    // the same way; these are the shapes they build.
    void idListReadsSearchAnIndex_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expectedAccess");

        QTest::newRow("messages of rooms by type")
            << "SELECT * FROM TEXT_MESSAGE WHERE ROOM_ID IN (1,3) AND TEXT_MESSAGE_TYPE = 256 ORDER BY TEXT_MESSAGE_ID ASC"
            << "INDEX IDX_TEXT_MESSAGE_ROOM_ID";
        QTest::newRow("issues of rooms")
            << "SELECT TEXT_MESSAGE_ID, USER_ID, ROOM_ID, PROPERTIES FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_TYPE = 256 AND "
               "ROOM_ID IN (1,3)  ORDER BY TEXT_MESSAGE_ID ASC"
            << "INDEX IDX_TEXT_MESSAGE_ROOM_ID";
        QTest::newRow("messages by ids")
            << "SELECT * FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID IN (4,9) ORDER BY TEXT_MESSAGE_ID ASC"
            << "INTEGER PRIMARY KEY";
        QTest::newRow("attachments by ids")
            << "SELECT * FROM ATTACHMENT WHERE ATTACHMENT_ID IN (7,14) ORDER BY ATTACHMENT_ID ASC"
            << "INTEGER PRIMARY KEY";
    }

    // The texts are planned but not run, so this test depends on the schema and not on which rows
    // match.
    void idListReadsSearchAnIndex()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expectedAccess);
        MessageTablesFixture fixture;
        addInterleavedRooms(&fixture);

        const QStringList plan = queryPlan(fixture.database(), sql);
        // Checks the kind of access, while the next line checks which index or key is used; a
        // search through the wrong index would pass here.
        verifySearchesOnly(plan);
        QVERIFY2(plan.join(QLatin1Char(' ')).contains(expectedAccess), qPrintable(plan.join(QLatin1String("; "))));
    }
};

// No test here needs a GUI, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(MessageTablesIndexUseTest)
#include "MessageTablesIndexUseTest.moc"
