/*
 * Sends requests as user 10 through curl to an HttpApiTestServer and checks both the JSON answers
 * and what the engine holds afterwards. init() builds a new server with the same rooms and
 * messages before each test row, so a row may post or delete without disturbing the next. Listing
 * and writing are table-driven against those messages. The paging tests instead insert large
 * messages straight into the storage, in a room 9 of their own, and follow cursors from page to
 * page. The last test posts texts around the longest length allowed.
 */
#include "HttpApiTestServer.h"

#include "TestApplication.h"

#include "AttachmentDao.h"
#include "JsonBodyDocument.h"
#include "JsonPageBudget.h"
#include "TextMessageEngine.h"

#include "client_server_protocol/TextMessageFrameBudget.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// Keeps the order of the answer, so comparing the lists checks the sorting as well as the
// selection. An answer without "messages" gives an empty list, the same as an empty page, so
// listing() checks the status before it comes here.
QStringList messageIdsOf(const QJsonObject &json)
{
    QStringList ids;
    for (const QJsonValue &value : json.value(QLatin1String("messages")).toArray())
        ids.append(QString::number(value.toObject().value(QLatin1String("messageId")).toInteger()));
    return ids;
}

} // namespace

// The message and comment endpoints over curl: listing pages, posting,
// read marks and deletion, with the protocol's refusals and errors.
class MessageEndpointsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<HttpApiTestServer> m_server;
    // Set at the end of init(), once user 10 exists. The requests here are all sent with it, so
    // what user 10 may do decides which of them are refused.
    QString m_bearer;

    // A null body adds no data option to curl, whereas an empty one that isn't null would. The
    // body is handed over as an argument; curl would take one that starts with '@' for a file
    // name, which textBound() uses for its large bodies.
    CurlAnswer call(const QString &method, const QString &path, const QByteArray &body = QByteArray())
    {
        QStringList more;
        if (!body.isNull())
            more = QStringList{QStringLiteral("--data-binary"), QString::fromUtf8(body)};
        return m_server->request(method, path, m_bearer, more);
    }

    // Asks the engine directly, not over HTTP. The result is null for an id that doesn't exist or
    // was deleted, and the DELETE rows of writing() rely on that.
    TextMessage message(qint64 textMessageId)
    {
        return m_server->data.engine->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
    }

private slots:
    // Room 7 of users 10 and 11 with top-level messages 100, 101, 102, 104
    // and replies 103 and 105 to 100; room 8 without user 10.
    void init()
    {
        // QTest calls init() before each test function and again for each row of its table, so ids
        // and counts start out the same every time.
        m_server = std::make_unique<HttpApiTestServer>();
        PermissionsFixture &data = m_server->data;
        for (qint64 userId : {10, 11})
            m_server->addUser(userId);
        data.addRoom(7);
        data.addRoom(8);
        data.addMember(10, 7);
        data.addMember(11, 7);
        data.addMember(11, 8);
        data.addTextMessage(100, 11, 7);
        data.addTextMessage(101, 10, 7);
        data.addTextMessage(102, 11, 7);
        data.addTextMessage(103, 11, 7, 100);
        data.addTextMessage(104, 11, 7);
        data.addTextMessage(105, 10, 7, 100);
        data.addTextMessage(200, 11, 8);
        // Grants sending, and editing or deleting one's own messages, in the main thread and in
        // discussions; the rest stays denied. Rows in writing_data() depend on what is missing
        // here: there is no right to send files and none over the messages of others.
        data.engine->serverPropertyEngine()->setBasicPublicRoomPermissions(permissions_text::room(
            QStringLiteral("canSendTextMessagesInMainThread=G canSendTextMessagesInDiscussion=G "
                           "canEditOrDeleteOwnTextMessagesInMainThread=G canEditOrDeleteOwnTextMessagesInDiscussion=G"),
            PermissionState::Denied));
        m_bearer = QStringLiteral("Bearer ") + m_server->addSession(10);
    }
    void cleanup() { m_server.reset(); }

    void listing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorText");
        QTest::addColumn<QStringList>("ids");

        // The table tells two failures apart. A request that can't be read answers 400, while one
        // that user 10 may not make answers 500 with this text. A message that doesn't exist gets
        // the same answer as one in a room of others.
        const QString refused = QStringLiteral("Cannot create RequestHandler for TextMessagesInRoomRequest");
        QTest::newRow("no query: every top-level message from the oldest")
            << "/api/v1/rooms/7/messages" << 200 << QString() << QStringList{"100", "101", "102", "104"};
        QTest::newRow("backward: the newest, still ascending")
            << "/api/v1/rooms/7/messages?direction=backward&limit=2" << 200 << QString() << QStringList{"102", "104"};
        // The cursor's own message is left out in both directions: 102 going back gives 100 and
        // 101, and 101 going forward, two rows below, gives 102 and 104. A client can therefore
        // pass on the last id it has seen without getting it twice.
        QTest::newRow("back before a cursor")
            << "/api/v1/rooms/7/messages?direction=back&cursor=102" << 200 << QString() << QStringList{"100", "101"};
        // The direction is compared case-sensitively, and a word that isn't known means forward:
        // the page holds the two oldest messages, not 102 and 104.
        QTest::newRow("Backward is not backward")
            << "/api/v1/rooms/7/messages?direction=Backward&limit=2" << 200 << QString() << QStringList{"100", "101"};
        QTest::newRow("after a cursor") << "/api/v1/rooms/7/messages?cursor=101" << 200 << QString()
                                        << QStringList{"102", "104"};
        // 5000000000 is above 2147483647, the largest 32-bit int. A limit that can't be read isn't
        // treated like a missing one: it counts as 0 and gives an empty page, while no limit gives
        // all four messages.
        QTest::newRow("limit past 32 bits is 0")
            << "/api/v1/rooms/7/messages?limit=5000000000" << 200 << QString() << QStringList();
        QTest::newRow("limit not a number is 0")
            << "/api/v1/rooms/7/messages?limit=abc" << 200 << QString() << QStringList();
        QTest::newRow("limit -1 is no limit")
            << "/api/v1/rooms/7/messages?limit=-1" << 200 << QString() << QStringList{"100", "101", "102", "104"};
        QTest::newRow("cursor not a number, back: nothing before 0")
            << "/api/v1/rooms/7/messages?cursor=abc&direction=back" << 200 << QString() << QStringList();
        QTest::newRow("parent selects replies, which are left out")
            << "/api/v1/rooms/7/messages?parent=100" << 200 << QString() << QStringList();
        QTest::newRow("comments: only the replies") << "/api/v1/messages/100/comments" << 200 << QString()
                                                    << QStringList{"103", "105"};
        QTest::newRow("comments, backward") << "/api/v1/messages/100/comments?direction=back&limit=1" << 200
                                            << QString() << QStringList{"105"};
        QTest::newRow("room of others") << "/api/v1/rooms/8/messages" << 500 << refused << QStringList();
        QTest::newRow("comments in a room of others")
            << "/api/v1/messages/200/comments" << 500 << refused << QStringList();
        QTest::newRow("comments of no message") << "/api/v1/messages/999/comments" << 500 << refused << QStringList();
        // The id is made of digits but is larger than 9223372036854775807, so no request can be
        // formed from it, and the answer is 400 instead of the refusal above.
        QTest::newRow("room id past 64 bits") << "/api/v1/rooms/99999999999999999999/messages" << 400
                                              << "Cannot create Request" << QStringList();
    }

    void listing()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, errorText);
        QFETCH(QStringList, ids);

        const CurlAnswer answer = call(QStringLiteral("GET"), path);
        QCOMPARE(answer.status, status);
        const QJsonObject json = answer.json();
        if (status != 200) {
            // Comparing whole objects also fails on a member too many, so an error answer carries
            // these two and nothing else.
            QCOMPARE(json, QJsonObject({{"httpStatusCode", status}, {"errorText", errorText}}));
            return;
        }
        QCOMPARE(messageIdsOf(json), ids);
        QCOMPARE(json.value(QLatin1String("roomId")).toInteger(), 7);
        const bool isComments = path.contains(QLatin1String("comments"));
        // A room's listing must not have the member at all. The rows of comments that succeed all
        // ask for message 100, hence the fixed number below.
        QCOMPARE(json.contains(QLatin1String("parentMessageId")), isComments);
        if (isComments)
            QCOMPARE(json.value(QLatin1String("parentMessageId")).toInteger(), 100);
    }

    // Messages go out in their shared form, with their reply counts.
    void listedMessageForm()
    {
        const QJsonArray messages =
            call(QStringLiteral("GET"), QStringLiteral("/api/v1/rooms/7/messages?limit=1")).json().value(QLatin1String("messages")).toArray();
        QCOMPARE(messages.size(), 1);
        const QJsonObject first = messages.at(0).toObject();
        QCOMPARE(first.value(QLatin1String("messageId")).toInteger(), 100);
        // The replies 103 and 105 are counted here although the listing of the room leaves them
        // out.
        QCOMPARE(first.value(QLatin1String("commentCount")).toInt(), 2);
        QCOMPARE(first.value(QLatin1String("text")).toString(), QStringLiteral("text"));
    }

    void writing_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        // Null when the call succeeds; writing() then expects an answer without "errorText".
        QTest::addColumn<QString>("errorText");

        const QByteArray hello = R"({"content": "hello"})";
        QTest::newRow("post") << "POST" << "/api/v1/rooms/7/messages" << hello << 200 << QString();
        QTest::newRow("post, not JSON") << "POST" << "/api/v1/rooms/7/messages" << QByteArray("hello") << 400
                                        << "Cannot create Request";
        QTest::newRow("post, JSON string at the top")
            << "POST" << "/api/v1/rooms/7/messages" << QByteArray(R"("hello")") << 400 << "Cannot create Request";
        // An empty text is a message of files, which needs the file right.
        QTest::newRow("post, content not a string")
            << "POST" << "/api/v1/rooms/7/messages" << QByteArray(R"({"content": 5})") << 500
            << "Cannot create RequestHandler for CreateTextMessageRequest";
        // An array gets past the reading of the body, unlike the string at the top above, and ends
        // at the same refusal as a content that isn't a string.
        QTest::newRow("post, array") << "POST" << "/api/v1/rooms/7/messages" << QByteArray("[1]") << 500
                                     << "Cannot create RequestHandler for CreateTextMessageRequest";
        // MaxValues members and "content" make one value more than MaxValues, in a body that is
        // otherwise valid JSON. The added members share the name "x", so a count taken after
        // duplicates were merged would find only two.
        QTest::newRow("post, more values than a body may hold")
            << "POST" << "/api/v1/rooms/7/messages"
            << R"({"content": "hello")" + QByteArray(R"(,"x":0)").repeated(http_request_processor_impl::JsonBodyDocument::MaxValues) + "}" << 400
            << "Cannot create Request";
        // Stored, it would read "?" on every page, while its event carried
        // the escape of half a pair.
        QTest::newRow("post, half a surrogate pair")
            << "POST" << "/api/v1/rooms/7/messages" << QByteArray(R"({"content": "a\ud800b"})") << 400
            << "Cannot create Request";
        QTest::newRow("comment, half a surrogate pair")
            << "POST" << "/api/v1/messages/100/comments" << QByteArray(R"({"content": "\udc00"})") << 400
            << "Cannot create Request";
        QTest::newRow("post into a room of others") << "POST" << "/api/v1/rooms/8/messages" << hello << 500
                                                    << "Cannot create RequestHandler for CreateTextMessageRequest";
        QTest::newRow("comment") << "POST" << "/api/v1/messages/100/comments" << hello << 200 << QString();
        QTest::newRow("comment on no message") << "POST" << "/api/v1/messages/999/comments" << hello << 500
                                               << "Cannot create RequestHandler for CreateTextMessageRequest";
        // Granted, but the engine makes no reply to a reply: the failure
        // reaches the client.
        QTest::newRow("comment on a reply") << "POST" << "/api/v1/messages/103/comments" << hello << 400
                                            << "TextMessage was not created";
        QTest::newRow("read") << "POST" << "/api/v1/messages/102/read" << QByteArray() << 200 << QString();
        QTest::newRow("read in a room of others")
            << "POST" << "/api/v1/messages/200/read" << QByteArray() << 500
            << "Cannot create RequestHandler for SetTextMessagesReadTimestampsRequest";
        QTest::newRow("read, id past 64 bits") << "POST" << "/api/v1/messages/99999999999999999999/read"
                                               << QByteArray() << 400 << "Cannot create Request";
        QTest::newRow("delete own") << "DELETE" << "/api/v1/messages/101" << QByteArray() << 200 << QString();
        QTest::newRow("delete another's") << "DELETE" << "/api/v1/messages/102" << QByteArray() << 500
                                          << "Cannot create RequestHandler for DeleteTextMessageRequest";
        QTest::newRow("delete no message") << "DELETE" << "/api/v1/messages/999" << QByteArray() << 500
                                           << "Cannot create RequestHandler for DeleteTextMessageRequest";
    }

    // What each call leaves in the engine matches its answer.
    void writing()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, errorText);

        TextMessageEngine *messages = m_server->data.engine->textMessageEngine();
        // Room 7 starts with four top-level messages, asked for with parent 0, and two replies to
        // 100. The limit of 100 is far above both, so the sizes are true counts.
        const qsizetype before7 = messages->textMessagesAfter(7, 0, 0, 100).textMessages().size();
        const qsizetype replies = messages->textMessagesAfter(7, 100, 0, 100).textMessages().size();

        const CurlAnswer answer = call(method, path, body);
        QCOMPARE(answer.status, status);
        QJsonObject expected{{"httpStatusCode", status}};
        if (!errorText.isNull())
            expected.insert(QStringLiteral("errorText"), errorText);
        // A successful call answers with the status alone. The id of a new message isn't in it,
        // which is why the message is looked up by its text below.
        QCOMPARE(answer.json(), expected);

        const bool ok = status == 200;
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        // The branches hang on the row names. Only the rows named exactly "post" and "comment"
        // expect a new message; "post, not JSON" and the like fall through to the last branch,
        // which expects both counts unchanged. Renaming a row can change what is checked.
        if (tag == QLatin1String("post") || tag == QLatin1String("comment")) {
            const bool isComment = tag == QLatin1String("comment");
            const TextMessageSet set = messages->textMessagesAfter(7, isComment ? 100 : 0, 0, 100);
            QCOMPARE(set.textMessages().size(), (isComment ? replies : before7) + 1);
            TextMessage made;
            for (const TextMessage &textMessage : set.textMessages()) {
                // The messages from init() hold the text "text", so the one that differs is new.
                // If there is none, made stays as constructed and the comparison with "hello"
                // fails.
                if (textMessage.text() != QLatin1String("text"))
                    made = textMessage;
            }
            QCOMPARE(made.text(), QStringLiteral("hello"));
            QCOMPARE(made.userId(), 10);
            QCOMPARE(made.textMarkupType(), TextMarkupType::TextPlain);
            QCOMPARE(made.textMessageType(), TextMessageType::Regular);
        } else if (tag.startsWith(QLatin1String("read"))) {
            // The part before the last: "102" from ".../messages/102/read". For the id past 64
            // bits toLongLong() gives 0, which is no message here, so no read mark is found and
            // none is expected.
            const qint64 id = path.section(QLatin1Char('/'), -2, -2).toLongLong();
            QCOMPARE(message(id).properties().textMessageReadTimestamps().value(10) > 0, ok);
        } else if (method == QLatin1String("DELETE")) {
            // Null is right after a successful delete and for 999, which never existed. Message
            // 102, whose deletion is refused, must still be there.
            QCOMPARE(message(path.section(QLatin1Char('/'), -1).toLongLong()).isNull(),
                     ok || path.endsWith(QLatin1String("999")));
        } else {
            QCOMPARE(messages->textMessagesAfter(7, 0, 0, 100).textMessages().size(), before7);
            QCOMPARE(messages->textMessagesAfter(7, 100, 0, 100).textMessages().size(), replies);
        }
    }

    void pagesByJsonSize_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("backward");
        // "lengths" and "characters" run side by side, one entry for each message. "pages" lists
        // the expected ids in the order the pages are asked for, and cutId is the message whose
        // text comes back cut, or -1.
        QTest::addColumn<QList<int>>("lengths");
        QTest::addColumn<QString>("characters");
        QTest::addColumn<QList<QStringList>>("pages");
        QTest::addColumn<qint64>("cutId");

        const QString messages = QStringLiteral("/api/v1/rooms/9/messages");
        // In a row with this path message 300 is the parent and the later ones are its replies, so
        // the expected pages begin with 301.
        const QString comments = QStringLiteral("/api/v1/messages/300/comments");
        const int longest = client_server_protocol::TextMessageFrameBudget::MaxTextLength;
        // Messages 300, 301, ... of the lengths, each text of one character
        // repeated; a control character is six bytes of JSON.
        QTest::newRow("plain texts fill one page")
            << messages << true << QList<int>(7, longest) << "xxxxxxx"
            << QList<QStringList>{{"300", "301", "302", "303", "304", "305", "306"}} << qint64(-1);
        // 500000 control characters are 3000000 bytes of JSON. Two such messages fit into a page
        // and a third doesn't, so five of them make pages of two, two and one, counted from the
        // newest.
        QTest::newRow("control characters, backward: cut by the JSON, paging goes on")
            << messages << true << QList<int>(5, 500000) << "\x01\x01\x01\x01\x01"
            << QList<QStringList>{{"303", "304"}, {"301", "302"}, {"300"}} << qint64(-1);
        QTest::newRow("control characters, forward")
            << messages << false << QList<int>(5, 500000) << "\x01\x01\x01\x01\x01"
            << QList<QStringList>{{"300", "301"}, {"302", "303"}, {"304"}} << qint64(-1);
        // Stored before texts were bounded: whole, it fits a frame, but its
        // JSON is half again as large as a page.
        QTest::newRow("a text over the longest goes out alone, cut")
            << messages << true << QList<int>{500000, 2 * longest, 500000} << "\x01\x01\x01"
            << QList<QStringList>{{"302"}, {"301"}, {"300"}} << qint64(301);
        QTest::newRow("replies, control characters")
            << comments << false << QList<int>{1, 500000, 500000, 500000} << "x\x01\x01\x01"
            << QList<QStringList>{{"301", "302"}, {"303"}} << qint64(-1);
    }

    // A page holds what its JSON has room for, counted after escaping,
    // from the cursor on; the next page goes on from its last message, so
    // paging lists every message once. A message too large for a page is
    // sent alone, its text cut to the longest allowed, as the binary road
    // sends it.
    void pagesByJsonSize()
    {
        QFETCH(QString, path);
        QFETCH(bool, backward);
        QFETCH(QList<int>, lengths);
        QFETCH(QString, characters);
        QFETCH(QList<QStringList>, pages);
        QFETCH(qint64, cutId);
        const int longest = client_server_protocol::TextMessageFrameBudget::MaxTextLength;

        PermissionsFixture &data = m_server->data;
        data.addRoom(9);
        data.addMember(10, 9);
        const bool isComments = path.contains(QLatin1String("comments"));
        QHash<qint64, QString> texts;
        for (qsizetype i = 0; i < lengths.size(); ++i) {
            const qint64 id = 300 + i;
            QString text(lengths.at(i), characters.at(i));
            // The text to cut holds a surrogate pair across the cut, which
            // goes whole: its first half alone is no character.
            if (id == cutId)
                text.replace(longest - 1, 2, QString::fromUcs4(U"\U0001F600", 1));
            texts.insert(id, text);
            // Goes past the posting endpoint, which would refuse the text longer than the longest
            // allowed. In the rows of comments the first message keeps parent 0 and the others
            // hang on 300.
            data.storage->textMessageDao()->insertTextMessage(
                TextMessage(id, 11, 9, isComments && i > 0 ? 300 : 0, TextMessageType::Regular,
                            TextMarkupType::TextPlain, texts.value(id), TextMessageProperties(), 1000, 1000));
        }

        QList<QStringList> listed;
        QString query = backward ? QStringLiteral("?direction=back") : QStringLiteral("?direction=next");
        // Allows one request more than there are expected pages. That one should come back empty
        // and end the loop; if paging repeated itself instead, the loop would still stop and the
        // final comparison would fail.
        while (listed.size() <= pages.size()) {
            const CurlAnswer answer = call(QStringLiteral("GET"), path + query);
            QCOMPARE(answer.status, 200);
            const QJsonArray page = answer.json().value(QLatin1String("messages")).toArray();
            if (page.isEmpty())
                break;
            // The size counts the whole body of the answer. A page of a single message is let off,
            // since a message goes out even when it alone fills the page.
            QVERIFY2(page.size() == 1 || answer.body.size() <= http_request_processor_impl::JsonPageBudget::MaxBytes,
                     QByteArray::number(answer.body.size()));
            QStringList ids;
            for (const QJsonValue &value : page) {
                const qint64 id = value.toObject().value(QLatin1String("messageId")).toInteger();
                const QString text = value.toObject().value(QLatin1String("text")).toString();
                const QString stored = texts.value(id);
                // The pair sits at the indexes longest - 1 and longest. A cut after longest
                // characters would fall between its halves, so both are dropped and the text ends
                // one character sooner.
                const QString expected = id == cutId ? stored.left(longest - 1) : stored;
                // Lengths first: a text of megabytes does not print well.
                QCOMPARE(text.size(), expected.size());
                QVERIFY(text == expected);
                ids.append(QString::number(id));
            }
            listed.append(ids);
            // Pages are ascending in either direction, so going back continues before the first id
            // and going forward after the last: {303, 304} is followed by cursor 303, {300, 301}
            // by cursor 301.
            query = QStringLiteral("?direction=%1&cursor=%2")
                        .arg(backward ? QLatin1String("back") : QLatin1String("next"),
                             backward ? ids.first() : ids.last());
        }
        QCOMPARE(listed, pages);
    }

    // A message of the longest text whose attachments' names, escaped, take
    // it past a page goes out alone with its first attachments, as many as
    // fit; the next page goes on past it.
    void messageTooLargeWithItsAttachments()
    {
        // A name of 400 control characters is 2400 bytes once escaped, so the names alone come to
        // 2400000 bytes, on top of a text that also takes six bytes for each character.
        constexpr int AttachmentCount = 1000;
        const int longest = client_server_protocol::TextMessageFrameBudget::MaxTextLength;
        PermissionsFixture &data = m_server->data;
        data.addRoom(9);
        data.addMember(10, 9);
        // Larger than what one attachment leaves: it goes on the next page.
        data.storage->textMessageDao()->insertTextMessage(TextMessage(300, 11, 9, 0, TextMessageType::Regular,
                                                                      TextMarkupType::TextPlain, QString(10000, u'x'),
                                                                      TextMessageProperties(), 1000, 1000));
        const TextMessage large(301, 11, 9, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                                QString(longest, QChar(1)), TextMessageProperties(), 1000, 1000);
        data.storage->textMessageDao()->insertTextMessage(large);
        for (qint64 id = 1; id <= AttachmentCount; ++id)
            data.storage->attachmentDao()->insertAttachment(
                Attachment(id, 301, 9, AttachmentState::ReadyForDownloadFromServerToClient, QString(400, QChar(1)), 12,
                           QByteArray::fromHex("A1B2"), AttachmentProperties(false), 1000, 1000));

        const QString page = QStringLiteral("/api/v1/rooms/9/messages?direction=back");
        const CurlAnswer answer = call(QStringLiteral("GET"), page);
        QCOMPARE(answer.status, 200);
        // Here the limit holds for a page of one message too, because attachments can be left out
        // until it fits.
        QVERIFY2(answer.body.size() <= http_request_processor_impl::JsonPageBudget::MaxBytes,
                 QByteArray::number(answer.body.size()));
        QCOMPARE(messageIdsOf(answer.json()), QStringList{"301"});
        const QJsonObject message = answer.json().value(QLatin1String("messages")).toArray().at(0).toObject();
        QCOMPARE(message.value(QLatin1String("text")).toString().size(), longest);
        const QJsonArray attachments = message.value(QLatin1String("attachments")).toArray();
        QVERIFY2(attachments.size() > 0 && attachments.size() < AttachmentCount,
                 QByteArray::number(attachments.size()));
        // The attachments kept are the first ones by id, without gaps: index 0 holds attachment 1.
        for (qsizetype i = 0; i < attachments.size(); ++i)
            QCOMPARE(attachments.at(i).toObject().value(QLatin1String("attachmentId")).toInteger(), i + 1);
        // Full: one more attachment would not have fitted.
        using http_request_processor_impl::JsonPageBudget;
        // 6 * 400 is the escaped name of one more attachment and 1000 an allowance for its other
        // members. Without this check an answer that listed a single attachment would pass as
        // well.
        QVERIFY(answer.body.size() + JsonPageBudget::EnvelopeBytes + 6 * 400 + 1000 > JsonPageBudget::MaxBytes);

        // The cursor moves past message 301 even though some of its attachments weren't listed, so
        // a message that is too large can't hold up the paging.
        QCOMPARE(messageIdsOf(call(QStringLiteral("GET"), page + QStringLiteral("&cursor=301")).json()),
                 QStringList{"300"});
    }

    void textBound_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QChar>("character");
        QTest::addColumn<int>("status");

        const int longest = client_server_protocol::TextMessageFrameBudget::MaxTextLength;
        QTest::newRow("the longest text") << longest << QChar(u'x') << 200;
        // The bound counts the characters of the text, not the bytes of its JSON: this row and the
        // next are refused alike, though the escaped body is about six times as large.
        QTest::newRow("one character more") << longest + 1 << QChar(u'x') << 413;
        // Each character is six bytes of JSON; the body is still read.
        QTest::newRow("one more, every character escaped") << longest + 1 << QChar(1) << 413;
        // More than a body may be: refused from the head.
        QTest::newRow("a body past what is read into memory") << longest + longest / 10 << QChar(1) << 413;
    }

    // One bound on a message text: a longer one is refused and nothing is
    // stored; one of the longest length is stored whole.
    void textBound()
    {
        QFETCH(int, length);
        QFETCH(QChar, character);
        QFETCH(int, status);

        QTemporaryDir dir;
        // The body goes to curl as a file, by the '@' in front of its name. The directory is
        // removed when dir goes out of scope, so dir has to live until the request is done.
        QFile body(dir.filePath(QStringLiteral("body.json")));
        QVERIFY(body.open(QIODevice::WriteOnly));
        body.write(QJsonDocument(QJsonObject{{"content", QString(length, character)}}).toJson(QJsonDocument::Compact));
        // Closing writes out what is still buffered; curl is a process of its own and would
        // otherwise read a body cut short.
        body.close();
        TextMessageEngine *messages = m_server->data.engine->textMessageEngine();
        const qsizetype before = messages->textMessagesAfter(7, 0, 0, 100).textMessages().size();

        const CurlAnswer answer = m_server->request(QStringLiteral("POST"), QStringLiteral("/api/v1/rooms/7/messages"),
                                                    m_bearer,
                                                    {QStringLiteral("--data-binary"), QLatin1Char('@') + body.fileName()});
        QCOMPARE(answer.status, status);
        const TextMessageSet after = messages->textMessagesAfter(7, 0, 0, 100);
        QCOMPARE(after.textMessages().size(), before + (status == 200 ? 1 : 0));
        const auto whole = [length](const TextMessage &textMessage) { return textMessage.text().size() == length; };
        // The count shows that a message was added, this that it wasn't shortened. The four
        // characters of the messages from init() can't be mistaken for a text of this length.
        QCOMPARE(std::any_of(after.textMessages().cbegin(), after.textMessages().cend(), whole), status == 200);
    }
};

CORVAN_TEST_APPLICATION_MAIN(MessageEndpointsTest)

#include "MessageEndpointsTest.moc"
