/*
 * Checks what a logged-in room member gets back when asking for checksums, checksum pages,
 * modification times and messages, and which messages are left out once a count or a size bound is
 * reached. Before each data row init() builds a fresh server with the same users, rooms and
 * messages, and cleanup() takes it down again. A test usually writes its extra rows first, then
 * calls logIn(), then ask(), which sends one request and returns the typed answer. One test goes
 * round the connection and drives a request handler directly. The helpers at the top reduce
 * answers to plain id lists, so a comparison covers order as well as membership.
 */
#include "ProcessorTestServer.h"

#include "AttachmentDao.h"
#include "AttachmentEngine.h"
#include "ProcessorTestRequests.h"
#include "LogCapture.h"
#include "RequestHandler.h"

#include "client_server_protocol/LatestTextMessagesInRoomRequest.h"
#include "client_server_protocol/LatestTextMessagesInRoomResponse.h"
#include "client_server_protocol/TextMessageBundleRequest.h"
#include "client_server_protocol/TextMessageFrameBudget.h"
#include "client_server_protocol/TextMessageBundleResponse.h"
#include "client_server_protocol/TextMessageIdToLastModifiedRequest.h"
#include "client_server_protocol/TextMessageIdToLastModifiedResponse.h"
#include "client_server_protocol/TextMessagePagesRequest.h"
#include "client_server_protocol/TextMessagePagesResponse.h"
#include "client_server_protocol/TextMessageSummaryChecksumsRequest.h"
#include "client_server_protocol/TextMessageSummaryChecksumsResponse.h"
#include "client_server_protocol/TextMessagesInRoomRequest.h"
#include "client_server_protocol/TextMessagesInRoomResponse.h"
#include "client_server_protocol/TextMessagesRequest.h"
#include "client_server_protocol/TextMessagesResponse.h"

#include <QtEndian>
#include <QTest>

using namespace client_server_protocol;

namespace {

// User 10 reads; user 11 writes. Room 1 (both): top-level messages 101,
// 102, 105, 109, 110, 112, replies 103 and 104 under 102 and 111 under 110,
// each last modified at 1700000000000 + its id; 103 has one attachment,
// 109 two. Room 2 (user 10): no messages. Room 3 (user 11): message 301.
constexpr qint64 ReadingUser = 10;
constexpr qint64 WritingUser = 11;
constexpr qint64 SharedRoom = 1;
constexpr qint64 EmptyRoom = 2;
constexpr qint64 ForeignRoom = 3;
// Added to a message's id it gives both its creation and its modification time, so the expected
// time of 105 is 1700000000105. The literal checksums below depend on this value.
constexpr qint64 ReadingTimeBase = 1700000000000;
// Goes out with every request that readingRequest() builds; the tests compare it with the answer's
// request id.
constexpr qint32 ReadingRequestId = 17;

// The requests that answer a room's messages with their attachments, and
// the one by id.
enum ReadingRequestKind { ReadLatest, ReadNext, ReadPrevious, ReadBundle, ReadById };

// The request a client sends with these arguments after the request id.
template<typename Request, typename... Values>
Request readingRequest(const Values &...values)
{
    // The argument types are deduced from the call, which is why callers write qint64(0) or
    // qint32(10): a bare literal would be handed on as an int.
    return *processor_test_requests::clientRequestOf<Request>(ReadingRequestId, values...);
}

// Ids packed as the client packs them: 8 bytes little-endian each.
QByteArray packedReadingIds(const QList<qint64> &ids)
{
    // Sized up front, so that id i is written at byte offset 8 * i: two ids take 16 bytes, and id
    // 103 becomes 67 hex followed by seven zero bytes. No ids give an empty array.
    QByteArray bytes(ids.size() * 8, '\0');
    for (qsizetype i = 0; i < ids.size(); ++i)
        qToLittleEndian(ids.at(i), bytes.data() + 8 * i);
    return bytes;
}

// Keeps the order of the set, so tests that compare the result also check the order of the answer.
QList<qint64> readingIds(const TextMessageSet &textMessages)
{
    QList<qint64> ids;
    for (const TextMessage &textMessage : textMessages.textMessages())
        ids.append(textMessage.textMessageId());
    return ids;
}

// The message of each attachment, in attachment order.
QList<qint64> readingAttachmentOwners(const AttachmentSet &attachments)
{
    // One entry per attachment, not per message: a message with two attachments appears twice, and
    // a message without any does not appear.
    QList<qint64> ids;
    for (const Attachment &attachment : attachments.attachments())
        ids.append(attachment.textMessageId());
    return ids;
}

// Both ends are included, so 20301 to 21300 makes 1000 ids. A last id below the first gives an
// empty list.
QList<qint64> readingRange(qint64 first, qint64 last)
{
    QList<qint64> ids;
    for (qint64 id = first; id <= last; ++id)
        ids.append(id);
    return ids;
}

} // namespace

// The requests that read text messages, over a real connection on the
// real engine.
class TextMessageReadingRequestsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProcessorTestServer> m_server;
    // Declared after the server, so it is also destroyed before it. It holds no connection until
    // logIn() assigns one.
    ProcessorTestClient m_client;

    // Reaches through m_server, so it may be called only between init() and cleanup().
    TextMessageEngine *messages() const { return m_server->data.engine->textMessageEngine(); }

    // A parent of 0 makes a top-level message. The caller picks the id here, unlike the
    // createTextMessage() calls further down that get their id from the engine, so expected ids
    // and times can be written as literals.
    void addMessage(qint64 textMessageId, qint64 roomId, qint64 parentTextMessageId = 0)
    {
        messages()->createTextMessage(TextMessage(textMessageId, WritingUser, roomId, parentTextMessageId,
                                                  TextMessageType::Regular, TextMarkupType::TextPlain,
                                                  QStringLiteral("text %1").arg(textMessageId),
                                                  TextMessageProperties(), ReadingTimeBase + textMessageId,
                                                  ReadingTimeBase + textMessageId));
    }

    // The answer of the request's class; events that the engine's writes
    // set off may come before it.
    template<typename Answer>
    std::shared_ptr<Answer> ask(const NetworkMessage &request)
    {
        m_client.send(request);
        const auto answers = m_client.receiveUntil<Answer>();
        // The wanted answer is the last of what was received, after any events. An empty list or a
        // last message of another type gives null, so callers have to check the pointer before
        // they read from it.
        return answers.isEmpty() ? nullptr : std::dynamic_pointer_cast<Answer>(answers.last());
    }

    // Logged in as the reading user, once the test's rows are written:
    // writes made before send no events.
    bool logIn()
    {
        // The result goes back as a bool because QVERIFY leaves just the function it stands in:
        // inside this helper it would not stop the test. Login is not tried without a connection.
        m_client = m_server->connectClient();
        return m_client && m_server->login(m_client, QStringLiteral("user%1").arg(ReadingUser));
    }

private slots:
    // Qt Test runs this before each data row, not once per test function, so rows and edits
    // written by one row cannot reach the next.
    void init()
    {
        m_server = std::make_unique<ProcessorTestServer>();
        PermissionsFixture &data = m_server->data;
        m_server->addUserWithPassword(ReadingUser);
        m_server->addUserWithPassword(WritingUser);
        for (qint64 roomId : {SharedRoom, EmptyRoom, ForeignRoom})
            data.addRoom(roomId);
        data.addMember(ReadingUser, SharedRoom);
        data.addMember(WritingUser, SharedRoom);
        data.addMember(ReadingUser, EmptyRoom);
        data.addMember(WritingUser, ForeignRoom);
        // The replies 103, 104 and 111 are written after 112, so rows were not stored in id order.
        // Answers expected in ascending order therefore can't pass just by repeating the order of
        // insertion.
        for (qint64 id : {101, 102, 105, 109, 110, 112})
            addMessage(id, SharedRoom);
        // Parents are written before their replies: 102 and 110 exist by now.
        addMessage(103, SharedRoom, 102);
        addMessage(104, SharedRoom, 102);
        addMessage(111, SharedRoom, 110);
        addMessage(301, ForeignRoom);
        AttachmentEngine *attachments = data.engine->attachmentEngine();
        // The two attachments of 109 enclose the one of 103. This tells attachment order from
        // message order: an answer with both messages is expected to list the owners as 109, 103,
        // 109.
        for (qint64 textMessageId : {109, 103, 109})
            QVERIFY(!attachments->createAttachment(textMessageId, QStringLiteral("a.txt"), 10).isNull());
    }
    void cleanup()
    {
        // The client goes first, while the server it is connected to still exists.
        m_client = {};
        m_server.reset();
    }

    // The room's checksum is a SHA-1 over the joined SHA-1 digests of its pages. With four per
    // page the nine messages make three pages, 101 to 104, 105 to 111 and 112, so the outer hash
    // runs over 3 * 20 = 60 bytes.
    void summaryChecksums_data()
    {
        QTest::addColumn<qint32>("pageSize");
        QTest::addColumn<QByteArray>("sharedRoomChecksum");

        // Known answers, outside the code under test: with ids and times as
        // in the fixture,
        //   ids = [101, 102, 103, 104, 105, 109, 110, 111, 112]
        //   page = lambda chunk: hashlib.sha1(b''.join(
        //       struct.pack('<qq', i, 1700000000000 + i) for i in chunk)).digest()
        //   pages = [page(ids[k:k + n]) for k in range(0, len(ids), max(1, n))]
        //   hashlib.sha1(b''.join(pages)).hexdigest()
        QTest::newRow("4 per page") << 4 << QByteArray("7303fed8cbf1437ef3af21a9429791f714c654c2");
        // A single page is still hashed a second time, so this value differs from the checksum of
        // that same page in pages_data().
        QTest::newRow("one page") << 100 << QByteArray("367c4894bd67eea76ba550254a5e92819349df29");
        // A page size below 1 counts as 1, which makes nine pages of one message each. That is why
        // this row and the negative one expect the same checksum.
        QTest::newRow("0: a page per message") << 0 << QByteArray("9cfea2ebe9726173bd9fcde1dfb40fc095bf01af");
        QTest::newRow("negative: a page per message") << -7 << QByteArray("9cfea2ebe9726173bd9fcde1dfb40fc095bf01af");
    }

    // Every room of the requester, and only his; a room without messages
    // has the SHA-1 of nothing.
    void summaryChecksums()
    {
        QFETCH(qint32, pageSize);
        QFETCH(QByteArray, sharedRoomChecksum);

        QVERIFY(logIn());
        const auto answer =
            ask<TextMessageSummaryChecksumsResponse>(readingRequest<TextMessageSummaryChecksumsRequest>(pageSize));
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), ReadingRequestId);
        // Room 3 must be absent, since the reading user is no member of it, while room 2 must have
        // an entry although it holds no messages.
        QCOMPARE(answer->roomIdToChecksumMap().keys(), (QList<qint64>{SharedRoom, EmptyRoom}));
        QCOMPARE(answer->roomIdToChecksumMap().value(SharedRoom).toHex(), sharedRoomChecksum);
        QCOMPARE(answer->roomIdToChecksumMap().value(EmptyRoom).toHex(),
                 QByteArray("da39a3ee5e6b4b0d3255bfef95601890afd80709"));
    }

    // A change of a message's time changes its room's checksum, also when
    // the old one was asked for before.
    void summaryChecksumFollowsEdits()
    {
        QVERIFY(logIn());
        // The same request is sent twice, so a difference between the answers can come only from
        // the edit in between.
        const auto request = readingRequest<TextMessageSummaryChecksumsRequest>(qint32(4));
        // The content doesn't matter here; the request has to be answered once before the edit, so
        // that a checksum kept from this first time would show up as a stale one below.
        QVERIFY(ask<TextMessageSummaryChecksumsResponse>(request));
        const TextMessage stored = messages()->findTextMessageByTextMessageId(105);
        // Everything but the text and the modification time is taken over from the stored message.
        // The parent is 0 because 105 is a top-level message. Its time moves from 1700000000105 to
        // 1700000009999.
        messages()->updateTextMessage(TextMessage(105, stored.userId(), stored.roomId(), 0, stored.textMessageType(),
                                                  stored.textMarkupType(), QStringLiteral("edited"),
                                                  stored.properties(), stored.createdUtcMillis(), 1700000009999));
        // The edit was made after login, so an event about it may arrive first; ask() reads on to
        // the checksum answer.
        const auto answer = ask<TextMessageSummaryChecksumsResponse>(request);
        QVERIFY(answer);
        // As above, with 105 last modified at 1700000009999.
        QCOMPARE(answer->roomIdToChecksumMap().value(SharedRoom).toHex(),
                 QByteArray("84f600748bd1a6ab67c59b285d6efbfd276cb9a3"));
    }

    // Each expected page is written as first id, last id and checksum. The page size counts
    // messages and not the width of the id range: 105-111 holds the four messages 105, 109, 110
    // and 111, and the last page takes the one that is left.
    void pages_data()
    {
        QTest::addColumn<qint64>("roomId");
        QTest::addColumn<qint32>("pageSize");
        QTest::addColumn<QStringList>("pages");

        // Known answers as for the summary checksums, page by page.
        QTest::newRow("4 per page") << SharedRoom << 4
                                    << QStringList{"101-104:870281ec0c071bb2771ade289a0c62254ea236e6",
                                                   "105-111:4f9cc133f7abbfbfcf49d738d3c88df0916228e5",
                                                   "112-112:510bfc995f250baa0ec011f40d22441587012468"};
        QTest::newRow("one page") << SharedRoom << 100
                                  << QStringList{"101-112:9b24b84d323c3696ba7e6a49b56b1cc083de79b6"};
        // No messages give no pages at all, rather than one empty page.
        QTest::newRow("a room without messages") << EmptyRoom << 4 << QStringList();
    }

    // Built off the main thread, answered once the pool is done.
    void pages()
    {
        QFETCH(qint64, roomId);
        QFETCH(qint32, pageSize);
        QFETCH(QStringList, pages);

        QVERIFY(logIn());
        const auto answer = ask<TextMessagePagesResponse>(readingRequest<TextMessagePagesRequest>(roomId, pageSize));
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), ReadingRequestId);
        QCOMPARE(answer->roomId(), roomId);
        // Turning the pages into strings lets one comparison cover their number, order, bounds and
        // checksums.
        QStringList received;
        for (const EntityPage &page : answer->textMessagePages().pages())
            received.append(QStringLiteral("%1-%2:%3")
                                .arg(page.firstEntityId())
                                .arg(page.lastEntityId())
                                .arg(QString::fromLatin1(page.checksum().toHex())));
        QCOMPARE(received, pages);
    }

    void idToLastModified_data()
    {
        QTest::addColumn<qint64>("roomId");
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("last");
        QTest::addColumn<QList<qint64>>("ids");

        // Both ends of the range belong to it, so equal ends select one message.
        QTest::newRow("one id") << SharedRoom << qint64(105) << qint64(105) << QList<qint64>{105};
        // There is no message 106, so the result stops at 105. The replies 103 and 104 are in it,
        // as this request does not tell them from top-level messages.
        QTest::newRow("a range with replies") << SharedRoom << qint64(102) << qint64(106)
                                              << QList<qint64>{102, 103, 104, 105};
        // Reversed ends select nothing and are not swapped: the answer has to repeat 112 and 101
        // in the order they were sent.
        QTest::newRow("ends reversed") << SharedRoom << qint64(112) << qint64(101) << QList<qint64>();
        QTest::newRow("a room without messages") << EmptyRoom << qint64(0) << qint64(1000) << QList<qint64>();
    }

    // The range comes back as it was asked, with the times inside it.
    void idToLastModified()
    {
        QFETCH(qint64, roomId);
        QFETCH(qint64, first);
        QFETCH(qint64, last);
        QFETCH(QList<qint64>, ids);

        QVERIFY(logIn());
        const auto answer = ask<TextMessageIdToLastModifiedResponse>(
            readingRequest<TextMessageIdToLastModifiedRequest>(roomId, first, last));
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), ReadingRequestId);
        QCOMPARE(answer->roomId(), roomId);
        QCOMPARE(answer->requestedTextMessageIdRange().firstEntityId(), first);
        QCOMPARE(answer->requestedTextMessageIdRange().lastEntityId(), last);
        QCOMPARE(answer->textMessageIdToLastModifiedMap().entityIds().list(), ids);
        // The ids were compared just above, so each lookup here finds an entry; 102 must give
        // 1700000000102.
        for (qint64 id : ids)
            QCOMPARE(answer->textMessageIdToLastModifiedMap().value(id), ReadingTimeBase + id);
    }

    void textMessagesByIds_data()
    {
        QTest::addColumn<QList<qint64>>("requested");
        QTest::addColumn<QList<qint64>>("ids");

        // Asked for as 112, 103, 999 and answered as 103, 112: the result is in ascending order,
        // and an id without a message is left out without failing the rest.
        QTest::newRow("own room, an unknown id") << QList<qint64>{112, 103, 999} << QList<qint64>{103, 112};
        // Message 301 exists, but in a room the reading user is not in. The answer still arrives,
        // just without the message, the same as for an unknown id.
        QTest::newRow("a room of others") << QList<qint64>{301} << QList<qint64>();
        QTest::newRow("none") << QList<qint64>() << QList<qint64>();
    }

    void textMessagesByIds()
    {
        QFETCH(QList<qint64>, requested);
        QFETCH(QList<qint64>, ids);

        QVERIFY(logIn());
        const auto answer = ask<TextMessagesResponse>(readingRequest<TextMessagesRequest>(packedReadingIds(requested)));
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), ReadingRequestId);
        QCOMPARE(readingIds(answer->textMessages()), ids);
    }

    void latest_data()
    {
        QTest::addColumn<qint64>("greaterThan");
        QTest::addColumn<qint32>("limit");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QList<qint64>>("attachmentOwners");

        // The bound itself is excluded. Above 105 there are 109, 110, 111 and 112; the limit of 2
        // keeps the two highest, still in ascending order. The attachments of 109 stay out
        // together with their message.
        QTest::newRow("the newest two") << qint64(105) << 2 << QList<qint64>{111, 112} << QList<qint64>();
        // Five messages lie above 104, and the limit of 4 drops the lowest, 105. The reply 111
        // uses up one of the four places.
        QTest::newRow("replies count, attachments come") << qint64(104) << 4 << QList<qint64>{109, 110, 111, 112}
                                                         << QList<qint64>{109, 109};
        // The limit exceeds the seven messages above 102, so all of them come, and the owners
        // follow the order in which the attachments were created.
        QTest::newRow("all above") << qint64(102) << 50 << QList<qint64>{103, 104, 105, 109, 110, 111, 112}
                                   << QList<qint64>{109, 103, 109};
        QTest::newRow("none above") << qint64(112) << 50 << QList<qint64>() << QList<qint64>();
        // A limit of 0 or less means no messages, not an unlimited number, and the request is
        // still answered.
        QTest::newRow("limit 0") << qint64(0) << 0 << QList<qint64>() << QList<qint64>();
        QTest::newRow("negative limit") << qint64(0) << -1 << QList<qint64>() << QList<qint64>();
    }

    void latest()
    {
        QFETCH(qint64, greaterThan);
        QFETCH(qint32, limit);
        QFETCH(QList<qint64>, ids);
        QFETCH(QList<qint64>, attachmentOwners);

        QVERIFY(logIn());
        const auto answer = ask<LatestTextMessagesInRoomResponse>(
            readingRequest<LatestTextMessagesInRoomRequest>(SharedRoom, greaterThan, limit));
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), ReadingRequestId);
        QCOMPARE(answer->roomId(), SharedRoom);
        QCOMPARE(readingIds(answer->textMessages()), ids);
        QCOMPARE(readingAttachmentOwners(answer->attachments()), attachmentOwners);
    }

    void messagesInRoom_data()
    {
        QTest::addColumn<qint64>("boundary");
        QTest::addColumn<qint32>("limit");
        QTest::addColumn<bool>("isNext");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QList<qint32>>("commentCounts");
        QTest::addColumn<QList<qint64>>("attachmentOwners");

        // After 105 come 109 and 110; 111 is a reply, so it takes no place on the page but counts
        // as the one comment of 110.
        QTest::newRow("next two") << qint64(105) << 2 << true << QList<qint64>{109, 110} << QList<qint32>{0, 1}
                                  << QList<qint64>{109, 109};
        // Going back from 109 the nearest two are 105 and 102, returned in ascending order. 102
        // has two replies; the attachment of its reply 103 is not sent, because 103 itself is not
        // on the page.
        QTest::newRow("previous two") << qint64(109) << 2 << false << QList<qint64>{102, 105}
                                      << QList<qint32>{2, 0} << QList<qint64>();
        QTest::newRow("previous, all of them") << qint64(109) << 100 << false << QList<qint64>{101, 102, 105}
                                               << QList<qint32>{0, 2, 0} << QList<qint64>();
        // The boundary is excluded, so starting from the highest id leaves an empty page.
        QTest::newRow("next from the last") << qint64(112) << 100 << true << QList<qint64>() << QList<qint32>()
                                            << QList<qint64>();
        QTest::newRow("negative limit") << qint64(0) << -5 << true << QList<qint64>() << QList<qint32>()
                                        << QList<qint64>();
    }

    // Top-level messages only, nearest the boundary, each with the number
    // of its replies.
    void messagesInRoom()
    {
        QFETCH(qint64, boundary);
        QFETCH(qint32, limit);
        QFETCH(bool, isNext);
        QFETCH(QList<qint64>, ids);
        QFETCH(QList<qint32>, commentCounts);
        QFETCH(QList<qint64>, attachmentOwners);

        QVERIFY(logIn());
        const auto answer = ask<TextMessagesInRoomResponse>(
            readingRequest<TextMessagesInRoomRequest>(SharedRoom, boundary, limit, isNext));
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), ReadingRequestId);
        QCOMPARE(answer->roomId(), SharedRoom);
        // A parent of 0 in the answer marks a page of the room itself rather than of one
        // discussion.
        QCOMPARE(answer->parentMessageId(), 0);
        QCOMPARE(readingIds(answer->textMessages()), ids);
        // Messages without replies need an entry of 0 too, so the keys must be exactly the ids on
        // the page.
        QCOMPARE(answer->commentCountByMessageId().keys(), ids);
        QCOMPARE(answer->commentCountByMessageId().values(), commentCounts);
        QCOMPARE(readingAttachmentOwners(answer->attachments()), attachmentOwners);
    }

    // The web API pages through a discussion with the same handler.
    void messagesOfADiscussion()
    {
        // The arguments ask for the messages of room 1 under parent 102, forward from boundary 0,
        // ten at most. There is no login in this test: the reading user is handed to the handler
        // directly.
        RequestHandler *handler = m_server->processor->createRequestHandler(
            TextMessagesInRoomRequest(5, SharedRoom, 102, 0, 10, TextMessagesInRoomRequest::Direction::Next),
            ReadingUser, QByteArray());
        QVERIFY(handler);
        std::unique_ptr<Response> answer;
        // The slot takes ownership of the response, which is freed when the test returns.
        connect(handler, &RequestHandler::responseCreated, this,
                [&answer](Response *response) { answer.reset(response); });
        // The answer is read right after this call with no event loop in between, so the test
        // relies on the response being created before the call returns.
        handler->startAndDeleteLater();
        // Gives null both when no response came and when it is of another class, so the check
        // below covers the two cases.
        const auto *page = dynamic_cast<TextMessagesInRoomResponse *>(answer.get());
        QVERIFY(page);
        QCOMPARE(page->parentMessageId(), 102);
        QCOMPARE(readingIds(page->textMessages()), (QList<qint64>{103, 104}));
        QCOMPARE(page->commentCountByMessageId(), (QMap<qint64, qint32>{{103, 0}, {104, 0}}));
        QCOMPARE(readingAttachmentOwners(page->attachments()), QList<qint64>{103});
    }

    // The wanted list is flat, in pairs of a room id and the lowest id wanted from that room. That
    // id is included, unlike the bound of the latest messages: asking from 104 returns 104 as
    // well.
    void bundle_data()
    {
        QTest::addColumn<QList<qint64>>("wanted");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QList<qint64>>("attachmentOwners");
        QTest::addColumn<QStringList>("log");

        QTest::newRow("from an id on") << QList<qint64>{SharedRoom, 106} << QList<qint64>{109, 110, 111, 112}
                                       << QList<qint64>{109, 109} << QStringList();
        // A pair for a room the user is not in does not spoil the bundle: the pairs for his own
        // rooms are answered, and room 3 leaves one warning in the log.
        QTest::newRow("a room of others is skipped")
            << QList<qint64>{SharedRoom, 104, EmptyRoom, 0, ForeignRoom, 0} << QList<qint64>{104, 105, 109, 110, 111, 112}
            << QList<qint64>{109, 109}
            << QStringList{QStringLiteral("warning Attempt to retrieve TextMessage-s from not own room: 3")};
        QTest::newRow("nothing wanted") << QList<qint64>() << QList<qint64>() << QList<qint64>() << QStringList();
    }

    void bundle()
    {
        QFETCH(QList<qint64>, wanted);
        QFETCH(QList<qint64>, ids);
        QFETCH(QList<qint64>, attachmentOwners);
        QFETCH(QStringList, log);

        QVERIFY(logIn());
        // Starts after the login, so lines logged by connecting don't count.
        LogCapture capture;
        const auto answer = ask<TextMessageBundleResponse>(readingRequest<TextMessageBundleRequest>(wanted));
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), ReadingRequestId);
        QCOMPARE(readingIds(answer->textMessages()), ids);
        QCOMPARE(readingAttachmentOwners(answer->attachments()), attachmentOwners);
        // Compares the whole log, so rows with an empty list also check that nothing was logged.
        QCOMPARE(capture.lines(), log);
    }

    // No response holds more than 1000 messages, whatever the client asks:
    // the latest keep the newest, a page those nearest its boundary, and a
    // bundle fills its rooms in ascending order.
    void thousandMessagesAtMost()
    {
        constexpr qint64 SmallRoom = 4;
        constexpr qint64 LargeRoom = 5;
        PermissionsFixture &data = m_server->data;
        for (qint64 roomId : {SmallRoom, LargeRoom}) {
            data.addRoom(roomId);
            data.addMember(ReadingUser, roomId);
        }
        // 200 messages here and 1300 in the next room: the first fits under the bound of 1000, the
        // second alone exceeds it.
        for (qint64 id = 10001; id <= 10200; ++id)
            data.addTextMessage(id, WritingUser, SmallRoom);
        for (qint64 id = 20001; id <= 21300; ++id)
            data.addTextMessage(id, WritingUser, LargeRoom);
        QVERIFY(logIn());

        // Asks for 5000 of 1300 messages and gets the highest 1000, which leaves out 20001 to
        // 20300.
        const auto latest = ask<LatestTextMessagesInRoomResponse>(
            readingRequest<LatestTextMessagesInRoomRequest>(LargeRoom, qint64(0), qint32(5000)));
        QVERIFY(latest);
        QCOMPARE(readingIds(latest->textMessages()), readingRange(20301, 21300));

        // The limit is one above the bound, and 1200 messages lie below 21201. The 1000 nearest
        // are kept, so the page ends at 21200 and starts at 20201.
        const auto previous = ask<TextMessagesInRoomResponse>(
            readingRequest<TextMessagesInRoomRequest>(LargeRoom, qint64(21201), qint32(1001), false));
        QVERIFY(previous);
        QCOMPARE(readingIds(previous->textMessages()), readingRange(20201, 21200));

        // The limit is the largest qint32, so adding even 1 to it in that type would overflow. The
        // page starts just after the boundary, at 20101.
        const auto next = ask<TextMessagesInRoomResponse>(
            readingRequest<TextMessagesInRoomRequest>(LargeRoom, qint64(20100), qint32(0x7fffffff), true));
        QVERIFY(next);
        QCOMPARE(readingIds(next->textMessages()), readingRange(20101, 21100));

        // The large room is named first, but the rooms are filled by ascending id: room 4 gives
        // its 200 messages, which leaves 800 places for room 5, that is 20001 to 20800.
        const auto bundle = ask<TextMessageBundleResponse>(
            readingRequest<TextMessageBundleRequest>(QList<qint64>{LargeRoom, 0, SmallRoom, 0}));
        QVERIFY(bundle);
        QCOMPARE(readingIds(bundle->textMessages()), readingRange(10001, 10200) + readingRange(20001, 20800));
    }

    void framesOfLargeMessages_data()
    {
        QTest::addColumn<int>("request");
        // Index of the first of the ten messages expected to survive. Seven are kept, so 3 means
        // the last seven and 0 the first seven.
        QTest::addColumn<int>("firstKept");

        // Ten messages of 1 MiB; seven fit into the 7549747 bytes of a
        // frame's room, eight do not.
        QTest::newRow("latest keep the newest") << int(ReadLatest) << 3;
        QTest::newRow("next keeps the nearest") << int(ReadNext) << 0;
        QTest::newRow("previous keeps the nearest") << int(ReadPrevious) << 3;
        QTest::newRow("bundle keeps its order") << int(ReadBundle) << 0;
        QTest::newRow("by id keeps the lowest") << int(ReadById) << 0;
    }

    // A response of messages and attachments fits into a peer's frame: it
    // ends where its limit would have ended it.
    void framesOfLargeMessages()
    {
        QFETCH(int, request);
        QFETCH(int, firstKept);

        constexpr qint64 LargeMessagesRoom = 6;
        m_server->data.addRoom(LargeMessagesRoom);
        m_server->data.addMember(ReadingUser, LargeMessagesRoom);
        const QString text(1048576, QLatin1Char('m'));
        QList<qint64> ids;
        for (int i = 0; i < 10; ++i) {
            // The engine assigns these ids, so the expectations below refer to positions in the
            // list and not to literal ids.
            ids.append(messages()->createTextMessage(WritingUser, LargeMessagesRoom, 0, TextMessageType::Regular,
                                                     TextMarkupType::TextPlain, text, TextMessageProperties()));
            QVERIFY(ids.last() > 0);
        }
        // The first and the last message get one attachment each. Seven consecutive messages out
        // of ten can't hold both, so the answer shows whether attachments of dropped messages are
        // dropped too.
        for (qint64 id : {ids.first(), ids.last()})
            QVERIFY(!m_server->data.engine->attachmentEngine()->createAttachment(id, QStringLiteral("a"), 1).isNull());
        QVERIFY(logIn());

        std::shared_ptr<NetworkMessage> answer;
        TextMessageSet textMessages;
        AttachmentSet attachments;
        switch (request) {
        case ReadLatest: {
            // The limit equals the number of stored messages, so only the size of the answer can
            // shorten it. The same holds for the pages below.
            const auto latest = ask<LatestTextMessagesInRoomResponse>(
                readingRequest<LatestTextMessagesInRoomRequest>(LargeMessagesRoom, qint64(0), qint32(10)));
            QVERIFY(latest);
            answer = latest;
            textMessages = latest->textMessages();
            attachments = latest->attachments();
            break;
        }
        case ReadNext:
        case ReadPrevious: {
            const bool isNext = request == ReadNext;
            // The boundary is excluded: 0 lies before all ten messages, and the last id plus 1
            // lies after them.
            const auto page = ask<TextMessagesInRoomResponse>(readingRequest<TextMessagesInRoomRequest>(
                LargeMessagesRoom, isNext ? qint64(0) : ids.last() + 1, qint32(10), isNext));
            QVERIFY(page);
            answer = page;
            textMessages = page->textMessages();
            attachments = page->attachments();
            break;
        }
        case ReadBundle: {
            const auto bundle = ask<TextMessageBundleResponse>(
                readingRequest<TextMessageBundleRequest>(QList<qint64>{LargeMessagesRoom, 0}));
            QVERIFY(bundle);
            answer = bundle;
            textMessages = bundle->textMessages();
            attachments = bundle->attachments();
            break;
        }
        // Stands for ReadById, whose answer has no attachments to copy.
        default: {
            const auto byId = ask<TextMessagesResponse>(readingRequest<TextMessagesRequest>(packedReadingIds(ids)));
            QVERIFY(byId);
            answer = byId;
            textMessages = byId->textMessages();
            break;
        }
        }
        // With 3 this takes positions 3 to 9, with 0 positions 0 to 6.
        QCOMPARE(readingIds(textMessages), ids.mid(firstKept, 7));
        // When the kept part starts later than position 0 it reaches the last message, and
        // otherwise it starts with the first; just that one's attachment may be there.
        if (request != ReadById)
            QCOMPARE(readingAttachmentOwners(attachments), QList<qint64>{firstKept ? ids.last() : ids.first()});
        // The ids alone would not show that the answer fits, so its serialized form is measured:
        // it must stay below 8 MiB.
        QVERIFY(answer->toByteArray(false).size() < 8388608);
    }

    void oversizedStoredMessageKeepsPaging_data()
    {
        QTest::addColumn<int>("request");
        QTest::addColumn<bool>("isTextOversized");

        // Each kind that returns attachments is tried with both causes of excess, a huge text and
        // huge attachment names.
        for (const bool isTextOversized : {true, false}) {
            const char *what = isTextOversized ? "text" : "attachments";
            QTest::addRow("latest, %s", what) << int(ReadLatest) << isTextOversized;
            QTest::addRow("next, %s", what) << int(ReadNext) << isTextOversized;
            QTest::addRow("previous, %s", what) << int(ReadPrevious) << isTextOversized;
            QTest::addRow("bundle, %s", what) << int(ReadBundle) << isTextOversized;
        }
        // Its answer carries no attachments.
        QTest::addRow("by id, text") << int(ReadById) << true;
    }

    // A message stored before texts and attachments were bounded, too
    // large for any frame, goes out with its text cut, then its
    // attachments: the pages, and the messages asked for by id, go on past
    // it.
    void oversizedStoredMessageKeepsPaging()
    {
        QFETCH(int, request);
        QFETCH(bool, isTextOversized);

        constexpr qint64 OversizedRoom = 7;
        // Eight names of 1000000 characters make 8000000 bytes, more than the 7549747 a frame has
        // room for, while a few of them fit. They are inserted through the DAO, not through the
        // engine.
        constexpr int OversizedAttachments = 8;
        m_server->data.addRoom(OversizedRoom);
        m_server->data.addMember(ReadingUser, OversizedRoom);
        QString middleText = isTextOversized ? QString(8000000, QLatin1Char('o')) : QStringLiteral("files");
        // A surrogate pair across the cut goes whole: its first half alone
        // is no character, and went out as a "?".
        if (isTextOversized)
            middleText.replace(TextMessageFrameBudget::MaxTextLength - 1, 2, QString::fromUcs4(U"\U0001F600", 1));
        QList<qint64> ids;
        // The oversized message stands between two small ones, so an answer that stopped at it
        // would lack the last, and one that skipped it would lack the middle.
        for (const QString &text : {QStringLiteral("before"), middleText, QStringLiteral("after")}) {
            ids.append(messages()->createTextMessage(WritingUser, OversizedRoom, 0, TextMessageType::Regular,
                                                     TextMarkupType::TextPlain, text, TextMessageProperties()));
            QVERIFY(ids.last() > 0);
        }
        // Names of a megabyte each, as no road takes any longer.
        for (int i = 0; !isTextOversized && i < OversizedAttachments; ++i)
            m_server->data.storage->attachmentDao()->insertAttachment(
                Attachment(900 + i, ids.at(1), OversizedRoom, AttachmentState::Initial,
                           QString(1000000, QLatin1Char('a' + i)), 10, QByteArray(), AttachmentProperties(), 1000, 1000));
        QVERIFY(logIn());

        TextMessageSet textMessages;
        AttachmentSet attachments;
        switch (request) {
        case ReadLatest: {
            const auto latest = ask<LatestTextMessagesInRoomResponse>(
                readingRequest<LatestTextMessagesInRoomRequest>(OversizedRoom, qint64(0), qint32(10)));
            QVERIFY(latest);
            textMessages = latest->textMessages();
            attachments = latest->attachments();
            break;
        }
        case ReadNext:
        case ReadPrevious: {
            const bool isNext = request == ReadNext;
            const auto page = ask<TextMessagesInRoomResponse>(readingRequest<TextMessagesInRoomRequest>(
                OversizedRoom, isNext ? qint64(0) : ids.last() + 1, qint32(10), isNext));
            QVERIFY(page);
            textMessages = page->textMessages();
            attachments = page->attachments();
            break;
        }
        case ReadById: {
            const auto byId = ask<TextMessagesResponse>(readingRequest<TextMessagesRequest>(packedReadingIds(ids)));
            QVERIFY(byId);
            textMessages = byId->textMessages();
            break;
        }
        // Stands for ReadBundle here, as the other kinds have their own cases.
        default: {
            const auto bundle = ask<TextMessageBundleResponse>(
                readingRequest<TextMessageBundleRequest>(QList<qint64>{OversizedRoom, 0}));
            QVERIFY(bundle);
            textMessages = bundle->textMessages();
            attachments = bundle->attachments();
            break;
        }
        }
        // All three messages must come, the oversized one included.
        QCOMPARE(readingIds(textMessages), ids);
        // Each text is reduced to its first six characters and its length, so a mismatch doesn't
        // print megabytes.
        QStringList texts;
        for (const TextMessage &textMessage : textMessages.textMessages())
            texts.append(textMessage.text().left(6) + QString::number(textMessage.text().size()));
        // The surrogate pair lies on units MaxTextLength - 1 and MaxTextLength, counted from 0. A
        // cut after MaxTextLength units would keep its first half, so the whole pair goes and the
        // text ends one unit shorter.
        QCOMPARE(texts, (QStringList{QStringLiteral("before6"),
                                     isTextOversized
                                         ? QStringLiteral("oooooo%1").arg(TextMessageFrameBudget::MaxTextLength - 1)
                                         : QStringLiteral("files5"),
                                     QStringLiteral("after5")}));
        if (!isTextOversized) {
            // Some attachments must be sent and some left out: none would mean they were all
            // dropped, and all eight can't fit. The exact number is left open and is printed if
            // the check fails.
            const qsizetype sent = attachments.size();
            QVERIFY2(sent > 0 && sent < OversizedAttachments, qPrintable(QString::number(sent)));
        }
    }
};

// Runs the tests with a QCoreApplication, which gives the connection an event loop without needing
// a display. The moc output is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(TextMessageReadingRequestsTest)
#include "TextMessageReadingRequestsTest.moc"
