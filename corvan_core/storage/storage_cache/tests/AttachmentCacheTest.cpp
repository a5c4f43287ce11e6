/*
 * Checks that the attachment cache forgets, follows and evicts as it should, over a fresh database
 * for each run. A test first reads through cached() to fill the memory, then writes, then reads
 * again. Writes through table() go unnoticed by the cache, so changing a row there shows whether a
 * later answer came from memory or from the table. Where the cache has to follow a write itself,
 * its answers are compared with the table's own.
 */
#include "CacheFixture.h"
#include "LogCapture.h"

#include <QTest>

namespace {

Attachment attachment(qint64 attachmentId, qint64 textMessageId, qint64 roomId, qint64 lastModified = 10,
                      const QString &fileName = QStringLiteral("f"))
{
    return Attachment(attachmentId, textMessageId, roomId, AttachmentState::Initial, fileName, 1, QByteArray(),
                      AttachmentProperties(), 1, lastModified);
}

// Users 1, 2, rooms 1, 2; messages 9 and 10 in room 1, 11 in room 2;
// attachment 5 on message 9, 6 on message 10.
struct AttachmentsFixture : CacheFixture
{
    AttachmentsFixture()
    {
        // Rows that others refer to go in first: users and rooms, then messages, then attachments.
        // The last two are written straight to the table, so the attachment cache has not seen
        // them when a test starts.
        addUsersAndRooms(2, 2);
        for (const auto &[textMessageId, roomId] : QList<std::pair<int, int>>{{9, 1}, {10, 1}, {11, 2}})
            sql->textMessageDao()->insertTextMessage(TextMessage(textMessageId, 1, roomId, 0, TextMessageType::Regular,
                                                                 TextMarkupType::TextPlain, QStringLiteral("m"),
                                                                 TextMessageProperties(), 1, 1));
        table()->insertAttachment(attachment(5, 9, 1));
        table()->insertAttachment(attachment(6, 10, 1));
    }

    AttachmentDao *cached() { return cache->attachmentDao(); }
    AttachmentDao *table() { return sql->attachmentDao(); }

    // Renames every attachment behind the cache's back: a read that still
    // shows "f" was answered from memory.
    void renameBehindTheBack()
    {
        // Attachment 7 exists only in the case that inserts it; only the rows found are rewritten.
        // The modification time is carried over, so the name alone tells the new row from the old.
        const AttachmentSet attachments = table()->selectAttachmentsByAttachmentIds({5, 6, 7});
        for (const Attachment &a : attachments.attachments())
            table()->updateAttachment(attachment(a.attachmentId(), a.textMessageId(), a.roomId(), a.lastModifiedUtcMillis(),
                                                 QStringLiteral("g")));
    }
};

// Joins id and file name of each attachment: 5 and 6 named "f" give "5f,6f", and an empty set
// gives an empty text.
QString namesText(const AttachmentSet &attachments)
{
    QStringList names;
    for (const Attachment &a : attachments.attachments())
        names.append(QStringLiteral("%1%2").arg(a.attachmentId()).arg(a.fileName()));
    return names.join(QLatin1Char(','));
}

} // namespace

// Qt Test runs each private slot as a test; one whose name ends in _data supplies the rows for its
// namesake, which then runs once per row.
class AttachmentCacheTest : public QObject
{
    Q_OBJECT

private slots:
    // What each write makes the cache forget: reads after it show the
    // rename made behind the cache's back only for what was forgotten.
    void writesForgetWhatTheyTouch_data()
    {
        // '+' inserts, '~' updates and '-' deletes; the numbers are attachment, message and room,
        // so "+7:11:2" puts attachment 7 on message 11 in room 2. In ofMessages a '|' parts the
        // three lists: "5f|6f|" says that message 11 has none.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("byId");       // attachments 5 and 6 read by id
        QTest::addColumn<QString>("ofMessages"); // the lists of messages 9, 10 and 11
        QTest::newRow("nothing written") << "" << "5f,6f" << "5f|6f|";
        // The empty list remembered for message 11 has to go, or 7 would stay unseen; the other
        // two lists are still answered from memory.
        QTest::newRow("new attachment on message 11") << "+7:11:2" << "5f,6f" << "5f|6f|7g";
        // Attachment 5 leaves the list of message 9. The list of message 10 is read anew from the
        // table and so shows 6g, although the read by id just before still gave 6f from memory.
        QTest::newRow("attachment 5 moved to message 10") << "~5:10:1" << "5g,6f" << "|5g,6g|";
        QTest::newRow("attachment 5 deleted") << "-5" << "6f" << "|6f|";
        QTest::newRow("update of a missing attachment") << "~8:10:1" << "5f,6f" << "5f|6f|";
        // Message 11 has no attachments, yet all names turn to "g": a delete by message drops
        // everything held, not just what belongs to that message.
        QTest::newRow("attachments of message 11 deleted") << "-message 11" << "5g,6g" << "5g|6g|";
    }

    void writesForgetWhatTheyTouch()
    {
        QFETCH(QString, operation);
        QFETCH(QString, byId);
        QFETCH(QString, ofMessages);
        AttachmentsFixture fixture;
        // Fills the memory before the write, including the empty list of message 11; without these
        // reads every later answer would come from the table and show "g".
        fixture.cached()->selectAttachmentsByAttachmentIds({5, 6});
        for (qint64 textMessageId : {9, 10, 11})
            fixture.cached()->selectAttachmentsByTextMessageId(textMessageId);
        const QStringList ids = operation.mid(1).split(':');
        LogCapture log;
        // "-message" is tested before the bare '-', with which it also starts. The empty operation
        // matches no branch.
        if (operation.startsWith('+'))
            fixture.cached()->insertAttachment(attachment(ids.at(0).toLongLong(), ids.at(1).toLongLong(), ids.at(2).toLongLong()));
        else if (operation.startsWith('~'))
            fixture.cached()->updateAttachment(attachment(ids.at(0).toLongLong(), ids.at(1).toLongLong(), ids.at(2).toLongLong()));
        else if (operation.startsWith("-message"))
            fixture.cached()->deleteAttachmentsByTextMessageId(operation.section(' ', 1).toLongLong());
        else if (operation.startsWith('-'))
            fixture.cached()->deleteAttachmentByAttachmentId(ids.at(0).toLongLong());
        // Has to follow the write under test: what that write made the cache forget is then read
        // back as "g".
        fixture.renameBehindTheBack();
        QCOMPARE(namesText(fixture.cached()->selectAttachmentsByAttachmentIds({5, 6})), byId);
        QStringList lists;
        for (qint64 textMessageId : {9, 10, 11})
            lists.append(namesText(fixture.cached()->selectAttachmentsByTextMessageId(textMessageId)));
        QCOMPARE(lists.join('|'), ofMessages);
        QCOMPARE(log.lines(), operation.startsWith("~8") ? QStringList{"critical Attachment not found by attachmentId 8"}
                                                         : QStringList{});
    }

    // Room maps and checksums follow the single-row writes of the rooms
    // they hold and equal the table's.
    void roomMapsFollowTheWrites_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("insert") << "+7:11:2";
        // Attachment 5 goes from room 1 to room 2, so the maps of both rooms have to change.
        QTest::newRow("move to another room") << "~5:11:2";
        QTest::newRow("touch") << "~6:10:1";
        QTest::newRow("delete") << "-5";
        QTest::newRow("delete a missing one") << "-8";
        // User 1 sent all three messages, so both attachments are covered.
        QTest::newRow("bulk delete by user") << "-user 1";
    }

    void roomMapsFollowTheWrites()
    {
        QFETCH(QString, operation);
        AttachmentsFixture fixture;
        for (qint64 roomId : {1, 2}) {
            // Without these reads the later ones would load from the table and match it whatever
            // the write had done.
            fixture.cached()->selectAttachmentIdToLastModifiedMapByRoomId(roomId);
            fixture.cached()->selectAttachmentSummaryChecksumsByRoomId(roomId, 1);
        }
        const QStringList ids = operation.mid(1).split(':');
        // The times 70 and 80 differ from the 10 of the fixture's rows, so a map that kept an old
        // time would not equal the table's.
        if (operation.startsWith('+'))
            fixture.cached()->insertAttachment(attachment(ids.at(0).toLongLong(), ids.at(1).toLongLong(), ids.at(2).toLongLong(), 70));
        else if (operation.startsWith('~'))
            fixture.cached()->updateAttachment(attachment(ids.at(0).toLongLong(), ids.at(1).toLongLong(), ids.at(2).toLongLong(), 80));
        else if (operation.startsWith("-user"))
            fixture.cached()->deleteAttachmentsByUserId(1);
        else
            fixture.cached()->deleteAttachmentByAttachmentId(ids.at(0).toLongLong());
        for (qint64 roomId : {1, 2}) {
            QCOMPARE(fixture.cached()->selectAttachmentIdToLastModifiedMapByRoomId(roomId).toString(),
                     fixture.table()->selectAttachmentIdToLastModifiedMapByRoomId(roomId).toString());
            QCOMPARE(fixture.cached()->selectAttachmentIdToLastModifiedMapByRoomIdAndRange(roomId, EntityIdRange(6, 7)).toString(),
                     fixture.table()->selectAttachmentIdToLastModifiedMapByRoomIdAndRange(roomId, EntityIdRange(6, 7)).toString());
            // Page size 1 was read before the write, page size 2 is asked for the first time here;
            // both have to reflect the write.
            for (int pageSize : {1, 2})
                QCOMPARE(fixture.cached()->selectAttachmentSummaryChecksumsByRoomId(roomId, pageSize).toHex(),
                         fixture.table()->selectAttachmentSummaryChecksumsByRoomId(roomId, pageSize).toHex());
        }
    }

    // At most 1024 attachments are held; the least recently read leaves.
    void holdsTheLast1024Attachments()
    {
        AttachmentsFixture fixture;
        // Ids 100 to 1124 are one more than fit, so reading the last one pushes out 100, the least
        // recently read.
        for (qint64 id = 100; id < 100 + 1025; ++id)
            fixture.table()->insertAttachment(attachment(id, 9, 1));
        for (qint64 id = 100; id < 100 + 1025; ++id)
            fixture.cached()->selectAttachmentByAttachmentId(id);
        QVERIFY2(fixture.cache->toString().contains("AttachmentHash[m_hash.size()=1024, "),
                 qPrintable(fixture.cache->toString()));
        fixture.renameBehindTheBack();
        fixture.table()->updateAttachment(attachment(100, 9, 1, 10, QStringLiteral("g")));
        fixture.table()->updateAttachment(attachment(101, 9, 1, 10, QStringLiteral("g")));
        // 101 has to be read before 100: loading 100 again pushes out the oldest entry, which
        // would be 101 had it not just been read.
        QCOMPARE(fixture.cached()->selectAttachmentByAttachmentId(101).fileName(), QStringLiteral("f"));
        QCOMPARE(fixture.cached()->selectAttachmentByAttachmentId(100).fileName(), QStringLiteral("g"));
    }

    // The attachment lists of at most 10240 messages are held, the least
    // recently read leaving first: those of messages read once, or deleted
    // since, do not stay for good. A list that left is read from the table
    // again, one still held is not.
    void holdsTheAttachmentListsOfTheLast10240Messages()
    {
        AttachmentsFixture fixture;
        const auto idsOf = [&](qint64 textMessageId) {
            return fixture.cached()->selectAttachmentsByTextMessageId(textMessageId).attachmentIds().list();
        };
        QCOMPARE(idsOf(9), QList<qint64>{5});
        // None of these messages has attachments, but their empty lists take up places too: the
        // last of the 10240 pushes out the list of message 9.
        for (qint64 textMessageId = 1000; textMessageId < 1000 + 10240; ++textMessageId)
            QVERIFY(idsOf(textMessageId).isEmpty());
        QCOMPARE(idsOf(10), QList<qint64>{6});
        QVERIFY2(fixture.cache->toString().contains("m_textMessageIdToAttachmentIdsMap.size()=10240]"),
                 qPrintable(fixture.cache->toString()));
        fixture.table()->insertAttachment(attachment(7, 9, 1));
        fixture.table()->insertAttachment(attachment(8, 10, 1));
        // Message 9 is read from the table again and shows the new 7. That load pushes out an
        // older list than that of message 10, which still lacks 8.
        QCOMPARE(idsOf(9), (QList<qint64>{5, 7}));
        QCOMPARE(idsOf(10), QList<qint64>{6});
    }
};

// Runs the tests without a GUI application. The class is declared in a .cpp file, so the moc
// output has to be included below it.
QTEST_GUILESS_MAIN(AttachmentCacheTest)
#include "AttachmentCacheTest.moc"
