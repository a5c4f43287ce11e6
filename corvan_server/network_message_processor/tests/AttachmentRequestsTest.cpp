/*
 * Sends requests about attachment records to a test server and checks two things after each: the
 * answer, and the records, messages and log lines it leaves behind. A fresh server, two rooms, two
 * messages and one attachment are set up before each test row, and a test adds what else it needs
 * straight through the DAOs. Requests then go one of two ways: over a logged-in connection, where
 * the permission checker has its say, or through handlerAnswer, which reaches the handler without
 * it. Stored times are fixed at 1000, so a write by the server shows as a time no earlier than the
 * moment before the request.
 */
#include "ProcessorTestRequests.h"

#include "AttachmentDao.h"
#include "AttachmentEngine.h"
#include "AttachmentFileStorage.h"
#include "EngineError.h"
#include "LogCapture.h"

#include "client_server_protocol/AttachmentFileInfoRequest.h"
#include "client_server_protocol/AttachmentFileInfoResponse.h"
#include "client_server_protocol/AttachmentIdToLastModifiedRequest.h"
#include "client_server_protocol/AttachmentIdToLastModifiedResponse.h"
#include "client_server_protocol/AttachmentPagesRequest.h"
#include "client_server_protocol/AttachmentPagesResponse.h"
#include "client_server_protocol/AttachmentSummaryChecksumsRequest.h"
#include "client_server_protocol/AttachmentSummaryChecksumsResponse.h"
#include "client_server_protocol/AttachmentsRequest.h"
#include "client_server_protocol/AttachmentsResponse.h"
#include "client_server_protocol/CreateAttachmentRequest.h"
#include "client_server_protocol/CreateAttachmentResponse.h"
#include "client_server_protocol/DeleteAttachmentRequest.h"
#include "client_server_protocol/MoveAttachmentToAnotherTextMessageRequest.h"
#include "client_server_protocol/RenameAttachmentRequest.h"
#include "client_server_protocol/ServerErrorEvent.h"
#include "client_server_protocol/SetAttachmentFileChecksumRequest.h"
#include "client_server_protocol/TextMessageFrameBudget.h"
#include "client_server_protocol/UpdateAttachmentStateRequest.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

using namespace client_server_protocol;
using namespace processor_test_requests;

// A request built before its test runs.
struct AttachmentRequestsCase
{
    // Held by the base type, so one data column can carry rename, delete, checksum and state
    // requests alike. The _data function builds it and the test dereferences it, so it must not be
    // null.
    std::shared_ptr<Request> request;
};
// QTest keeps a column's values by their metatype, so addColumn and QFETCH with this struct need
// the declaration.
Q_DECLARE_METATYPE(AttachmentRequestsCase)

// The attachment records over real connections, on the engine over a fresh
// database with its files in a temporary folder. Users 10 and 11 are
// members of public room 40, where 10 wrote message 100 and 11 the newer
// 101, and of room 41, where nobody wrote.
// Attachment 200 is on message 100.
class AttachmentRequestsTest : public QObject, private RoomTestUsers
{
    Q_OBJECT

    static constexpr qint64 Room = 40;
    // Both default users are members here, so a refusal in this room comes from the missing
    // message and not from missing membership. A test that needs a message here adds its own.
    static constexpr qint64 EmptyRoom = 41;
    // Written by Moderator, who is also the requester ask() uses when none is given.
    static constexpr qint64 OwnMessage = 100;
    static constexpr qint64 OthersMessage = 101;
    static constexpr qint64 OwnAttachment = 200;

    // Declared before the server, so it is destroyed after it: the server's attachment path lies
    // inside this folder.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<ProcessorTestServer> m_server;
    // Filled by clientOf() as users are first needed. The clients are held by pointer, so a
    // reference handed out earlier stays good when another user logs in.
    QMap<qint64, std::shared_ptr<ProcessorTestClient>> m_clients;

    // Good only between init() and cleanup(), as it reaches into the current server.
    PermissionsFixture &data() { return m_server->data; }
    AttachmentEngine *attachments() { return data().engine->attachmentEngine(); }

    // Logs the user in on the first call of a test and gives back the same connection afterwards.
    ProcessorTestClient &clientOf(qint64 userId)
    {
        // For a new user the map inserts a null pointer here; the reference lets the next lines
        // fill that very entry.
        auto &client = m_clients[userId];
        if (!client)
            client = std::make_shared<ProcessorTestClient>(loggedIn(*m_server, userId));
        return *client;
    }
    // The road through the checker. A test that must reach a handler with a request the checker
    // would refuse calls handlerAnswer instead. Callers check the pointer before they use it.
    template<typename Answer>
    std::shared_ptr<Answer> ask(const NetworkMessage &request, qint64 requester = Moderator)
    {
        return answerTo<Answer>(clientOf(requester), request);
    }

    // Stores a message that Member has read and that was last changed at 1000. Both values are
    // there to be overwritten: when a request touches the message, its readers become the
    // requester alone and its time jumps to the present.
    void addMessage(qint64 textMessageId, qint64 userId, qint64 roomId, const QString &text)
    {
        TextMessageReadTimestamps read;
        read.insert(Member, 1500);
        const TextMessageProperties properties(TextMessagePriority::Normal, 0, read, IssueType::Task,
                                               IssueStatus::Backlog, {}, DateTimeDuration(), -1,
                                               TextMessageUserReactions());
        data().storage->textMessageDao()->insertTextMessage(TextMessage(textMessageId, userId, roomId, 0,
                                                                         TextMessageType::Regular,
                                                                         TextMarkupType::TextPlain, text, properties,
                                                                         1000, 1000));
    }
    // Inserts the record alone, with no file on disk; fileInformation() writes one itself. The
    // size of 10 is thus just what the record claims.
    void addAttachment(qint64 attachmentId, qint64 textMessageId, qint64 roomId = Room,
                       AttachmentState state = AttachmentState::Initial, const QByteArray &checksum = {})
    {
        data().storage->attachmentDao()->insertAttachment(Attachment(attachmentId, textMessageId, roomId, state,
                                                                     QStringLiteral("file.txt"), 10, checksum,
                                                                     AttachmentProperties(), 1000, 1000));
    }
    // Read anew on each call, so it shows the record as the last request left it. For a record
    // that is gone the result is null, which deleteAttachment() relies on.
    Attachment attachment(qint64 attachmentId) { return attachments()->findAttachmentByAttachmentId(attachmentId); }
    // Like attachment(), null once the message is deleted.
    TextMessage message(qint64 textMessageId)
    {
        return data().engine->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
    }
    // The users who have read the message.
    QList<qint64> readers(qint64 textMessageId)
    {
        // One copy: begin() and end() of two copies may point into two maps.
        const auto timestamps = message(textMessageId).properties().textMessageReadTimestamps();
        QList<qint64> ids;
        for (auto it = timestamps.begin(); it != timestamps.end(); ++it)
            ids.append(it.key());
        return ids;
    }

private slots:
    // QTest runs this before each data row as well as each plain test, so rows can reuse the same
    // ids, such as message 110 or attachment 1000, without meeting one another's records.
    void init()
    {
        // Replaces the previous row's folder, which is removed here; cleanup() has by then ended
        // the server that used it.
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        m_server = std::make_unique<ProcessorTestServer>(m_folder->filePath(QStringLiteral("attachments")));
        RoomTestUsers::addTo(*m_server);
        data().addRoom(Room);
        data().addRoom(EmptyRoom);
        for (qint64 roomId : {Room, EmptyRoom}) {
            data().addMember(Moderator, roomId);
            data().addMember(Member, roomId);
        }
        // The two messages carry the same times, so just their ids and the order of insertion make
        // 101 the newer one.
        addMessage(OwnMessage, Moderator, Room, QStringLiteral("text"));
        addMessage(OthersMessage, Member, Room, QStringLiteral("text"));
        // The one attachment a test starts with; createAttachmentWithoutAMessage() counts on it
        // when it expects a total of 1.
        addAttachment(OwnAttachment, OwnMessage);
    }
    // The clients go first, while the server their connections lead to still exists.
    void cleanup()
    {
        m_clients.clear();
        m_server.reset();
    }

    // The message the attachment joins, and its read marks reset to the
    // requester's alone.
    void createAttachment()
    {
        // Taken before the request, as a lower bound: an untouched message still has 1000, far
        // below it, while a touched one has this moment or later.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        // With -1 in place of a message id the server picks the message itself. The tests about
        // full messages pass OwnMessage here instead.
        const auto created = ask<CreateAttachmentResponse>(
            CreateAttachmentRequest(4, Room, -1, QStringLiteral("a.pdf"), 123));
        QVERIFY(created);
        const Attachment &made = created->attachment();
        QVERIFY(!made.isNull());
        QCOMPARE(created->error(), ResponseError());
        // The requester's newest message, not the other user's newer one.
        QCOMPARE(made.textMessageId(), OwnMessage);
        QCOMPARE(made.attachmentState(), AttachmentState::Initial);
        QCOMPARE(made.fileName(), QStringLiteral("a.pdf"));
        QCOMPARE(made.fileSize(), qint64(123));
        // Member's mark from addMessage() is gone, and Moderator, who made the attachment, has
        // taken its place.
        QCOMPARE(readers(OwnMessage), QList<qint64>{Moderator});
        QVERIFY(message(OwnMessage).lastModifiedUtcMillis() >= before);
        // The message that was not chosen keeps its old reader, so the reset reached the joined
        // message alone.
        QCOMPARE(readers(OthersMessage), QList<qint64>{Member});
    }

    // The checker refuses a room where the requester wrote nothing; the
    // handler itself answers a null attachment without error.
    void createAttachmentWithoutAMessage()
    {
        // Must exist before the request is handled, or the critical line would be missed.
        LogCapture log;
        const auto answer = handlerAnswer(*m_server, CreateAttachmentRequest(4, EmptyRoom, -1, "a", 1), Moderator, {});
        QVERIFY(answer);
        QCOMPARE(answer->error(), ResponseError());
        QVERIFY(static_cast<const CreateAttachmentResponse &>(*answer).attachment().isNull());
        QVERIFY(log.lines().contains("critical Attempt to create attachments for non-existent TextMessage."));
        QCOMPARE(attachments()->attachmentCount(), qint64(1));
    }

    // A message goes out with all its attachments in one frame: one that
    // would no longer fit beside the others is refused, whether new or
    // moved there, and nothing is written.
    void fullMessageTakesNoMoreAttachments_data()
    {
        // Both ways into a message run against the same full one: a new attachment, and one that
        // already hangs on another message.
        QTest::addColumn<bool>("isMove");
        QTest::newRow("create") << false;
        QTest::newRow("move") << true;
    }
    void fullMessageTakesNoMoreAttachments()
    {
        QFETCH(bool, isMove);
        const QString longName(1024, QLatin1Char('n'));
        // Large records first, then ones of the longest name a client may
        // send, as many as fit.
        QList<Attachment> candidates;
        // The ids 1000 to 8999 make 8000 candidates. The first six, with a million characters
        // each, take up about 6,000,000 bytes with few inserts; the other 7994 have 1024
        // characters each, some 8,185,856 in all, which is more than enough to reach the limit.
        for (qint64 id = 1000; id < 9000; ++id)
            candidates.append(Attachment(id, OwnMessage, Room, AttachmentState::Initial,
                                         id < 1006 ? QString(1000000, QLatin1Char('l')) : longName, 10, QByteArray(),
                                         AttachmentProperties(), 1000, 1000));
        // Counts how many candidates, from the lowest id up, go into one frame with the message.
        // The loop below stores exactly that many from the front of the list, so the list has to
        // stay in ascending order of id.
        const qsizetype fitting =
            TextMessageFrameBudget::attachmentsFittingAlone(message(OwnMessage), AttachmentSet(candidates));
        // More than 6 means the frame was filled up with long-named records, so one more of that
        // size is what fails to fit. Fewer than the list holds means the limit was reached and the
        // candidates did not simply run out.
        QVERIFY(fitting > 6 && fitting < candidates.size());
        for (qsizetype i = 0; i < fitting; ++i)
            data().storage->attachmentDao()->insertAttachment(candidates.at(i));
        // The one to be moved: as long a name as the last candidates, an id outside their range,
        // and a place on the other message, where there is plenty of room.
        data().storage->attachmentDao()->insertAttachment(Attachment(9999, OthersMessage, Room,
                                                                     AttachmentState::Initial, longName, 10,
                                                                     QByteArray(), AttachmentProperties(), 1000, 1000));
        // Taken after the last direct insert, so a difference later can come from the request
        // alone.
        const qint64 countBefore = attachments()->attachmentCount();

        const QString refusal = QStringLiteral("The message is too large to be sent");
        if (isMove) {
            const auto answer = handlerAnswer(
                *m_server, *clientRequestOf<MoveAttachmentToAnotherTextMessageRequest>(4, qint64(9999), qint64(OwnMessage)),
                Moderator, {});
            QVERIFY(answer);
            QCOMPARE(answer->error(), ResponseError(refusal));
            // A refused move must leave the attachment where it was. The count further down cannot
            // show this, as a move does not change it.
            QCOMPARE(attachment(9999).textMessageId(), OthersMessage);
        } else {
            const auto answer = handlerAnswer(
                *m_server, CreateAttachmentRequest(4, Room, OwnMessage, longName, 1), Moderator, {});
            QVERIFY(answer);
            QCOMPARE(answer->error(), ResponseError(refusal));
            QVERIFY(static_cast<const CreateAttachmentResponse &>(*answer).attachment().isNull());
        }
        QCOMPARE(attachments()->attachmentCount(), countBefore);
        // The refusal has not left the message over the limit. Attachment 200 from init() is
        // counted here too, though it is not among the candidates.
        QVERIFY(TextMessageFrameBudget::fitsAlone(message(OwnMessage), attachments()->attachmentsByTextMessageId(OwnMessage)));
    }

    // Every file gets its SHA-1 before it is ready, on the web road with no
    // request of its own: an attachment is made only while the message has
    // room for it with that checksum, or the file would make the message
    // outgrow a response once it is in.
    void attachmentIsTakenWithRoomForItsChecksum_data()
    {
        QTest::addColumn<bool>("isMove");
        // The message's other attachment still waits for its file's SHA-1.
        QTest::addColumn<bool>("isOtherPending");
        // Bytes left in the frame once the newcomer is counted without a checksum and the
        // message's other attachments with one. A SHA-1 has 20 bytes, so 19 is one too few and 20
        // fits exactly.
        QTest::addColumn<int>("spareBytes");
        QTest::addColumn<bool>("isTaken");
        // The bare record would fit here to the byte, yet it is refused: its own checksum would
        // come later and find no room.
        QTest::newRow("made: room for the record alone") << false << false << 0 << false;
        QTest::newRow("made: room for all but a byte of the checksum") << false << false << 19 << false;
        QTest::newRow("made: room for the record and its checksum") << false << false << 20 << true;
        // Moved in while its file is stored, it has no checksum yet either.
        QTest::newRow("moved: room for all but a byte of the checksum") << true << false << 19 << false;
        QTest::newRow("moved: room for the record and its checksum") << true << false << 20 << true;
        // Here the stored records alone look roomier than they are. Attachment 200 and the filler
        // have no checksum yet, so 19 + 20 + 20 = 59 bytes are free beside the newcomer, but three
        // checksums need 60. Counting just the newcomer's 20 would wrongly let it in; with 20
        // spare bytes the sum is 60 and it fits.
        QTest::newRow("made beside a pending one: room for all but a byte") << false << true << 19 << false;
        QTest::newRow("made beside a pending one: room for both checksums") << false << true << 20 << true;
        QTest::newRow("moved beside a pending one: room for all but a byte") << true << true << 19 << false;
    }
    void attachmentIsTakenWithRoomForItsChecksum()
    {
        QFETCH(bool, isMove);
        QFETCH(bool, isOtherPending);
        QFETCH(int, spareBytes);
        QFETCH(bool, isTaken);
        const QString name = QStringLiteral("a.pdf");
        // Made up, as no file is stored in this test; what matters to the budget is its length of
        // 20 bytes.
        const QByteArray sha1(20, '\x5a');
        // Pads the message to an exact size through the length of its name. Id 1000 is used again
        // below, where the pending rows give the filler its checksum.
        const auto filler = [](qsizetype length, const QByteArray &checksum) {
            return Attachment(1000, OwnMessage, Room, AttachmentState::Initial, QString(length, QLatin1Char('f')), 10,
                              checksum, AttachmentProperties(), 1000, 1000);
        };
        // For a move this record is stored and sent for. For a creation it is just a measure of
        // the record the server will make with an id and times of its own, so the rows exact to a
        // byte need those fields to take the same space whatever their value.
        const Attachment newcomer(1001, isMove ? OthersMessage : OwnMessage, Room,
                                  AttachmentState::UploadFromClientToServerInProgress, name, 1, QByteArray(),
                                  AttachmentProperties(), 0, 0);
        // The bytes of the message as the write leaves it (a creation
        // touches it), beside its attachments and a filler of no name, each
        // with its file's SHA-1, and the newcomer without one; each
        // character of the filler's name adds one.
        TextMessage touched = message(OwnMessage);
        if (!isMove)
            touched.touch(Moderator);
        AttachmentSet planned;
        const AttachmentSet stored = attachments()->attachmentsByTextMessageId(OwnMessage);
        // At this point the message holds attachment 200 alone, which has no checksum. It is
        // copied with one, because the server has to keep that room free as well.
        for (const Attachment &held : stored.attachments()) {
            planned.insertOrUpdate(Attachment(held.attachmentId(), held.textMessageId(), held.roomId(),
                                              held.attachmentState(), held.fileName(), held.fileSize(), sha1,
                                              held.properties(), held.createdUtcMillis(), held.lastModifiedUtcMillis()));
        }
        // Measured with a checksum in the pending rows too, though it is stored without one there.
        // The name length worked out below is then the same for both kinds of row.
        planned.insertOrUpdate(filler(0, sha1));
        planned.insertOrUpdate(newcomer);
        TextMessageFrameBudget budget;
        QVERIFY(budget.take(touched, planned));
        // If the plan takes T bytes, a name of MaxBytes - T - 19 characters leaves 19 bytes spare.
        // In the pending rows the filler's missing checksum frees 20 more for the moment, which
        // the server must not give away.
        data().storage->attachmentDao()->insertAttachment(filler(
            TextMessageFrameBudget::MaxBytes - budget.takenBytes() - spareBytes, isOtherPending ? QByteArray() : sha1));
        // Stored just now, after the plan was measured; it sits on the other message, so it takes
        // nothing from this one's room before the move.
        if (isMove)
            data().storage->attachmentDao()->insertAttachment(newcomer);
        const qint64 countBefore = attachments()->attachmentCount();

        const auto answer =
            isMove ? handlerAnswer(*m_server,
                                   *clientRequestOf<MoveAttachmentToAnotherTextMessageRequest>(
                                       4, newcomer.attachmentId(), qint64(OwnMessage)),
                                   Moderator, {})
                   : handlerAnswer(*m_server, CreateAttachmentRequest(4, Room, OwnMessage, name, 1), Moderator, {});
        QVERIFY(answer);
        QCOMPARE(answer->error(),
                 isTaken ? ResponseError() : ResponseError(QStringLiteral("The message is too large to be sent")));
        // After a refused creation this is the id of a null attachment. It is used for a creation
        // only past the return below, where the attachment was taken.
        const qint64 takenId =
            isMove ? newcomer.attachmentId() : static_cast<const CreateAttachmentResponse &>(*answer).attachment().attachmentId();
        // A move shows in the message the attachment is on, a creation in the number of
        // attachments.
        if (isMove)
            QCOMPARE(attachment(takenId).textMessageId(), isTaken ? OwnMessage : OthersMessage);
        else
            QCOMPARE(attachments()->attachmentCount(), countBefore + (isTaken ? 1 : 0));
        if (!isTaken)
            return;
        // The files' SHA-1s, as the binary road sets them and the web road
        // stores them, still leave the message whole in one response.
        QList<qint64> pending{takenId};
        // Just the pending rows may set the filler's checksum: in the others it was stored with
        // one, and a second is refused, as changeRecord() shows.
        if (isOtherPending)
            pending.append(1000);
        // The created attachment is in its initial state and the moved one is being uploaded; both
        // take the checksum, as neither has one yet.
        for (qint64 attachmentId : pending) {
            const auto checked = handlerAnswer(
                *m_server, *clientRequestOf<SetAttachmentFileChecksumRequest>(5, attachmentId, sha1), Moderator, {});
            QVERIFY(checked);
            QCOMPARE(checked->error(), ResponseError());
        }
        QVERIFY(TextMessageFrameBudget::fitsAlone(message(OwnMessage), attachments()->attachmentsByTextMessageId(OwnMessage)));
    }

    // A moved file goes to the readers of the message it joins: an
    // administrator, who may delete any attachment, moves only one of a room
    // he reads into his own message, or the file of a private room he is not
    // in would become his and his room's.
    void moveTakesOnlyAFileTheRequesterReads_data()
    {
        // The room the file comes from. Both files exist in both rows, and this picks the one that
        // is moved: 221 from room 40, or 220 from private room 42.
        QTest::addColumn<qint64>("sourceRoom");
        QTest::addColumn<bool>("isMoved");

        QTest::newRow("from a room he reads") << Room << true;
        QTest::newRow("from a private room he is not in") << qint64(42) << false;
    }
    void moveTakesOnlyAFileTheRequesterReads()
    {
        QFETCH(qint64, sourceRoom);
        QFETCH(bool, isMoved);

        // Moderator and Member are added to this room and Admin is not, so the row differs from
        // the other in what Admin can read.
        data().addRoom(42, RoomType::Private);
        data().addMember(Moderator, 42);
        data().addMember(Member, 42);
        addMessage(120, Member, 42, QStringLiteral("private"));
        addAttachment(220, 120, 42);
        addAttachment(221, OthersMessage, Room);
        data().addMember(Admin, Room);
        data().addMember(Admin, EmptyRoom);
        // The message the file is to join is Admin's own in a room he is in, so nothing about the
        // target can cause the refusal.
        addMessage(130, Admin, EmptyRoom, QStringLiteral("mine"));
        const qint64 moved = sourceRoom == Room ? 221 : 220;
        const qint64 source = sourceRoom == Room ? OthersMessage : 120;

        // A refusal of this type comes as a server error event.
        ProcessorTestClient &admin = clientOf(Admin);
        // Sent without ask(), which waits for one type of answer, while here the outcome may be
        // either of two.
        admin.send(*clientRequestOf<MoveAttachmentToAnotherTextMessageRequest>(4, moved, qint64(130)));
        std::shared_ptr<MoveAttachmentToAnotherTextMessageResponse> answer;
        std::shared_ptr<ServerErrorEvent> refusal;
        // Messages of neither type are passed over. If nothing more comes the loop ends with both
        // pointers null, and one of the two comparisons below fails in either row.
        while (!answer && !refusal) {
            const auto next = admin.receive();
            if (next.isEmpty())
                break;
            answer = std::dynamic_pointer_cast<MoveAttachmentToAnotherTextMessageResponse>(next.first());
            refusal = std::dynamic_pointer_cast<ServerErrorEvent>(next.first());
        }
        QCOMPARE(answer && answer->error() == ResponseError(), isMoved);
        QCOMPARE(bool(refusal), !isMoved);
        // A moved attachment takes on the room of its new message as well: 221 goes from message
        // 101 in room 40 to message 130 in room 41. A refused one keeps both.
        QCOMPARE(attachment(moved).textMessageId(), isMoved ? qint64(130) : source);
        QCOMPARE(attachment(moved).roomId(), isMoved ? EmptyRoom : sourceRoom);
    }

    // What becomes of the message when an attachment goes. The checker lets
    // only those delete a file who may delete its message too; the web
    // API's unchecked path reaches the other case.
    void deleteAttachment_data()
    {
        QTest::addColumn<qint64>("requester");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("attachmentCount");
        QTest::addColumn<bool>("isMessageDeleted");

        QTest::newRow("last file of a message without text") << Moderator << QString() << 1 << true;
        // Member did not write message 110, so he may not delete it. The file still goes, and the
        // message stays behind with neither text nor files.
        QTest::newRow("last file, the message may not be deleted") << Member << QString() << 1 << false;
        QTest::newRow("last file of a message with text") << Moderator << QStringLiteral("words") << 1 << false;
        QTest::newRow("one of two files") << Moderator << QString() << 2 << false;
    }
    void deleteAttachment()
    {
        QFETCH(qint64, requester);
        QFETCH(QString, text);
        QFETCH(int, attachmentCount);
        QFETCH(bool, isMessageDeleted);

        // A message of its own, so that its text and number of files can differ by row. Its files
        // are 300 and, with two, 301; the request deletes 300.
        addMessage(110, Moderator, Room, text);
        for (int i = 0; i < attachmentCount; ++i)
            addAttachment(300 + i, 110, Room);
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const DeleteAttachmentRequest request(4, 300);
        // Moderator goes over a real connection. Member would be stopped by the checker there, so
        // his request is handed to the handler directly.
        const std::shared_ptr<Response> answer = requester == Moderator
                                                     ? std::shared_ptr<Response>(ask<DeleteAttachmentResponse>(request))
                                                     : handlerAnswer(*m_server, request, requester, {});
        QVERIFY(answer);
        QCOMPARE(answer->error(), ResponseError());
        QVERIFY(attachment(300).isNull());
        QCOMPARE(message(110).isNull(), isMessageDeleted);
        if (!isMessageDeleted) {
            // A message that stays is touched like one that gained a file. In Member's row he was
            // its reader already, so there it is the time that proves the touch.
            QVERIFY(message(110).lastModifiedUtcMillis() >= before);
            QCOMPARE(readers(110), QList<qint64>{requester});
            QCOMPARE(attachments()->attachmentsByTextMessageId(110).size(), qsizetype(attachmentCount - 1));
        }
    }

    // Each request of the record against the attachment's state; a refusal
    // writes nothing.
    void changeRecord_data()
    {
        // The last column is the whole record as one text: state, file name and checksum in hex,
        // with "-" for no checksum. A refused row thus also shows that none of the three changed.
        QTest::addColumn<AttachmentRequestsCase>("request");
        QTest::addColumn<qint8>("storedState");
        QTest::addColumn<QByteArray>("storedChecksum");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("record");

        const auto row = [](const char *name, std::shared_ptr<Request> request, AttachmentState state,
                            const QByteArray &checksum, const QString &error, const QString &record) {
            QTest::newRow(name) << AttachmentRequestsCase{std::move(request)} << qint8(state.value()) << checksum
                                << error << record;
        };
        const QString noError;
        // The trimming takes the Unicode em space U+2003 along with tabs and plain spaces.
        row("rename, blanks trimmed",
            clientRequestOf<RenameAttachmentRequest>(4, OwnAttachment, QStringLiteral(" \t b.txt\u2003 ")),
            AttachmentState::Initial, {}, noError, "Initial b.txt -");
        // The name is judged after trimming: these blanks leave an empty one, which is refused.
        row("rename to blanks", clientRequestOf<RenameAttachmentRequest>(4, OwnAttachment, QStringLiteral(" \n ")),
            AttachmentState::Initial, {}, "Attachment filename cannot be empty", "Initial file.txt -");
        // Setting the checksum also moves the attachment on from its initial state to the upload.
        // The bytes "abc" appear in the record as 616263.
        row("checksum", clientRequestOf<SetAttachmentFileChecksumRequest>(4, OwnAttachment, QByteArray("abc")),
            AttachmentState::Initial, {}, noError, "UploadFromClientToServerInProgress file.txt 616263");
        // The stored "abc" wins over the new "new", and the state, which a first checksum would
        // have changed, stays as it was.
        row("checksum again",
            clientRequestOf<SetAttachmentFileChecksumRequest>(4, OwnAttachment, QByteArray("new")),
            AttachmentState::ChecksumCalculationOnClientSideInProgress, "abc", "Attachment already has checksum",
            "ChecksumCalculationOnClientSideInProgress file.txt 616263");
        row("state", clientRequestOf<UpdateAttachmentStateRequest>(4, OwnAttachment, qint8(9)),
            AttachmentState::UploadFromClientToServerInProgress, {}, noError,
            "UploadFromClientToServerFailed file.txt -");
        // The final state can be entered by such a request, here even from a checksum mismatch;
        // the next row shows that it cannot be left again.
        row("state into the final one", clientRequestOf<UpdateAttachmentStateRequest>(4, OwnAttachment, qint8(15)),
            AttachmentState::ChecksumVerificationOnServerSideMismatch, {}, noError,
            "ReadyForDownloadFromServerToClient file.txt -");
        row("state out of the final one", clientRequestOf<UpdateAttachmentStateRequest>(4, OwnAttachment, qint8(1)),
            AttachmentState::ReadyForDownloadFromServerToClient, {}, "AttachmentState is in it's final state.",
            "ReadyForDownloadFromServerToClient file.txt -");
    }
    void changeRecord()
    {
        QFETCH(AttachmentRequestsCase, request);
        QFETCH(qint8, storedState);
        QFETCH(QByteArray, storedChecksum);
        QFETCH(QString, error);
        QFETCH(QString, record);

        // Brings attachment 200 from init() into the row's state directly, so a row can start from
        // a state without the requests that lead there.
        data().storage->attachmentDao()->updateAttachment(Attachment(
            OwnAttachment, OwnMessage, Room, AttachmentState::fromInt(storedState), QStringLiteral("file.txt"), 10,
            storedChecksum, AttachmentProperties(), 1000, 1000));
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        // Asked for as the base type, since the rows' requests have answers of different types and
        // just the error is compared.
        const auto answer = answerTo<Response>(clientOf(Moderator), *request.request);
        QVERIFY(answer);
        QCOMPARE(answer->error(), error.isEmpty() ? ResponseError() : ResponseError(error));
        const Attachment stored = attachment(OwnAttachment);
        QCOMPARE(QStringLiteral("%1 %2 %3")
                     .arg(stored.attachmentState().name(), stored.fileName(),
                          stored.fileChecksum().isEmpty() ? QStringLiteral("-")
                                                          : QString::fromLatin1(stored.fileChecksum().toHex())),
                 record);
        // Checks both directions: a change must set a new time, and a refusal must leave the old
        // 1000.
        QCOMPARE(stored.lastModifiedUtcMillis() >= before, error.isEmpty());
        QCOMPARE(stored.createdUtcMillis(), qint64(1000));
    }

    // A name as the attachment has it, blanks around or not, writes nothing:
    // each write goes out to every member of the room, as often as it was
    // sent.
    void renameToTheNameItHas()
    {
        data().storage->attachmentDao()->updateAttachment(
            Attachment(OwnAttachment, OwnMessage, Room, AttachmentState::Initial, QStringLiteral("file.txt"), 10, {},
                       AttachmentProperties(), 1000, 1000));
        // The login comes before the recorder, so whatever it sets off in the engine is not
        // counted against the renames.
        ProcessorTestClient &client = clientOf(Moderator);
        EngineEventRecorder recorder(data().engine);
        for (const QString &name : {QStringLiteral("file.txt"), QStringLiteral(" file.txt\t")}) {
            const auto answer =
                answerTo<Response>(client, *clientRequestOf<RenameAttachmentRequest>(4, OwnAttachment, name));
            QVERIFY(answer);
            QCOMPARE(answer->error(), ResponseError());
        }
        // The engine reported no event at all, so there was nothing to pass on to the room's
        // members.
        QCOMPARE(recorder.kinds(), QList<int>());
        QCOMPARE(attachment(OwnAttachment).lastModifiedUtcMillis(), qint64(1000));
    }

    // An attachment moved into the message it is in writes nothing either.
    void moveIntoTheMessageItIsIn()
    {
        data().storage->attachmentDao()->updateAttachment(
            Attachment(OwnAttachment, OwnMessage, Room, AttachmentState::Initial, QStringLiteral("file.txt"), 10, {},
                       AttachmentProperties(), 1000, 1000));
        ProcessorTestClient &client = clientOf(Moderator);
        EngineEventRecorder recorder(data().engine);
        // The same move three times, with request ids 4 to 6: each is answered as a success,
        // though nothing is left to do.
        for (qint32 requestId = 4; requestId < 7; ++requestId) {
            const auto answer = answerTo<MoveAttachmentToAnotherTextMessageResponse>(
                client, *clientRequestOf<MoveAttachmentToAnotherTextMessageRequest>(requestId, OwnAttachment,
                                                                                    qint64(OwnMessage)));
            QVERIFY(answer);
            QCOMPARE(answer->error(), ResponseError());
        }
        QCOMPARE(recorder.kinds(), QList<int>());
        QCOMPARE(attachment(OwnAttachment).lastModifiedUtcMillis(), qint64(1000));
        QCOMPARE(attachment(OwnAttachment).textMessageId(), qint64(OwnMessage));
    }

    // The handlers' own texts for an attachment that is gone, as the web
    // API's unchecked path reaches them.
    void missingAttachment_data()
    {
        QTest::addColumn<AttachmentRequestsCase>("request");
        QTest::addColumn<QString>("error");

        // The checksum and state requests answer with this fixed text, while rename and delete
        // give the engine's own, which is built from the id. Clients can see either.
        const QString notFound = QStringLiteral("Attachment not found by attachmentId.");
        QTest::newRow("rename") << AttachmentRequestsCase{clientRequestOf<RenameAttachmentRequest>(4, qint64(99),
                                                                                                   QStringLiteral("x"))}
                                << EngineError::attachmentNotFoundByAttachmentId(99);
        QTest::newRow("delete") << AttachmentRequestsCase{std::make_shared<DeleteAttachmentRequest>(4, 99)}
                                << EngineError::attachmentNotFoundByAttachmentId(99);
        QTest::newRow("checksum") << AttachmentRequestsCase{clientRequestOf<SetAttachmentFileChecksumRequest>(
                                         4, qint64(99), QByteArray("c"))}
                                  << notFound;
        QTest::newRow("state") << AttachmentRequestsCase{clientRequestOf<UpdateAttachmentStateRequest>(4, qint64(99),
                                                                                                       qint8(9))}
                               << notFound;
    }
    void missingAttachment()
    {
        QFETCH(AttachmentRequestsCase, request);
        QFETCH(QString, error);

        // No attachment 99 is ever stored, so each request gets as far as the lookup and stops
        // there.
        const auto answer = handlerAnswer(*m_server, *request.request, Moderator, {});
        QVERIFY(answer);
        QCOMPARE(answer->error(), ResponseError(error));
    }

    // Whether the file is there and how much of it, through the storage's path.
    void fileInformation()
    {
        // The storage that belongs to this server, so a file written here lies where the server
        // will look for it.
        AttachmentFileStorage *files = AttachmentFileStorage::instance(&m_server->server);
        addAttachment(201, OwnMessage);
        // The record claims 10 bytes and the file has 1234. The answer below must give 1234, the
        // size on disk.
        QVERIFY(files->writeFile(201, QByteArray(1234, 'x')));
        // A file not yet begun is no error: the answer says that there is none and that 0 bytes
        // have arrived.
        const auto unstarted = ask<AttachmentFileInfoResponse>(*clientRequestOf<AttachmentFileInfoRequest>(4, OwnAttachment));
        QVERIFY(unstarted);
        QCOMPARE(unstarted->attachmentId(), OwnAttachment);
        QVERIFY(!unstarted->isFileExistOnServer());
        QCOMPARE(unstarted->uploadedPartSize(), qint64(0));
        // Asked by Member, who did not write the message the attachment is on; being in the room
        // is enough.
        const auto written = ask<AttachmentFileInfoResponse>(*clientRequestOf<AttachmentFileInfoRequest>(5, qint64(201)), Member);
        QVERIFY(written);
        QVERIFY(written->isFileExistOnServer());
        QCOMPARE(written->uploadedPartSize(), qint64(1234));

        LogCapture log;
        // An unknown attachment looks to the client like a file not yet begun, with its id sent
        // back; the log line alone tells the two apart.
        const auto missing = handlerAnswer(*m_server, *clientRequestOf<AttachmentFileInfoRequest>(6, qint64(99)), Moderator, {});
        QVERIFY(missing);
        const auto &info = static_cast<const AttachmentFileInfoResponse &>(*missing);
        QCOMPARE(info.attachmentId(), qint64(99));
        QVERIFY(!info.isFileExistOnServer());
        QCOMPARE(log.lines(), QStringList{"critical Attachment not fount by attachmentId=99"});
    }

    // The reads answer what the engine holds: records, pages, change times
    // and summary checksums.
    void reads()
    {
        addAttachment(202, OthersMessage);
        // The ids are given out of order, and the answer is compared as a set, so the order they
        // are asked in plays no part.
        const auto records = ask<AttachmentsResponse>(AttachmentsRequest(4, FlatSet<qint64>{202, OwnAttachment}));
        QVERIFY(records);
        QCOMPARE(records->attachments().attachmentIds(), (FlatSet<qint64>{OwnAttachment, 202}));

        // With one attachment to a page, 200 and 202 make two pages.
        const auto pages = ask<AttachmentPagesResponse>(*clientRequestOf<AttachmentPagesRequest>(5, Room, qint32(1)));
        QVERIFY(pages);
        QCOMPARE(pages->roomId(), Room);
        QCOMPARE(pages->attachmentPages().checksum(), attachments()->attachmentPageListByRoomId(Room, 1).checksum());
        QCOMPARE(pages->attachmentPages().size(), qsizetype(2));

        // The ids asked about run from 201 to 300, so 202 is found and 200 falls outside.
        const auto times = ask<AttachmentIdToLastModifiedResponse>(
            *clientRequestOf<AttachmentIdToLastModifiedRequest>(6, Room, qint64(201), qint64(300)));
        QVERIFY(times);
        QCOMPARE(times->attachmentIdToLastModifiedMap().size(), qsizetype(1));
        QCOMPARE(times->attachmentIdToLastModifiedMap().begin().key(), qint64(202));

        const auto sums = ask<AttachmentSummaryChecksumsResponse>(
            *clientRequestOf<AttachmentSummaryChecksumsRequest>(7, qint32(2)));
        QVERIFY(sums);
        // The request names no room: the answer covers both rooms Moderator is in, and the one
        // without attachments has an entry too.
        QCOMPARE(sums->roomIdToChecksumMap().keys(), (QList<qint64>{Room, EmptyRoom}));
        QCOMPARE(sums->roomIdToChecksumMap().value(Room), attachments()->attachmentSummaryChecksumsByRoomId(Room, 2));
    }
};

// Runs the tests under a QCoreApplication, which gives the connections an event loop without a
// display. The moc file is included after it because the Q_OBJECT class is defined in this source
// file.
QTEST_GUILESS_MAIN(AttachmentRequestsTest)
#include "AttachmentRequestsTest.moc"
