/*
 * Tests, over real connections, how requests that create, edit, mark, react to and delete text
 * messages change what the engine stores, and what they answer. Before each table row a new server
 * gets two users, two rooms and three messages with fixed values; a test then sends one request or
 * a few as the author or the member, waits for the answer, and reads the message back through the
 * engine. Times the server sets are checked against clock readings taken before the request and
 * after its answer. Some cases call the handler directly, since a connection would stop those
 * requests earlier. The expected values in the tables lean on the seeded properties, so the two
 * must be changed together.
 */
#include "ProcessorTestRequests.h"

#include "ArgMap.h"
#include "AttachmentDao.h"
#include "AttachmentEngine.h"
#include "EngineError.h"
#include "LogCapture.h"
#include "RequestHandler.h"
#include "text_message/SetTextMessagesReadTimestampsRequestHandler.h"

#include "client_server_protocol/CreateTextMessageRequest.h"
#include "client_server_protocol/CreateTextMessageResponse.h"
#include "client_server_protocol/DeleteTextMessageRequest.h"
#include "client_server_protocol/RenameAttachmentRequest.h"
#include "client_server_protocol/SetAttachmentFileChecksumRequest.h"
#include "client_server_protocol/SetIssueAssigneesRequest.h"
#include "client_server_protocol/SetIssueStatusRequest.h"
#include "client_server_protocol/SetIssueTypeRequest.h"
#include "client_server_protocol/SetMeetingDateTimeDurationRequest.h"
#include "client_server_protocol/SetTextMessagePriorityRequest.h"
#include "client_server_protocol/SetTextMessageTypeRequest.h"
#include "client_server_protocol/SetTextMessageUserReactionRequest.h"
#include "client_server_protocol/SetTextMessagesReadTimestampsRequest.h"
#include "client_server_protocol/TcpPingRequest.h"
#include "client_server_protocol/TcpPingResponse.h"
#include "client_server_protocol/TextMessageFrameBudget.h"
#include "client_server_protocol/TextMessageUpdatedEvent.h"
#include "client_server_protocol/UpdateTextMessageRequest.h"
#include "client_server_protocol/UpdateTextMessageResponse.h"

#include <QDateTime>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace client_server_protocol;

namespace text_message_writing_test {

// A request of a table row, of any class.
struct WritingRequestPointer : std::shared_ptr<NetworkMessage>
{
    using shared_ptr::shared_ptr;
};

// The ids also appear in the login names: init() logs these two in as "user10" and "user11", and
// reactionsText() prints them, as in "11:+".
constexpr qint64 Author = 10;
constexpr qint64 Member = 11;
constexpr qint64 SharedRoom = 1;
constexpr qint64 ForeignRoom = 2;
// Stored is a top-level issue and StoredReply its reply, both in the shared room. The expected
// values of most tables start from the state of Stored.
constexpr qint64 Stored = 50;
constexpr qint64 StoredReply = 51;
constexpr qint64 ForeignMessage = 60;
// No test inserts this id, so a lookup for it must give a null message.
constexpr qint64 Missing = 99;
// Inserted only by fullMessage(), which needs a message whose size it controls to the byte.
constexpr qint64 FullMessage = 70;
constexpr qint64 FullMessageAttachment = 300;
// The lower bound for read marks, in milliseconds since the epoch: an older time sent by a client
// is stored as this one. The seeded marks, 2000 and 2100, lie below it because they are written
// straight to storage.
constexpr qint64 Earliest = 1658610000000;
// In a table: the time the request was handled.
constexpr qint64 Now = -1;

// A request of a table row as a client sends it, with the request id 7.
template<typename Request, typename... Values>
WritingRequestPointer sent(const Values &...values)
{
    // The tests compare the id in the answer with 7, so a change here has to be made in those
    // checks too.
    return processor_test_requests::clientRequestOf<Request>(7, values...);
}

WritingRequestPointer typeOf(qint64 textMessageId, TextMessageType type)
{
    return sent<SetTextMessageTypeRequest>(textMessageId, qint16(type.value()));
}

// Start and length travel as one serialized DateTimeDuration, both in milliseconds, so
// meetingOf(Stored, 7000, 1000) asks for a meeting of one second that starts at 7000.
WritingRequestPointer meetingOf(qint64 textMessageId, qint64 start, qint64 length)
{
    return sent<SetMeetingDateTimeDurationRequest>(textMessageId, DateTimeDuration(start, length).toByteArray());
}

// "user:text" per reaction, in the stored order.
QStringList reactionsText(const TextMessageUserReactions &reactions)
{
    QStringList text;
    // Groups are walked first and the users inside each group second, so the text shows the
    // grouping order and not an order by user. With "+" from 11 stored before "ok" from 10, the
    // result is "11:+", "10:ok".
    for (const auto &group : reactions.groups()) {
        for (const TextMessageUserReaction &reaction : group)
            text.append(QStringLiteral("%1:%2").arg(reaction.userId()).arg(reaction.reaction()));
    }
    return text;
}

// Seeds the reaction on Stored and also serves as the expected value in update_data(), where an
// edit has to leave it alone. As text it is "11:+".
TextMessageUserReactions memberLikesIt()
{
    TextMessageUserReactions reactions;
    reactions.setUserReaction(Member, QStringLiteral("+"), 1500);
    return reactions;
}

// The two marks differ so that a swap of users would show. readMarks_data() repeats the member's
// 2100 and readMarks() the author's 2000; change them together.
TextMessageReadTimestamps bothHaveRead()
{
    TextMessageReadTimestamps marks;
    marks.insert(Author, 2000);
    marks.insert(Member, 2100);
    return marks;
}

// An issue with every property set, read by both users, liked by the member.
TextMessageProperties storedProperties()
{
    // Each value differs from the default that update_data() expects for a missing key, for
    // example High against Normal and 40 against -1. A property that is lost or reset on the way
    // therefore shows up. The edit time 1500 and the replied-to id 40 are compared as plain
    // numbers in changeOneProperty().
    return TextMessageProperties(TextMessagePriority::High, 1500, bothHaveRead(), IssueType::Epic,
                                 IssueStatus::ToDo, {Member}, DateTimeDuration(5000, 60000), 40, memberLikesIt());
}

} // namespace text_message_writing_test

// Lets QTest keep the pointer in a table column. The macro specializes a Qt template and has to
// stand at global scope, which is why the namespace is closed before it and opened again after it.
Q_DECLARE_METATYPE(text_message_writing_test::WritingRequestPointer)

namespace text_message_writing_test {

using processor_test_requests::answerTo;
using processor_test_requests::handlerAnswer;

// The requests that change text messages, over real connections on the
// real engine: the author and a member share one room; the author also
// belongs to a room of his own that the member does not see.
class TextMessageWritingRequestsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProcessorTestServer> m_server;
    // Declared after the server, so that the clients are destroyed before it, the same order that
    // cleanup() follows.
    ProcessorTestClient m_author;
    ProcessorTestClient m_member;

    // Asks the engine anew on each call, so a test sees the state after the request and not a copy
    // from before. An unknown id gives a null message, which the deletion tests rely on.
    TextMessage stored(qint64 textMessageId) const
    {
        return m_server->data.engine->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
    }

    // Writes through the DAO and not through a request, so the values go in as given: the author
    // is always Author, the text "stored", and both times are 1000. Tests recognize an untouched
    // message by that text and those times.
    void insert(qint64 textMessageId, qint64 roomId, qint64 parentTextMessageId, TextMessageType type,
                const TextMessageProperties &properties)
    {
        m_server->data.storage->textMessageDao()->insertTextMessage(
            TextMessage(textMessageId, Author, roomId, parentTextMessageId, type, TextMarkupType::TextPlain,
                        QStringLiteral("stored"), properties, 1000, 1000));
    }

    // Any id other than Author gives the member's client, so pass one of the two known users.
    ProcessorTestClient &clientOf(qint64 userId) { return userId == Author ? m_author : m_member; }

    // The author's request as the web API runs it, with no permission check
    // before the handler.
    std::unique_ptr<Response> handledDirectly(const NetworkMessage &message)
    {
        return handlerAnswer(*m_server, message, Author, QByteArray());
    }

private slots:
    // QTest runs this before each row of each table and cleanup() after it, so no row sees what
    // another has written. If a check in here fails, the test function is not run.
    void init()
    {
        m_server = std::make_unique<ProcessorTestServer>();
        PermissionsFixture &data = m_server->data;
        m_server->addUserWithPassword(Author);
        m_server->addUserWithPassword(Member);
        // The member is in this room only. The author is in both, so a refusal for ForeignMessage
        // can come only from the member's missing membership.
        data.addRoom(SharedRoom);
        data.addMember(Author, SharedRoom);
        data.addMember(Member, SharedRoom);
        data.addRoom(ForeignRoom);
        data.addMember(Author, ForeignRoom);
        insert(Stored, SharedRoom, 0, TextMessageType::Issue, storedProperties());
        // Its parent is Stored, which makes it the case for a reply to a reply in create_data()
        // and for the replies that go with a deleted message in deleteOwnMessage().
        insert(StoredReply, SharedRoom, Stored, TextMessageType::Regular, TextMessageProperties());
        insert(ForeignMessage, ForeignRoom, 0, TextMessageType::Regular, TextMessageProperties());
        m_author = m_server->connectClient();
        m_member = m_server->connectClient();
        // Both connections must exist before login() uses them; a failed check returns from here
        // at once.
        QVERIFY(m_author && m_member);
        QVERIFY(m_server->login(m_author, QStringLiteral("user10")));
        QVERIFY(m_server->login(m_member, QStringLiteral("user11")));
    }
    void cleanup()
    {
        // The connections are dropped while their server still exists, and the server goes last.
        m_author = {};
        m_member = {};
        m_server.reset();
    }

    void create_data()
    {
        QTest::addColumn<qint64>("parentTextMessageId");
        QTest::addColumn<QByteArray>("properties");
        QTest::addColumn<bool>("isCreated");

        // What a client claims of times, readers and reactions is not
        // taken: nobody has read or reacted to a new message but its author.
        TextMessageReadTimestamps claimed;
        // create() sends as the member, so this is a claim about the requester's own mark. It must
        // come out as the creation time and not as 5.
        claimed.insert(Member, 5);
        TextMessageUserReactions claimedReactions;
        claimedReactions.setUserReaction(Author, QStringLiteral("+"), 5);
        // The priority Low differs from the default, so the last check in create() shows that this
        // property is taken from the client while the times, readers and reactions beside it are
        // not.
        const QByteArray claiming = TextMessageProperties(TextMessagePriority::Low, 5, claimed, IssueType::Bug,
                                                          IssueStatus::Done, {Member}, DateTimeDuration(), -1,
                                                          claimedReactions)
                                        .toByteArray();
        QTest::newRow("top-level") << qint64(0) << QByteArray() << true;
        QTest::newRow("claiming times, readers and reactions") << qint64(0) << claiming << true;
        QTest::newRow("reply") << Stored << QByteArray() << true;
        // Threads are one level deep: StoredReply already has a parent, so it cannot be a parent
        // itself.
        QTest::newRow("reply to a reply") << StoredReply << QByteArray() << false;
        QTest::newRow("reply to a missing message") << Missing << QByteArray() << false;
    }

    // The requester is the author and its first reader, at the creation
    // time; a message the engine refuses is no success.
    void create()
    {
        QFETCH(qint64, parentTextMessageId);
        QFETCH(QByteArray, properties);
        QFETCH(bool, isCreated);

        // Counted before the request, so that a refused message that was stored all the same would
        // show as one too many.
        const qint64 countBefore = m_server->data.engine->textMessageEngine()->textMessageCount();
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const CreateTextMessageRequest request(7, SharedRoom, parentTextMessageId, TextMessageType::Regular,
                                               TextMarkupType::TextMarkdown, QStringLiteral("hello"), properties);
        // Sent by the member and not by the author of the seeded messages, so the check of
        // userId() below proves that the author is taken from the session.
        const auto answer = answerTo<CreateTextMessageResponse>(clientOf(Member), request);
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), 7);
        QCOMPARE(m_server->data.engine->textMessageEngine()->textMessageCount(), countBefore + (isCreated ? 1 : 0));
        if (!isCreated) {
            // With no message created, the id is -1 and the error is a general one that does not
            // tell a missing parent from a parent that is itself a reply.
            QCOMPARE(answer->createdTextMessageId(), qint64(-1));
            QCOMPARE(answer->error().toString(),
                     ResponseError(ResponseErrorCode::CommonError, QStringLiteral("TextMessage was not created"))
                         .toString());
            return;
        }
        // ResponseError() is the value for success, so an equal text means that no error came
        // back.
        QCOMPARE(answer->error().toString(), ResponseError().toString());
        const TextMessage created = stored(answer->createdTextMessageId());
        QVERIFY(!created.isNull());
        QCOMPARE(created.userId(), Member);
        QCOMPARE(created.roomId(), SharedRoom);
        QCOMPARE(created.parentTextMessageId(), parentTextMessageId);
        QCOMPARE(created.textMarkupType(), TextMarkupType::TextMarkdown);
        QCOMPARE(created.text(), QStringLiteral("hello"));
        QVERIFY(created.createdUtcMillis() >= before);
        // Creation, last modification, last edit and the author's read mark must hold the very
        // same instant. Four separate clock readings could differ by a millisecond and would fail
        // here.
        QCOMPARE(created.lastModifiedUtcMillis(), created.createdUtcMillis());
        QCOMPARE(created.properties().lastEditedUtcMillis(), created.createdUtcMillis());
        TextMessageReadTimestamps authorOnly;
        authorOnly.insert(Member, created.createdUtcMillis());
        QCOMPARE(created.properties().textMessageReadTimestamps(), authorOnly);
        // No reaction may be left, not even the author's "+" that the claiming row sends.
        QCOMPARE(reactionsText(created.properties().textMessageUserReactions()), QStringList());
        // Parses the sent bytes again for the expected value. For the rows that send no bytes this
        // compares with the default priority.
        QCOMPARE(created.properties().priority(), TextMessageProperties::fromByteArray(properties).priority());
    }

    void textBound_data()
    {
        QTest::addColumn<bool>("isEdit");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("isStored");

        // The bound itself is allowed and the first length above it is not, for a new message and
        // for an edit alike.
        const int longest = TextMessageFrameBudget::MaxTextLength;
        QTest::newRow("post of the longest text") << false << longest << true;
        QTest::newRow("post one character longer") << false << longest + 1 << false;
        QTest::newRow("edit to the longest text") << true << longest << true;
        QTest::newRow("edit one character longer") << true << longest + 1 << false;
    }

    // Every road in stores no text longer than the bound: the request is
    // answered with its error and nothing changes.
    void textBound()
    {
        QFETCH(bool, isEdit);
        QFETCH(int, length);
        QFETCH(bool, isStored);

        // Three bytes each in UTF-8, the most a character of one code unit takes.
        const QString text(length, QChar(0x20AC));
        // The text is one repeated character that is a single QChar, so the length in characters
        // equals `length`, while its UTF-8 form takes three times as many bytes. A bound that
        // counted bytes would refuse the longest allowed text.
        const qint64 countBefore = m_server->data.engine->textMessageEngine()->textMessageCount();
        ResponseError error;
        // An edit is checked on Stored. A post replaces this with the id from its answer, which is
        // then read back only if the post was to be stored.
        qint64 textMessageId = Stored;
        if (isEdit) {
            const auto answer = answerTo<UpdateTextMessageResponse>(
                clientOf(Author), UpdateTextMessageRequest(7, Stored, TextMessageType::Regular,
                                                           TextMarkupType::TextPlain, text, QByteArray()));
            QVERIFY(answer);
            error = answer->error();
        } else {
            const auto answer = answerTo<CreateTextMessageResponse>(
                clientOf(Member), CreateTextMessageRequest(7, SharedRoom, 0, TextMessageType::Regular,
                                                           TextMarkupType::TextPlain, text, QByteArray()));
            QVERIFY(answer);
            error = answer->error();
            textMessageId = answer->createdTextMessageId();
        }
        // Only an accepted post adds a message. An edit leaves the count as it was, whether
        // accepted or not.
        QCOMPARE(m_server->data.engine->textMessageEngine()->textMessageCount(),
                 countBefore + (isStored && !isEdit ? 1 : 0));
        if (isStored) {
            QCOMPARE(error.toString(), ResponseError().toString());
            QCOMPARE(stored(textMessageId).text(), text);
        } else {
            // The message names both the length sent and the bound, so for a text one character
            // too long the two numbers differ by one.
            QCOMPARE(error.errorText(), QStringLiteral("The text of %1 characters is longer than the %2 allowed")
                                            .arg(length)
                                            .arg(TextMessageFrameBudget::MaxTextLength));
            // Holds for both kinds of refusal: a refused edit leaves the old text, and a refused
            // post must not touch the existing message either.
            QCOMPARE(stored(Stored).text(), QStringLiteral("stored"));
        }
    }

    void fullMessage_data()
    {
        QTest::addColumn<WritingRequestPointer>("request");
        QTest::addColumn<qint64>("requester");
        // How many bytes the stored message is past one response.
        QTest::addColumn<int>("overBy");
        QTest::addColumn<bool>("isRefused");

        // This text is exactly at the text bound, so the bound lets it pass. It is longer than the
        // text stored, which fullMessage() keeps below the bound, so what refuses it is the size
        // of the whole message.
        QTest::newRow("edit of the text") << WritingRequestPointer(std::make_shared<UpdateTextMessageRequest>(
                                                 7, FullMessage, TextMessageType::Issue, TextMarkupType::TextPlain,
                                                 QString(TextMessageFrameBudget::MaxTextLength, QLatin1Char('e')),
                                                 QByteArray()))
                                          << Author << 0 << true;
        // The stored message has a default DateTimeDuration, no assignees and no reactions, so
        // these requests add data to a message that has no byte left.
        QTest::newRow("meeting time") << meetingOf(FullMessage, 7000, 1000) << Author << 0 << true;
        QTest::newRow("assignees") << sent<SetIssueAssigneesRequest>(FullMessage, QList<qint64>{Member, Author})
                                   << Author << 0 << true;
        QTest::newRow("reaction") << sent<SetTextMessageUserReactionRequest>(FullMessage, QStringLiteral("ok"))
                                  << Member << 0 << true;
        // The stored name is "ab", so this rename grows the response by 998 characters even though
        // the message's own row would stay as it is.
        QTest::newRow("attachment's longer name")
            << sent<RenameAttachmentRequest>(FullMessageAttachment, QString(1000, QLatin1Char('n'))) << Author << 0
            << true;
        QTest::newRow("attachment's checksum")
            << sent<SetAttachmentFileChecksumRequest>(FullMessageAttachment, QByteArray(20, 'c')) << Author << 0
            << true;
        // A change that makes a message no larger still passes on one stored
        // too large, as an older version stored them.
        QTest::newRow("issue status, message too large")
            << sent<SetIssueStatusRequest>(FullMessage, qint8(IssueStatus::Done)) << Author << 1000 << false;
        // "ab" becomes "b", which shrinks the message. It is still about 1000 bytes too large
        // afterwards, so the rule compares the new size with the old one and does not ask only
        // whether the result fits.
        QTest::newRow("attachment's shorter name, message too large")
            << sent<RenameAttachmentRequest>(FullMessageAttachment, QStringLiteral("b")) << Author << 1000 << false;
    }

    // A message whose attachments and text fill one response to the byte
    // takes nothing more by any road that changes it or one of its
    // attachments: each is refused, as a longer text or a new attachment is,
    // and nothing is written. A message larger than a response would go
    // out to every reader with its text cut.
    void fullMessage()
    {
        QFETCH(WritingRequestPointer, request);
        QFETCH(qint64, requester);
        QFETCH(int, overBy);
        QFETCH(bool, isRefused);

        // The message already carries one read mark, the author's. A status change by the author
        // replaces it with one new mark by the same user, so the marks add no entry in the row
        // that has to pass.
        TextMessageReadTimestamps readByAuthor;
        readByAuthor.insert(Author, 1500);
        const TextMessageProperties properties(TextMessagePriority::Normal, 0, readByAuthor, IssueType::Task,
                                               IssueStatus::ToDo, {}, DateTimeDuration(), -1,
                                               TextMessageUserReactions());
        // Only the text length varies. The id and both times stay the same, so one helper makes
        // the inserted row, the candidates for the size check and the final row.
        const auto messageOf = [&properties](qsizetype length) {
            return TextMessage(FullMessage, Author, SharedRoom, 0, TextMessageType::Issue, TextMarkupType::TextPlain,
                               QString(length, QLatin1Char('t')), properties, 1000, 1000);
        };
        // Stored with an empty text first, because the length that fills the response is worked
        // out only after the attachments are known.
        m_server->data.storage->textMessageDao()->insertTextMessage(messageOf(0));
        AttachmentDao *attachmentDao = m_server->data.storage->attachmentDao();
        const auto attachmentOf = [](qint64 attachmentId, const QString &fileName) {
            return Attachment(attachmentId, FullMessage, SharedRoom, AttachmentState::Initial, fileName, 10,
                              QByteArray(), AttachmentProperties(), 1000, 1000);
        };
        AttachmentSet attachments;
        attachments.insertOrUpdate(attachmentOf(FullMessageAttachment, QStringLiteral("ab")));
        // Seven names of a million characters use up most of the response. Without them the space
        // left could exceed MaxTextLength, and the text bound would refuse a request before the
        // size of the message was looked at.
        for (qint64 attachmentId = 1000; attachmentId < 1007; ++attachmentId)
            attachments.insertOrUpdate(attachmentOf(attachmentId, QString(1000000, QLatin1Char('f'))));
        for (const Attachment &attachment : attachments.attachments())
            attachmentDao->insertAttachment(attachment);
        // The longest text that still fits beside them, a byte a letter.
        TextMessageFrameBudget budget;
        // Charges the budget for the message without its text, attachments included. What remains
        // is the number of one-byte letters that fit. With a budget of 100 bytes and 70 taken,
        // `fitting` would be 30.
        QVERIFY(budget.take(messageOf(0), attachments));
        const qsizetype fitting = TextMessageFrameBudget::MaxBytes - budget.takenBytes();
        // Guards the setup: there must be room for some text, and even with `overBy` added the
        // text must stay under the text bound.
        QVERIFY(fitting > 0 && fitting + overBy < TextMessageFrameBudget::MaxTextLength);
        // Together with the next line this proves that the length is exact: it fits, and one
        // letter more does not.
        QVERIFY(TextMessageFrameBudget::fitsAlone(messageOf(fitting), attachments));
        QVERIFY(!TextMessageFrameBudget::fitsAlone(messageOf(fitting + 1), attachments));
        // Goes straight to storage, past the size check of the requests. That is how a message
        // 1000 bytes too large can be in place for the last two rows.
        m_server->data.storage->textMessageDao()->updateTextMessage(messageOf(fitting + overBy));

        // The rows send requests of different classes, so the answer is taken as the common base
        // class.
        const auto answer = answerTo<Response>(clientOf(requester), *request);
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), 7);
        const TextMessage after = stored(FullMessage);
        // Holds for accepted and refused requests alike, since no accepted row changes the text.
        QCOMPARE(after.text().size(), fitting + overBy);
        const Attachment attachment =
            m_server->data.engine->attachmentEngine()->findAttachmentByAttachmentId(FullMessageAttachment);
        if (!isRefused) {
            QCOMPARE(answer->error().toString(), ResponseError().toString());
            // Two rows are accepted, a rename and a status change. The class of the request tells
            // which of the two effects to look for.
            if (std::dynamic_pointer_cast<RenameAttachmentRequest>(request))
                QCOMPARE(attachment.fileName(), QStringLiteral("b"));
            else
                QCOMPARE(after.properties().issueStatus(), IssueStatus::Done);
            return;
        }
        QCOMPARE(answer->error().toString(),
                 ResponseError(ResponseErrorCode::CommonError, QStringLiteral("The message is too large to be sent"))
                     .toString());
        // Beyond the error, nothing may have been written: neither the message's time or
        // properties nor the attachment's name, checksum or state.
        QCOMPARE(after.lastModifiedUtcMillis(), qint64(1000));
        QCOMPARE(after.properties().toByteArray(), properties.toByteArray());
        QCOMPARE(attachment.fileName(), QStringLiteral("ab"));
        QCOMPARE(attachment.fileChecksum(), QByteArray());
        QCOMPARE(attachment.attachmentState(), AttachmentState::Initial);
    }

    void update_data()
    {
        QTest::addColumn<QByteArray>("properties");
        // The properties expected but for the edit time and the readers.
        QTest::addColumn<QByteArray>("expectedBytes");

        // Every key, reactions, readers and edit time included.
        TextMessageUserReactions claimedReactions;
        // The edit claims a reaction by the author, an edit time of 3 and a mark of the member.
        // None of them appears in the expected bytes, where the stored "+" of the member stands
        // instead.
        claimedReactions.setUserReaction(Author, QStringLiteral("x"), 1);
        TextMessageReadTimestamps claimedReaders;
        claimedReaders.insert(Member, 9);
        // User 12 is not one that init() creates, yet is expected among the stored assignees: the
        // ids are kept as sent.
        const TextMessageProperties full(TextMessagePriority::Low, 3, claimedReaders, IssueType::Bug,
                                         IssueStatus::InProgress, {Author, 12}, DateTimeDuration(7000, 1000), 41,
                                         claimedReactions);
        QTest::newRow("every key") << full.toByteArray()
                                   << TextMessageProperties(TextMessagePriority::Low, 0, {}, IssueType::Bug,
                                                            IssueStatus::InProgress, {Author, 12},
                                                            DateTimeDuration(7000, 1000), 41, memberLikesIt())
                                          .toByteArray();
        // A missing key is the default, not the stored value.
        const QByteArray defaults = TextMessageProperties(TextMessagePriority::Normal, 0, {}, IssueType::Task,
                                                          IssueStatus::Backlog, {}, DateTimeDuration(), -1,
                                                          memberLikesIt())
                                        .toByteArray();
        QTest::newRow("no keys") << QByteArray() << defaults;
        ArgMap priorityOnly;
        // Key 1 holds the priority as an 8-bit integer. Writing the map by hand is what leaves the
        // other keys out, whereas TextMessageProperties serializes a complete object.
        priorityOnly.setInt8(1, TextMessagePriority::Blocker);
        QTest::newRow("priority alone") << priorityOnly.toByteArray()
                                        << TextMessageProperties(TextMessagePriority::Blocker, 0, {}, IssueType::Task,
                                                                 IssueStatus::Backlog, {}, DateTimeDuration(), -1,
                                                                 memberLikesIt())
                                               .toByteArray();
    }

    // Fields from the request, reactions kept, the editor the only reader,
    // edited and modified now. `expected` leaves the two times and the
    // readers out.
    void update()
    {
        QFETCH(QByteArray, properties);
        QFETCH(QByteArray, expectedBytes);
        const TextMessageProperties expected = TextMessageProperties::fromByteArray(expectedBytes);

        // The two clock readings enclose the whole exchange, so a time the server set must lie
        // between them, both ends included.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const auto answer = answerTo<UpdateTextMessageResponse>(
            clientOf(Author), UpdateTextMessageRequest(7, Stored, TextMessageType::Regular, TextMarkupType::TextHtml,
                                                       QStringLiteral("edited"), properties));
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(answer);
        QCOMPARE(answer->error().toString(), ResponseError().toString());
        QCOMPARE(answer->updatedTextMessageId(), Stored);

        const TextMessage edited = stored(Stored);
        QCOMPARE(edited.textMessageType(), TextMessageType::Regular);
        QCOMPARE(edited.textMarkupType(), TextMarkupType::TextHtml);
        QCOMPARE(edited.text(), QStringLiteral("edited"));
        // An edit does not move the creation time from its seeded 1000.
        QCOMPARE(edited.createdUtcMillis(), qint64(1000));
        const qint64 modified = edited.lastModifiedUtcMillis();
        QVERIFY(modified >= before && modified <= after);
        // The edit time and the modification time are each checked against the window but not
        // against each other. The read mark below has to equal the modification time exactly.
        const qint64 editedAt = edited.properties().lastEditedUtcMillis();
        QVERIFY(editedAt >= before && editedAt <= after);
        TextMessageReadTimestamps editorOnly;
        editorOnly.insert(Author, modified);
        QCOMPARE(edited.properties().textMessageReadTimestamps(), editorOnly);

        TextMessageProperties rest = edited.properties();
        // The edit time has just been checked and cannot be known in advance, so it is set to 0 on
        // the actual side to match the 0 used on the expected side.
        rest.setLastEditedUtcMillis(0);
        // Rebuilds the expected properties with the reader mark found above, so that a single
        // comparison covers the remaining fields.
        QCOMPARE(rest.toString(), TextMessageProperties(expected.priority(), 0, editorOnly, expected.issueType(),
                                                        expected.issueStatus(), expected.issueAssignees(),
                                                        expected.dateTimeDuration(),
                                                        expected.repliedToTextMessageId(),
                                                        expected.textMessageUserReactions())
                                      .toString());
        QCOMPARE(reactionsText(rest.textMessageUserReactions()), reactionsText(expected.textMessageUserReactions()));
    }

    void changeOneProperty_data()
    {
        QTest::addColumn<WritingRequestPointer>("request");
        QTest::addColumn<qint64>("requester");
        // The stored message's type before the request.
        QTest::addColumn<int>("storedType");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("priority");
        QTest::addColumn<int>("issueType");
        QTest::addColumn<int>("issueStatus");
        QTest::addColumn<QList<qint64>>("assignees");
        QTest::addColumn<qint64>("meetingStart");
        QTest::addColumn<qint64>("meetingLength");
        QTest::addColumn<QStringList>("reactions");
        QTest::addColumn<bool>("areReadersKept");

        // The stored issue: High, Epic, ToDo, the member assigned, a meeting
        // at 5000 for a minute, liked by the member. A type change needs
        // another type than the stored one.
        const int issue = TextMessageType::Issue;
        const int meeting = TextMessageType::Meeting;
        const int high = TextMessagePriority::High;
        const int epic = IssueType::Epic;
        const int toDo = IssueStatus::ToDo;
        // The assignees wherever the request leaves them alone. The first row expects the author
        // instead: turning the stored meeting into an issue replaces the member with the author,
        // who sends that request.
        const QList<qint64> member{Member};
        // The form that reactionsText() gives for the seeded reaction: user 11 with "+".
        const QStringList liked{QStringLiteral("11:+")};

        const qint64 start = 5000;
        const qint64 minute = 60000;
        // Name; the request, its sender and the stored type; the message
        // expected after it.
        QTest::newRow("type: issue")
            << typeOf(Stored, TextMessageType::Issue) << Author << meeting
            << issue << high << epic << toDo << QList<qint64>{Author} << start << minute << liked << false;
        // Becoming a meeting sets a new time: the start is the moment of handling and the length
        // 1800000 ms, which is 30 minutes. The stored 5000 and 60000 are replaced. A change to the
        // regular type, in the next row, keeps them.
        QTest::newRow("type: meeting")
            << typeOf(Stored, TextMessageType::Meeting) << Author << issue
            << meeting << high << epic << toDo << member << Now << qint64(1800000) << liked << false;
        QTest::newRow("type: regular")
            << typeOf(Stored, TextMessageType::Regular) << Author << issue
            << int(TextMessageType::Regular) << high << epic << toDo << member << start << minute << liked << false;
        // Duplicates are dropped and the ids come back in ascending order, so {12, 10, 12} is
        // stored as {10, 12}.
        QTest::newRow("assignees")
            << sent<SetIssueAssigneesRequest>(Stored, QList<qint64>{12, Author, 12}) << Author << issue
            << issue << high << epic << toDo << QList<qint64>{Author, 12} << start << minute << liked << false;
        // An empty list is a valid request and clears the assignees.
        QTest::newRow("no assignees")
            << sent<SetIssueAssigneesRequest>(Stored, QList<qint64>()) << Author << issue
            << issue << high << epic << toDo << QList<qint64>() << start << minute << liked << false;
        QTest::newRow("issue type")
            << sent<SetIssueTypeRequest>(Stored, qint8(IssueType::Bug)) << Author << issue
            << issue << high << int(IssueType::Bug) << toDo << member << start << minute << liked << false;
        QTest::newRow("issue status")
            << sent<SetIssueStatusRequest>(Stored, qint8(IssueStatus::Done)) << Author << issue
            << issue << high << epic << int(IssueStatus::Done) << member << start << minute << liked << false;
        QTest::newRow("priority")
            << sent<SetTextMessagePriorityRequest>(Stored, qint8(TextMessagePriority::Trivial)) << Author << issue
            << issue << int(TextMessagePriority::Trivial) << epic << toDo << member << start << minute << liked
            << false;
        QTest::newRow("meeting time")
            << meetingOf(Stored, 7000, 1000) << Author << issue
            << issue << high << epic << toDo << member << qint64(7000) << qint64(1000) << liked << false;
        // A reaction is no edit: nobody's read mark goes.
        QTest::newRow("reaction")
            << sent<SetTextMessageUserReactionRequest>(Stored, QStringLiteral("ok")) << Author << issue
            << issue << high << epic << toDo << member << start << minute
            << QStringList{QStringLiteral("11:+"), QStringLiteral("10:ok")} << true;
        // A user has one reaction per message: the member's "ok" takes the place of the "+"
        // instead of standing beside it.
        QTest::newRow("reaction replaced")
            << sent<SetTextMessageUserReactionRequest>(Stored, QStringLiteral("ok")) << Member << issue
            << issue << high << epic << toDo << member << start << minute << QStringList{QStringLiteral("11:ok")}
            << true;
        // An empty reaction removes the user's own one, here the only one there is.
        QTest::newRow("reaction withdrawn")
            << sent<SetTextMessageUserReactionRequest>(Stored, QString()) << Member << issue
            << issue << high << epic << toDo << member << start << minute << QStringList() << true;
    }

    // Each request changes its property alone and writes the message back
    // modified now; every change but the reaction leaves the requester its
    // only reader.
    void changeOneProperty()
    {
        QFETCH(WritingRequestPointer, request);
        QFETCH(qint64, requester);
        QFETCH(int, storedType);
        QFETCH(int, type);
        QFETCH(int, priority);
        QFETCH(int, issueType);
        QFETCH(int, issueStatus);
        QFETCH(QList<qint64>, assignees);
        QFETCH(qint64, meetingStart);
        QFETCH(qint64, meetingLength);
        QFETCH(QStringList, reactions);
        QFETCH(bool, areReadersKept);

        // init() stores an issue. A row that needs another starting type changes it in storage,
        // without a request, so the read marks and the other properties stay as seeded.
        if (storedType != TextMessageType::Issue) {
            TextMessage retyped = stored(Stored);
            retyped.setTextMessageType(TextMessageType::fromInt(storedType));
            m_server->data.storage->textMessageDao()->updateTextMessage(retyped);
        }
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        ProcessorTestClient &client = clientOf(requester);
        // Sent and received in two steps, and not through answerTo(), because the test needs the
        // messages that arrive ahead of the answer as well.
        client.send(*request);
        // The room hears of the change first, the requester included.
        const auto answers = client.receiveUntil<Response>();
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        // Exactly one event and one answer. A second event would mean that the message was written
        // or announced twice.
        QCOMPARE(answers.size(), 2);
        QVERIFY(std::dynamic_pointer_cast<TextMessageUpdatedEvent>(answers.first()));
        const auto answer = std::dynamic_pointer_cast<Response>(answers.last());
        QVERIFY(answer);
        // The type number of a response is that of its request plus one, which lets one check
        // cover all request classes of the table.
        QCOMPARE(int(answer->type().value()), int(request->type().value()) + 1);
        QCOMPARE(answer->requestId(), 7);
        QCOMPARE(answer->error().toString(), ResponseError().toString());

        const TextMessage changed = stored(Stored);
        const TextMessageProperties &properties = changed.properties();
        QCOMPARE(int(changed.textMessageType().value()), type);
        QCOMPARE(changed.text(), QStringLiteral("stored"));
        QCOMPARE(int(properties.priority().value()), priority);
        QCOMPARE(int(properties.issueType().value()), issueType);
        QCOMPARE(int(properties.issueStatus().value()), issueStatus);
        QCOMPARE(properties.issueAssignees().list(), assignees);
        const qint64 start = properties.dateTimeDuration().dateTimeUtcMillis();
        // `Now` stands for a start set by the server, which can only be checked against the
        // window. Other starts have to match exactly.
        if (meetingStart == Now)
            QVERIFY(start >= before && start <= after);
        else
            QCOMPARE(start, meetingStart);
        QCOMPARE(properties.dateTimeDuration().durationMillis(), meetingLength);
        QCOMPARE(reactionsText(properties.textMessageUserReactions()), reactions);
        // The edit time stays at its seeded 1500: changing a property counts as a modification of
        // the message, not as an edit of it.
        QCOMPARE(properties.lastEditedUtcMillis(), qint64(1500));
        QCOMPARE(properties.repliedToTextMessageId(), qint64(40));
        const qint64 modified = changed.lastModifiedUtcMillis();
        QVERIFY(modified >= before && modified <= after);
        // The mark that remains carries the same instant as the modification, so the requester
        // counts as having read the changed message.
        TextMessageReadTimestamps requesterOnly;
        requesterOnly.insert(requester, modified);
        // After a reaction both seeded marks stay, the requester's included, which is not moved
        // forward.
        QCOMPARE(properties.textMessageReadTimestamps(), areReadersKept ? bothHaveRead() : requesterOnly);
    }

    void propertySentAsStored_data()
    {
        QTest::addColumn<WritingRequestPointer>("request");

        // The stored issue's own values, as storedProperties() holds them.
        QTest::newRow("assignees") << sent<SetIssueAssigneesRequest>(Stored, QList<qint64>{Member});
        QTest::newRow("issue type") << sent<SetIssueTypeRequest>(Stored, qint8(IssueType::Epic));
        QTest::newRow("issue status") << sent<SetIssueStatusRequest>(Stored, qint8(IssueStatus::ToDo));
        QTest::newRow("priority") << sent<SetTextMessagePriorityRequest>(Stored, qint8(TextMessagePriority::High));
        QTest::newRow("meeting time") << meetingOf(Stored, 5000, 60000);
        // The author has no reaction on Stored, so there is nothing to remove. The member's "+"
        // must not be taken away in its place.
        QTest::newRow("reaction withdrawn by one who gave none")
            << sent<SetTextMessageUserReactionRequest>(Stored, QString());
    }

    // A property sent as it is stored changes nothing: the message is not
    // written, so it goes again to no member of its room, and the member's
    // read mark stays, however often it is sent.
    void propertySentAsStored()
    {
        QFETCH(WritingRequestPointer, request);

        const TextMessage before = stored(Stored);
        // Repeating also catches an event that comes in late: one sent after the first answer
        // would be received in the next round and make the count two.
        for (int repeat = 0; repeat < 3; ++repeat) {
            m_author.send(*request);
            const auto answers = m_author.receiveUntil<Response>();
            // The answer alone, without the TextMessageUpdatedEvent that comes before it when
            // something has changed.
            QCOMPARE(answers.size(), 1);
            const auto answer = std::dynamic_pointer_cast<Response>(answers.last());
            QVERIFY(answer);
            QCOMPARE(answer->error().toString(), ResponseError().toString());
        }
        QCOMPARE(stored(Stored), before);
    }

    void readMarks_data()
    {
        QTest::addColumn<QList<qint64>>("textMessageIds");
        QTest::addColumn<QList<qint64>>("readTimestamps");
        // The member's mark on Stored, StoredReply and ForeignMessage, Now
        // for the time of the request.
        QTest::addColumn<QList<qint64>>("marks");

        // An hour ahead of the clock when the table is built, so it is still in the future when
        // the row runs and has to be cut down to the time of the request.
        const qint64 future = QDateTime::currentMSecsSinceEpoch() + 3600000;
        // The member read the stored issue at 2100.
        const qint64 unread = 0;
        // What the member's mark on Stored is when a request does not name that message. The other
        // two messages start with no mark, which reads as 0.
        const qint64 read = 2100;
        QTest::newRow("no times: all at once")
            << QList<qint64>{Stored, StoredReply} << QList<qint64>() << QList<qint64>{Now, Now, unread};
        // The ids are given in the reverse of the order of the expected column: StoredReply is
        // paired with the first time and Stored with the second.
        QTest::newRow("times by position")
            << QList<qint64>{StoredReply, Stored} << QList<qint64>{1700000000000, 1700000000001}
            << QList<qint64>{1700000000001, 1700000000000, unread};
        QTest::newRow("in the future") << QList<qint64>{Stored} << QList<qint64>{future}
                                       << QList<qint64>{Now, unread, unread};
        // Zero is taken as a time like any other and raised to the bound; it does not stand for
        // "now". Only an empty list of times does.
        QTest::newRow("zero") << QList<qint64>{Stored} << QList<qint64>{0} << QList<qint64>{Earliest, unread, unread};
        QTest::newRow("negative") << QList<qint64>{StoredReply} << QList<qint64>{-5}
                                  << QList<qint64>{read, Earliest, unread};
        QTest::newRow("at the earliest instant") << QList<qint64>{Stored} << QList<qint64>{Earliest}
                                                 << QList<qint64>{Earliest, unread, unread};
        // This row and the one before it fix the edge: the bound itself and one millisecond above
        // it are stored as sent.
        QTest::newRow("just after it") << QList<qint64>{Stored} << QList<qint64>{Earliest + 1}
                                       << QList<qint64>{Earliest + 1, unread, unread};
        // Later means later in the list, not later in time: the second entry wins although its
        // time is 5 ms earlier, so a mark can also move back.
        QTest::newRow("the later of the same id")
            << QList<qint64>{Stored, Stored} << QList<qint64>{1700000000005, 1700000000000}
            << QList<qint64>{1700000000000, unread, unread};
    }

    // The member's marks, clamped to the time between the earliest instant
    // and the request.
    void readMarks()
    {
        QFETCH(QList<qint64>, textMessageIds);
        QFETCH(QList<qint64>, readTimestamps);
        QFETCH(QList<qint64>, marks);

        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const auto answer = answerTo<SetTextMessagesReadTimestampsResponse>(
            clientOf(Member), SetTextMessagesReadTimestampsRequest(7, textMessageIds, readTimestamps));
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), 7);
        QCOMPARE(answer->error().toString(), ResponseError().toString());

        // Collects the marks set to the time of the request, so that they can be compared with one
        // another. With none or one of them, that comparison passes by itself.
        QList<qint64> instants;
        const QList<qint64> ids{Stored, StoredReply, ForeignMessage};
        // Goes through all three messages, including those the request did not name, so a mark on
        // the wrong message is found too.
        for (qsizetype i = 0; i < ids.size(); ++i) {
            // The default 0 stands for a message the member has no mark on, matching `unread` in
            // the table.
            const qint64 mark = stored(ids.at(i)).properties().textMessageReadTimestamps().value(Member, 0);
            if (marks.at(i) == Now) {
                QVERIFY2(mark >= before && mark <= after, qPrintable(QString::number(mark)));
                instants.append(mark);
            } else {
                QCOMPARE(mark, marks.at(i));
            }
        }
        // One instant for the whole request.
        QVERIFY(std::adjacent_find(instants.cbegin(), instants.cend(), std::not_equal_to<>()) == instants.cend());
        // Another's marks stay.
        QCOMPARE(stored(Stored).properties().textMessageReadTimestamps().value(Author), qint64(2000));
    }

    // A list longer than a turn's part is marked over several turns at one
    // instant, and answered once, with the last part.
    void readMarksOfALongList()
    {
        using network_message_processor_impl::SetTextMessagesReadTimestampsRequestHandler;
        QList<qint64> textMessageIds;
        // Two full parts and three more, and the missing id makes it four more, so at least three
        // turns are needed. The ids start at 1000 to stay clear of the seeded messages.
        for (qint64 id = 1000; id < 1000 + 2 * SetTextMessagesReadTimestampsRequestHandler::MessagesPerTurn + 3; ++id) {
            insert(id, SharedRoom, 0, TextMessageType::Regular, TextMessageProperties());
            textMessageIds.append(id);
        }
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        // The id that does not exist stands at the end and so falls into the last part. It is
        // passed over without an error, and the marks of the others are kept.
        const auto answer = answerTo<SetTextMessagesReadTimestampsResponse>(
            clientOf(Member), SetTextMessagesReadTimestampsRequest(7, textMessageIds + QList<qint64>{Missing}, {}));
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), 7);
        QCOMPARE(answer->error().toString(), ResponseError().toString());
        // The first message is marked in the first turn. Comparing the rest with it proves that
        // later turns reuse that instant and do not read the clock again.
        const qint64 mark = stored(textMessageIds.first()).properties().textMessageReadTimestamps().value(Member, 0);
        QVERIFY(mark >= before && mark <= after);
        for (const qint64 id : textMessageIds)
            QCOMPARE(stored(id).properties().textMessageReadTimestamps().value(Member, 0), mark);
        // Nothing more comes: the next message answers a ping.
        QVERIFY(clientOf(Member).exchange<TcpPingResponse>(TcpPingRequest(8, 0, 0)));
    }

    void readMarksSentBehindALongList_data()
    {
        // Now: the request names no times.
        QTest::addColumn<qint64>("listTime");
        QTest::addColumn<qint64>("laterTime");

        QTest::newRow("a later time") << qint64(1700000000000) << qint64(1700000000500);
        QTest::newRow("an earlier time") << qint64(1700000000500) << qint64(1700000000000);
        QTest::newRow("no time behind times") << qint64(1700000000000) << Now;
        // The fixed times lie between the earliest instant and the present, so they are stored
        // unchanged. These two rows mix a named time with the server's clock, where a comparison
        // of times could decide wrongly which request came last.
        QTest::newRow("a time behind no times") << Now << qint64(1700000000000);
    }

    // A request of the reader's sent behind a list marked over several
    // turns is carried out, and answered, behind the whole list: its mark
    // of the list's last message stands, as the reader sent it last.
    void readMarksSentBehindALongList()
    {
        QFETCH(qint64, listTime);
        QFETCH(qint64, laterTime);

        using network_message_processor_impl::SetTextMessagesReadTimestampsRequestHandler;
        QList<qint64> textMessageIds;
        // Four parts, so the second request is likely to arrive while the list is still being
        // marked.
        for (qint64 id = 1000; id < 1000 + 4 * SetTextMessagesReadTimestampsRequestHandler::MessagesPerTurn; ++id) {
            insert(id, SharedRoom, 0, TextMessageType::Regular, TextMessageProperties());
            textMessageIds.append(id);
        }
        const qint64 last = textMessageIds.last();
        // An empty list of times asks for the server's time. Otherwise each id gets the same time,
        // so the list is as long as the ids.
        const auto timesOf = [](qsizetype count, qint64 time) {
            return time == Now ? QList<qint64>() : QList<qint64>(count, time);
        };
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        ProcessorTestClient &reader = clientOf(Member);
        reader.send(SetTextMessagesReadTimestampsRequest(7, textMessageIds, timesOf(textMessageIds.size(), listTime)));
        // Sent without waiting for the first answer, and naming the message that is marked last.
        // If this request overtook the list, the list's last part would overwrite its mark.
        reader.send(SetTextMessagesReadTimestampsRequest(8, {last}, timesOf(1, laterTime)));
        QList<qint32> answered;
        for (int i = 0; i < 2; ++i) {
            const auto messages = reader.receiveUntil<SetTextMessagesReadTimestampsResponse>();
            // Nothing received means that the wait ended without an answer. The null pointer then
            // fails the check below, where last() on an empty list would not be allowed.
            const auto answer = messages.isEmpty()
                                    ? nullptr
                                    : std::dynamic_pointer_cast<SetTextMessagesReadTimestampsResponse>(messages.last());
            QVERIFY(answer);
            QCOMPARE(answer->error().toString(), ResponseError().toString());
            answered.append(answer->requestId());
        }
        const qint64 after = QDateTime::currentMSecsSinceEpoch();

        const auto markOf = [this](qint64 id) {
            return stored(id).properties().textMessageReadTimestamps().value(Member, 0);
        };
        // Turns the sentinel into a check against the window, while a named time has to match
        // exactly.
        const auto isAt = [before, after](qint64 mark, qint64 time) {
            return time == Now ? mark >= before && mark <= after : mark == time;
        };
        // The last message carries the time of the second request, and the first message still
        // that of the list.
        QVERIFY2(isAt(markOf(last), laterTime), qPrintable(QString::number(markOf(last))));
        QVERIFY2(isAt(markOf(textMessageIds.first()), listTime),
                 qPrintable(QString::number(markOf(textMessageIds.first()))));
        // The neighbour of the last message is in the list but not in the second request, so it
        // must agree with the first one: the second request changed no more than it named.
        QCOMPARE(markOf(textMessageIds.at(textMessageIds.size() - 2)), markOf(textMessageIds.first()));
        // Answers come in the order of the requests. The extra parentheses keep the comma inside
        // the braces from splitting the macro's arguments.
        QCOMPARE(answered, (QList<qint32>{7, 8}));
    }

    // A list that names a message of a room the reader is not in is
    // refused whole, and nothing of it is written.
    void readMarksInARoomOfOthers()
    {
        // The permitted message stands first. If rights were checked one by one while marking, it
        // would already be marked when the second is refused.
        const auto answer = answerTo<SetTextMessagesReadTimestampsResponse>(
            clientOf(Member), SetTextMessagesReadTimestampsRequest(7, {StoredReply, ForeignMessage}, {}));
        QVERIFY(answer);
        // The reason names the user and the room, not the message.
        QCOMPARE(answer->error().toString(),
                 ResponseError(ResponseErrorCode::CommonError,
                               QStringLiteral("Permission denied: ")
                                   + EngineError::userToRoomRelationNotFound(Member, ForeignRoom))
                     .toString());
        QVERIFY(!stored(StoredReply).properties().textMessageReadTimestamps().contains(Member));
        QVERIFY(!stored(ForeignMessage).properties().textMessageReadTimestamps().contains(Member));
    }

    // Only the web API can send lists that cannot be paired: the decoder of
    // a connection's request refuses them. No error, nothing written.
    void readMarksThatCannotBePaired()
    {
        // Two ids with one time: there is no telling which message the time belongs to, so not
        // even the first pair is applied.
        const std::unique_ptr<Response> answer = handledDirectly(
            SetTextMessagesReadTimestampsRequest(7, {Stored, StoredReply}, {1700000000000}));
        QVERIFY(answer);
        QCOMPARE(answer->error().toString(), ResponseError().toString());
        // The request was the author's, so it is the author's seeded 2000 that would have changed
        // here.
        QCOMPARE(stored(Stored).properties().textMessageReadTimestamps(), bothHaveRead());
        QVERIFY(stored(StoredReply).properties().textMessageReadTimestamps().isEmpty());
    }

    void deleteOwnMessage()
    {
        const auto answer = answerTo<DeleteTextMessageResponse>(clientOf(Author), DeleteTextMessageRequest(7, Stored));
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), 7);
        QCOMPARE(answer->error().toString(), ResponseError().toString());
        QVERIFY(stored(Stored).isNull());
        // Deleting a message takes its replies with it, while the message in the other room stays.
        QVERIFY(stored(StoredReply).isNull());
        QVERIFY(!stored(ForeignMessage).isNull());
    }

    void unknownMessage_data()
    {
        QTest::addColumn<WritingRequestPointer>("request");
        QTest::addColumn<QString>("errorText");

        const QString notFound = EngineError::textMessageNotFoundByTextMessageId(Missing);
        QTest::newRow("update") << WritingRequestPointer(std::make_shared<UpdateTextMessageRequest>(
                                       7, Missing, TextMessageType::Regular, TextMarkupType::TextPlain,
                                       QStringLiteral("x"), QByteArray()))
                                << notFound;
        QTest::newRow("type") << typeOf(Missing, TextMessageType::Issue) << notFound;
        QTest::newRow("assignees") << sent<SetIssueAssigneesRequest>(Missing, QList<qint64>{Author}) << notFound;
        QTest::newRow("issue type") << sent<SetIssueTypeRequest>(Missing, qint8(IssueType::Bug)) << notFound;
        QTest::newRow("issue status") << sent<SetIssueStatusRequest>(Missing, qint8(IssueStatus::Done)) << notFound;
        QTest::newRow("priority") << sent<SetTextMessagePriorityRequest>(Missing, qint8(TextMessagePriority::Low))
                                  << notFound;
        QTest::newRow("meeting time") << meetingOf(Missing, 7000, 1000) << notFound;
        QTest::newRow("reaction") << sent<SetTextMessageUserReactionRequest>(Missing, QStringLiteral("ok")) << notFound;
        // An empty error text stands for success: deleting what is not there already has the
        // wanted result.
        QTest::newRow("delete") << WritingRequestPointer(std::make_shared<DeleteTextMessageRequest>(7, Missing))
                                << QString();
    }

    // A connection's request for an unknown message is refused by the
    // permission check; the web API's reaches the handler, which answers
    // the same, and writes nothing. Deleting one is no error.
    void unknownMessage()
    {
        QFETCH(WritingRequestPointer, request);
        QFETCH(QString, errorText);

        const qint64 countBefore = m_server->data.engine->textMessageEngine()->textMessageCount();
        // The direct call skips the permission check that would otherwise answer first, so the
        // error compared below is the handler's own.
        const std::unique_ptr<Response> answer = handledDirectly(*request);
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), 7);
        QCOMPARE(answer->error().toString(),
                 (errorText.isEmpty() ? ResponseError() : ResponseError(ResponseErrorCode::CommonError, errorText))
                     .toString());
        // Only the update answer carries an id, -1 when nothing was updated. For the other rows
        // the cast gives null and the check is left out.
        if (const auto *update = dynamic_cast<const UpdateTextMessageResponse *>(answer.get()))
            QCOMPARE(update->updatedTextMessageId(), qint64(-1));
        // An unknown id must not be turned into a new message, which the count and the lookup
        // below both show.
        QCOMPARE(m_server->data.engine->textMessageEngine()->textMessageCount(), countBefore);
        QVERIFY(stored(Missing).isNull());
    }
};

} // namespace text_message_writing_test

using text_message_writing_test::TextMessageWritingRequestsTest;

// Runs the slots with a core application and no GUI. As the class with Q_OBJECT is defined in a
// source file, the moc output has to be included after it.
QTEST_GUILESS_MAIN(TextMessageWritingRequestsTest)
#include "TextMessageWritingRequestsTest.moc"
