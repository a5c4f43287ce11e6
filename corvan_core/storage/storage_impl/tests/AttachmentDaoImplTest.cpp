/*
 * Runs the attachment DAO against SQLite tables and compares what it returns, and at times the raw
 * rows, with values worked out by hand. Each test run builds its own MessageTablesFixture, so no
 * row of a data table sees what another one wrote. Most runs then fill it through
 * addAttachmentFixture(), whose ids and links the expected lists rely on: a change there shifts
 * the expectations of nearly every test. The small helpers turn sets and maps into lists and text
 * that QCOMPARE can show, and expectedChecksum() computes the summary digest independently of the
 * DAO.
 */
#include "MessageTablesFixture.h"
#include "StorageFixture.h"

#include <QCryptographicHash>
#include <QTest>
#include <QtEndian>

namespace {

// One more than the creation time plainAttachment() gives the same id, so that two swapped time
// columns would show: attachment 4 is created at 40 and modified at 41.
qint64 lastModifiedOf(qint64 attachmentId)
{
    return attachmentId * 10 + 1;
}

// Derives every field but the two references from the id, so that a test can rebuild the expected
// attachment without reading it. Id 7 gives file7.bin, 700 bytes, a checksum of twenty bytes of
// value 7, properties made from false as 7 is odd, and the times 70 and 71. The caller must pass
// the room that the message lies in; nothing here checks it.
Attachment plainAttachment(qint64 attachmentId, qint64 textMessageId, qint64 roomId)
{
    return Attachment(attachmentId, textMessageId, roomId, AttachmentState::ReadyForDownloadFromServerToClient,
                      QStringLiteral("file%1.bin").arg(attachmentId), 100 * attachmentId,
                      QByteArray(20, char(attachmentId)), AttachmentProperties(attachmentId % 2 == 0),
                      attachmentId * 10, lastModifiedOf(attachmentId));
}

// Users 1 and 2; messages 1 (by 1) and 2 (by 2) in room 10, 3 (by 1) and
// 4 (by 2) in room 20, 5 (by 1) in room 10 without files. Attachments 4 and
// 9 hang on message 1, 5 on 2, 6 on 3, 12 on 4.
void addAttachmentFixture(MessageTablesFixture *fixture)
{
    // Parents go in before children: an attachment whose message or room is missing is refused, as
    // refusesBrokenKeys() shows. Room 30 stays empty for the tests that need a room without files.
    fixture->addUser(1);
    fixture->addUser(2);
    fixture->addRoom(10);
    fixture->addRoom(20);
    fixture->addRoom(30);
    const QList<std::pair<qint64, qint64>> roomsOfMessages{{1, 10}, {2, 10}, {3, 20}, {4, 20}, {5, 10}};
    for (const auto &[textMessageId, roomId] : roomsOfMessages) {
        // The sender follows from the message id: odd ids give 2 - 1 = 1, even ids 2 - 0 = 2.
        fixture->textMessages()->insertTextMessage(TextMessage(textMessageId, 2 - textMessageId % 2, roomId, 0,
                                                               TextMessageType::Regular, TextMarkupType::TextPlain,
                                                               QStringLiteral("m"), TextMessageProperties(), 0, 0));
    }
    // The ids have gaps and the rooms interleave on purpose of the tests below: 6 belongs to room
    // 20 but lies between 5 and 9 of room 10, so a range read that forgot the room would return
    // it.
    const QList<std::pair<qint64, qint64>> messagesOfAttachments{{4, 1}, {5, 2}, {6, 3}, {9, 1}, {12, 4}};
    for (const auto &[attachmentId, textMessageId] : messagesOfAttachments) {
        // The room is worked out from the message and must agree with roomsOfMessages above:
        // messages 3 and 4 lie in room 20, 1 and 2 in room 10.
        fixture->attachments()->insertAttachment(
            plainAttachment(attachmentId, textMessageId, textMessageId == 3 || textMessageId == 4 ? 20 : 10));
    }
}

// Keeps the order in which the set hands out its attachments, so comparing the result with a list
// checks the order as well as the content.
QList<qint64> idsOf(const AttachmentSet &attachments)
{
    QList<qint64> ids;
    for (const Attachment &attachment : attachments.attachments())
        ids.append(attachment.attachmentId());
    return ids;
}

// Writes the map as id:time pairs in key order, for instance 4:41,5:51,9:91; an empty map gives an
// empty text.
QString mapText(const EntityIdToLastModifiedMap &map)
{
    QStringList entries;
    for (auto it = map.begin(); it != map.end(); ++it)
        entries.append(QString::number(it.key()) + QLatin1Char(':') + QString::number(it.value()));
    return entries.join(QLatin1Char(','));
}

// From the definition: SHA-1 per page over 16-byte little-endian (id,
// last-modified) records, then SHA-1 over the page digests.
QByteArray expectedChecksum(const QList<QList<qint64>> &pages)
{
    // With no pages nothing is added, and the result is the SHA-1 of empty input, still 20 bytes
    // long, not an empty array. That is what a room without files must yield.
    QCryptographicHash overall(QCryptographicHash::Sha1);
    for (const QList<qint64> &page : pages) {
        QCryptographicHash pageHash(QCryptographicHash::Sha1);
        for (qint64 id : page) {
            char record[16];
            // The id fills bytes 0 to 7 and the time bytes 8 to 15, in the same byte order on
            // every host. Attachment 4 gives the numbers 4 and 41.
            qToLittleEndian(id, record);
            qToLittleEndian(lastModifiedOf(id), record + 8);
            pageHash.addData(QByteArrayView(record, sizeof(record)));
        }
        // The raw 20 bytes of the page digest go in, not their hex text. Page borders therefore
        // change the result: {4, 5}, {9} and {4}, {5}, {9} differ although the records are the
        // same.
        overall.addData(pageHash.result());
    }
    return overall.result();
}

} // namespace

// Lets an Attachment be a column of a test data table; it has to stand outside the unnamed
// namespace, since it specializes a Qt template.
Q_DECLARE_METATYPE(Attachment)

char *toString(const Attachment &attachment)
{
    // QTest releases the text with delete[], so it has to be a copy made by qstrdup(), not a
    // pointer into a temporary.
    return qstrdup(qPrintable(attachment.toString()));
}

// QTest runs each private slot as a test and calls the slot of the same name ending in _data
// first; the test then runs once per row that this slot added.
class AttachmentDaoImplTest : public QObject
{
    Q_OBJECT

private slots:
    // The name is stored as TEXT, the checksum as a BLOB; empty values are
    // stored empty, never NULL, and read back as null values.
    void insertsAndReadsBack_data()
    {
        // QFETCH looks a column up by name and checks its type, so the names and types here must
        // match those in insertsAndReadsBack().
        QTest::addColumn<Attachment>("attachment");
        QTest::addColumn<QString>("storedNameAndChecksum");

        QTest::newRow("plain") << plainAttachment(7, 1, 10) << "text file7.bin | blob 20";
        // The name holds characters of two, three and four UTF-8 bytes, the last one a surrogate
        // pair in QString. The size does not fit into 32 bits, the checksum starts with a zero
        // byte that would end a C string, and the creation time is negative.
        QTest::newRow("non-ASCII name, large file, thumbnail")
            << Attachment(8, 2, 10, AttachmentState::ChecksumVerificationOnServerSideMismatch,
                          QString::fromUtf8("\xc3\xbc\xc3\x9f \xe2\x82\xac\xf0\x9f\x98\x80.png"), 5000000000LL,
                          QByteArray::fromHex("00ff10"), AttachmentProperties(true), -1, 1700000000000)
            << QString::fromUtf8("text \xc3\xbc\xc3\x9f \xe2\x82\xac\xf0\x9f\x98\x80.png | blob 3");
        // Two spaces follow "text": one after the type, one before the bar, with the empty name
        // between them.
        QTest::newRow("empty name and checksum")
            << Attachment(9, 3, 20, AttachmentState::Initial, QString(), 0, QByteArray(), AttachmentProperties(), 0, 0)
            << "text  | blob 0";
    }

    void insertsAndReadsBack()
    {
        QFETCH(Attachment, attachment);
        QFETCH(QString, storedNameAndChecksum);
        MessageTablesFixture fixture;
        addAttachmentFixture(&fixture);
        // Clears the fixture's attachments so that the SELECT below finds a single row, and so
        // that id 9, which the fixture uses, is free for the last data row.
        fixture.exec(QStringLiteral("DELETE FROM ATTACHMENT"));

        fixture.attachments()->insertAttachment(attachment);
        const Attachment readBack = fixture.attachments()->selectAttachmentByAttachmentId(attachment.attachmentId());

        QCOMPARE(readBack.toString(), attachment.toString());
        // Null has to be asked for separately here and for the checksum, because Qt compares a
        // null string or byte array as equal to an empty one.
        QCOMPARE(readBack.fileName().isNull(), attachment.fileName().isEmpty());
        QCOMPARE(readBack.fileChecksum(), attachment.fileChecksum());
        QCOMPARE(readBack.fileChecksum().isNull(), attachment.fileChecksum().isEmpty());
        // Looks at the stored types past the DAO. In SQL, joining text with NULL gives NULL, so a
        // column stored as NULL would spoil the whole text. length() counts bytes for a BLOB, so
        // the plain row reads "text file7.bin | blob 20".
        QCOMPARE(fixture.rows(QStringLiteral("SELECT typeof(FILE_NAME) || ' ' || FILE_NAME || ' | ' || "
                                             "typeof(FILE_CHECKSUM) || ' ' || length(FILE_CHECKSUM) FROM ATTACHMENT")),
                 QStringList{storedNameAndChecksum});
    }

    // Every column but the id is rewritten, on that row alone.
    void updateRewritesTheRow()
    {
        MessageTablesFixture fixture;
        addAttachmentFixture(&fixture);
        // Differs from the stored attachment 5 in every field but the id: it moves from message 2
        // in room 10 to message 4 in room 20, both of which exist, so the references hold.
        const Attachment changed(5, 4, 20, AttachmentState::UploadFromClientToServerFailed, QStringLiteral("new.txt"),
                                 9, QByteArray("sum"), AttachmentProperties(true), 1, 2);

        fixture.attachments()->updateAttachment(changed);
        // No row has id 77: the update must neither raise nor insert, which the count of 5 below
        // confirms.
        fixture.attachments()->updateAttachment(plainAttachment(77, 1, 10));

        QCOMPARE(fixture.attachments()->selectAttachmentByAttachmentId(5).toString(), changed.toString());
        QCOMPARE(fixture.attachments()->selectAttachmentByAttachmentId(4).toString(),
                 plainAttachment(4, 1, 10).toString());
        QCOMPARE(fixture.attachments()->countAttachments(), 5);
    }

    // Message 5 and room 30 exist but have no files, while attachment 99 and user 3 do not exist
    // at all; either way the read gives a null or empty value and does not raise.
    void missingRowsReadAsNullOrEmpty()
    {
        MessageTablesFixture fixture;
        addAttachmentFixture(&fixture);

        QCOMPARE(fixture.attachments()->selectAttachmentByAttachmentId(99).toString(), Attachment().toString());
        QVERIFY(fixture.attachments()->selectAttachmentByAttachmentId(99).isNull());
        QVERIFY(fixture.attachments()->selectAttachmentsByTextMessageId(5).isEmpty());
        QVERIFY(fixture.attachments()->selectAttachmentIdToLastModifiedMapByRoomId(30).isEmpty());
        QVERIFY(fixture.attachments()->selectAttachmentIdsByUserId(3).list().isEmpty());
    }

    void readsSets_data()
    {
        // The text picks the branch in readsSets(). The argument list holds one id or state,
        // several ids, or nothing for "all".
        QTest::addColumn<QString>("read");
        QTest::addColumn<QList<qint64>>("argument");
        QTest::addColumn<QList<qint64>>("expectedIds");

        QTest::newRow("of message 1") << "by message" << QList<qint64>{1} << QList<qint64>{4, 9};
        QTest::newRow("of message 4") << "by message" << QList<qint64>{4} << QList<qint64>{12};
        // Asked for in falling order, returned in rising order.
        QTest::newRow("ids 9 and 4") << "by ids" << QList<qint64>{9, 4} << QList<qint64>{4, 9};
        QTest::newRow("ids, some missing") << "by ids" << QList<qint64>{12, 7, 5} << QList<qint64>{5, 12};
        QTest::newRow("no ids") << "by ids" << QList<qint64>{} << QList<qint64>{};
        // An attachment carries no user; it counts as the user's through its message. User 1 sent
        // messages 1 and 3, which hold 4, 9 and 6, and the result is ordered by id across the
        // rooms.
        QTest::newRow("of user 1, both rooms") << "by user" << QList<qint64>{1} << QList<qint64>{4, 6, 9};
        QTest::newRow("of user 2") << "by user" << QList<qint64>{2} << QList<qint64>{5, 12};
        // Attachments 12 and 5 are moved into verification first.
        QTest::newRow("in verification") << "by state"
                                         << QList<qint64>{AttachmentState::ChecksumVerificationOnServerSideInProgress}
                                         << QList<qint64>{5, 12};
        // All five start out in this state; once 5 and 12 are moved, 4, 6 and 9 remain.
        QTest::newRow("ready") << "by state" << QList<qint64>{AttachmentState::ReadyForDownloadFromServerToClient}
                               << QList<qint64>{4, 6, 9};
        QTest::newRow("all") << "all" << QList<qint64>{} << QList<qint64>{4, 5, 6, 9, 12};
        QTest::newRow("in no row's state") << "by state" << QList<qint64>{AttachmentState::Initial} << QList<qint64>{};
    }

    void readsSets()
    {
        QFETCH(QString, read);
        QFETCH(QList<qint64>, argument);
        QFETCH(QList<qint64>, expectedIds);
        MessageTablesFixture fixture;
        addAttachmentFixture(&fixture);
        AttachmentDao *dao = fixture.attachments();

        QList<qint64> ids;
        if (read == QLatin1String("by message")) {
            const AttachmentSet attachments = dao->selectAttachmentsByTextMessageId(argument.at(0));
            ids = idsOf(attachments);
            // The set read must fill the same fields as the read of a single attachment.
            for (const Attachment &attachment : attachments.attachments())
                QCOMPARE(attachment.toString(), dao->selectAttachmentByAttachmentId(attachment.attachmentId()).toString());
        } else if (read == QLatin1String("by ids")) {
            ids = idsOf(dao->selectAttachmentsByAttachmentIds(FlatSet<qint64>(argument)));
        } else if (read == QLatin1String("by user")) {
            ids = dao->selectAttachmentIdsByUserId(argument.at(0)).list();
        } else if (read == QLatin1String("all")) {
            ids = dao->selectAllAttachmentIds().list();
        } else {
            // Updated in falling order, so that the rising order expected below cannot come from
            // the order of the writes.
            for (qint64 attachmentId : {12, 5}) {
                const Attachment stored = dao->selectAttachmentByAttachmentId(attachmentId);
                // An update rewrites all columns but the id, so the other fields are carried over
                // from the stored row.
                dao->updateAttachment(Attachment(attachmentId, stored.textMessageId(), stored.roomId(),
                                                 AttachmentState::ChecksumVerificationOnServerSideInProgress,
                                                 stored.fileName(), stored.fileSize(), stored.fileChecksum(),
                                                 stored.properties(), stored.createdUtcMillis(),
                                                 stored.lastModifiedUtcMillis()));
            }
            ids = dao->selectAttachmentIdsByAttachmentState(AttachmentState::fromInt(int(argument.at(0)))).list();
        }

        QCOMPARE(ids, expectedIds);
    }

    void lastModifiedMaps_data()
    {
        // For rows with wholeRoom true the two range ends are unused and stay 0. The LL suffixes
        // below matter: QTest demands that a streamed value has exactly the column's type.
        QTest::addColumn<qint64>("roomId");
        QTest::addColumn<bool>("wholeRoom");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::addColumn<QString>("expected");

        QTest::newRow("room 10") << 10LL << true << 0LL << 0LL << "4:41,5:51,9:91";
        QTest::newRow("room 20") << 20LL << true << 0LL << 0LL << "6:61,12:121";
        QTest::newRow("room without files") << 30LL << true << 0LL << 0LL << "";
        // Both 5 and 9 are included; 6 lies in the range too but belongs to room 20.
        QTest::newRow("range, both ends in") << 10LL << false << 5LL << 9LL << "5:51,9:91";
        // Of 6 to 8 only attachment 6 exists, and it is in room 20.
        QTest::newRow("range of another room's ids") << 10LL << false << 6LL << 8LL << "";
        QTest::newRow("range upside down") << 10LL << false << 9LL << 4LL << "";
    }

    void lastModifiedMaps()
    {
        QFETCH(qint64, roomId);
        QFETCH(bool, wholeRoom);
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        QFETCH(QString, expected);
        MessageTablesFixture fixture;
        addAttachmentFixture(&fixture);
        AttachmentDao *dao = fixture.attachments();

        const EntityIdToLastModifiedMap map =
            wholeRoom ? dao->selectAttachmentIdToLastModifiedMapByRoomId(roomId)
                      : dao->selectAttachmentIdToLastModifiedMapByRoomIdAndRange(roomId, EntityIdRange(from, to));

        QCOMPARE(mapText(map), expected);
    }

    void summaryChecksums_data()
    {
        QTest::addColumn<qint64>("roomId");
        QTest::addColumn<int>("pageSize");
        // The ids expected on each page, in order. Pages are cut by number of rows, not by id:
        // with a size of 2, room 10 splits into {4, 5} and a last page with 9 alone.
        QTest::addColumn<QList<QList<qint64>>>("pages");

        QTest::newRow("room 10, pages of 1") << 10LL << 1 << QList<QList<qint64>>{{4}, {5}, {9}};
        QTest::newRow("room 10, pages of 2") << 10LL << 2 << QList<QList<qint64>>{{4, 5}, {9}};
        QTest::newRow("room 20, one page") << 20LL << 10 << QList<QList<qint64>>{{6, 12}};
        QTest::newRow("room without files") << 30LL << 3 << QList<QList<qint64>>{};
    }

    void summaryChecksums()
    {
        QFETCH(qint64, roomId);
        QFETCH(int, pageSize);
        QFETCH(QList<QList<qint64>>, pages);
        MessageTablesFixture fixture;
        addAttachmentFixture(&fixture);

        // Compared as hex so that a failure prints readable digests.
        QCOMPARE(fixture.attachments()->selectAttachmentSummaryChecksumsByRoomId(roomId, pageSize).toHex(),
                 expectedChecksum(pages).toHex());
    }

    void deletes_data()
    {
        QTest::addColumn<QString>("deletion");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QList<qint64>>("expectedIds");

        // The expected ids are those left after the deletion. Deleting something that has no rows,
        // such as attachment 99 or the files of user 3, changes nothing and does not raise.
        QTest::newRow("attachment 5") << "by id" << 5LL << QList<qint64>{4, 6, 9, 12};
        QTest::newRow("missing attachment") << "by id" << 99LL << QList<qint64>{4, 5, 6, 9, 12};
        QTest::newRow("room 10") << "by room" << 10LL << QList<qint64>{6, 12};
        QTest::newRow("message 1") << "by message" << 1LL << QList<qint64>{5, 6, 12};
        // Messages 1 and 3 are by user 1, so 4 and 9 go from room 10 and 6 from room 20.
        QTest::newRow("user 1, in every room, others' files stay") << "by user" << 1LL << QList<qint64>{5, 12};
        QTest::newRow("user without files") << "by user" << 3LL << QList<qint64>{4, 5, 6, 9, 12};
    }

    void deletes()
    {
        QFETCH(QString, deletion);
        QFETCH(qint64, id);
        QFETCH(QList<qint64>, expectedIds);
        MessageTablesFixture fixture;
        addAttachmentFixture(&fixture);
        AttachmentDao *dao = fixture.attachments();

        if (deletion == QLatin1String("by id"))
            dao->deleteAttachmentByAttachmentId(id);
        else if (deletion == QLatin1String("by room"))
            dao->deleteAttachmentsByRoomId(id);
        else if (deletion == QLatin1String("by message"))
            dao->deleteAttachmentsByTextMessageId(id);
        else
            dao->deleteAttachmentsByUserId(id);

        // The ids 1 to 12 span the whole fixture, and those without a row are left out of the
        // answer. The count then checks the same result by another query.
        QCOMPARE(idsOf(dao->selectAttachmentsByAttachmentIds({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})), expectedIds);
        QCOMPARE(dao->countAttachments(), qint64(expectedIds.size()));
    }

    // SQLite enforces keys and references: the write fails and the tables stay as they were.
    void refusesBrokenKeys_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<Attachment>("attachment");

        // Each row breaks one rule only: here message 1 and room 10 exist and just the id is
        // taken, while the next two use the free id 13 with one missing parent.
        QTest::newRow("insert of an existing id") << "insert" << plainAttachment(5, 1, 10);
        QTest::newRow("insert for a missing message") << "insert" << plainAttachment(13, 8, 10);
        QTest::newRow("insert into a missing room") << "insert" << plainAttachment(13, 1, 40);
        QTest::newRow("update to a missing message") << "update" << plainAttachment(5, 8, 10);
        QTest::newRow("delete of an attachment with an upload task") << "delete" << plainAttachment(4, 1, 10);
        QTest::newRow("delete of an attachment with a download task") << "delete" << plainAttachment(6, 3, 20);
        // Message 1 has files 4 and 9 but only 4 has a task. The failure must keep 9 as well, not
        // just the row that is held.
        QTest::newRow("delete of the files of a message with a task") << "delete by message"
                                                                      << plainAttachment(4, 1, 10);
        QTest::newRow("delete of a message that has files") << "delete message" << plainAttachment(5, 2, 10);
    }

    void refusesBrokenKeys()
    {
        QFETCH(QString, write);
        QFETCH(Attachment, attachment);
        MessageTablesFixture fixture;
        addAttachmentFixture(&fixture);
        // These tasks refer to attachments 4 and 6 and so block their deletion. They must be in
        // place before the write is tried.
        fixture.uploadTasks()->insertOrReplaceAttachmentUploadTask(
            AttachmentUploadTask(4, QStringLiteral("/in/4"), AttachmentUploadTaskState::Active));
        fixture.downloadTasks()->insertOrReplaceAttachmentDownloadTask(
            AttachmentDownloadTask(6, QStringLiteral("/out/6"), AttachmentDownloadTaskState::Paused));
        // Gives one text per row, such as a5:2:10:file5.bin or m2, sorted as text, so that two
        // snapshots can be compared directly.
        const QString everyRow = QStringLiteral(
            "SELECT 'a' || ATTACHMENT_ID || ':' || TEXT_MESSAGE_ID || ':' || ROOM_ID || ':' || FILE_NAME FROM "
            "ATTACHMENT UNION ALL SELECT 'm' || TEXT_MESSAGE_ID FROM TEXT_MESSAGE ORDER BY 1");
        const QStringList before = fixture.rows(everyRow);

        const std::optional<QString> what = raisedWhat([&] {
            if (write == QLatin1String("insert"))
                fixture.attachments()->insertAttachment(attachment);
            else if (write == QLatin1String("update"))
                fixture.attachments()->updateAttachment(attachment);
            else if (write == QLatin1String("delete"))
                fixture.attachments()->deleteAttachmentByAttachmentId(attachment.attachmentId());
            else if (write == QLatin1String("delete by message"))
                fixture.attachments()->deleteAttachmentsByTextMessageId(attachment.textMessageId());
            else
                fixture.textMessages()->deleteTextMessageByTextMessageId(attachment.textMessageId());
        });

        // The expected value is a filled optional, so a write that raises nothing fails the test
        // as well.
        QCOMPARE(what, std::optional<QString>(QStringLiteral("constraint failed")));
        QCOMPARE(fixture.rows(everyRow), before);
    }

    // Ids start at 1 and never repeat, counted apart from message ids.
    void drawsIds()
    {
        // The tables stay empty here, so the ids come from the counters alone. One message id is
        // drawn first to show that it does not move the attachment counter.
        MessageTablesFixture fixture;
        fixture.textMessages()->nextTextMessageId();

        QCOMPARE(fixture.attachments()->nextAttachmentId(), 1);
        QCOMPARE(fixture.attachments()->nextAttachmentId(), 2);
        QCOMPARE(fixture.textMessages()->nextTextMessageId(), 2);
        // A counter row stores the next id to give out: after two draws of each kind both stand at
        // 3.
        QCOMPARE(fixture.rows(QStringLiteral("SELECT ENTITY_TYPE || ':' || NEXT_ENTITY_ID FROM ID_COUNTER ORDER BY 1")),
                 (QStringList{"3:3", "5:3"}));
    }
};

QTEST_GUILESS_MAIN(AttachmentDaoImplTest)
#include "AttachmentDaoImplTest.moc"
