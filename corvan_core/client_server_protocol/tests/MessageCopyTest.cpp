/*
 * Checks how messages are copied, how an error reply is made from a request, and what the classes
 * in the message class table have in common. The rows of clone() hold finished messages, while the
 * refusal and error reply rows hold plain type numbers, which two fixture classes turn into
 * messages so that types without a usable class can be tried too. A LogCapture is created before
 * the calls under test, because the log lines, or their absence, are part of the expected result.
 * presentClasses() has no rows: it walks the list of types and examines those that have a class.
 */
#include "client_server_protocol/LogoutRequest.h"
#include "client_server_protocol/RenewWebApiAccessTokenRequest.h"
#include "client_server_protocol/RenewWebApiAccessTokenResponse.h"

#include "MessageClassTable.h"
#include "MessageTableTest.h"
#include "MessageTypeTable.h"

using namespace client_server_protocol;
using client_server_protocol_impl::MessageClassTable;
using client_server_protocol_impl::messageTypeRow;

namespace {

// A message of any type, as no real class would carry it.
class MessageCopyFixtureEvent : public NetworkMessage
{
public:
    // The type is stored unchecked, so a number outside the list, such as 5 or -2, can be carried.
    // clone() is not overridden, which leaves its outcome to the base class and the stored type.
    explicit MessageCopyFixtureEvent(NetworkMessageType type) : NetworkMessage(type, false) {}
    ArgList toArgs() const override { return ArgList(); }
    QString toString() const override { return QStringLiteral("MessageCopyFixtureEvent"); }
};

class MessageCopyFixtureRequest : public Request
{
public:
    // The error reply needs a Request with an id, so this fixture takes one besides the type. It
    // lets any type number be tried as a request, even 160, which belongs to a response.
    MessageCopyFixtureRequest(NetworkMessageType type, qint32 requestId) : Request(type, requestId) {}
    ArgList toArgs() const override { return ArgList(); }
    QString toString() const override { return QStringLiteral("MessageCopyFixtureRequest"); }
};

// The first type of the list whose class does not exist yet, or Unknown.
NetworkMessageType firstMissingType()
{
    const QList<NetworkMessageType> present = MessageClassTable::builtTypes();
    for (qint16 value : NetworkMessageType::allTypes()) {
        const NetworkMessageType type = NetworkMessageType::Value(value);
        // A type without a row in the type table is skipped, so the result is a type that the
        // table knows but for which no class is built.
        if (messageTypeRow(value) && !present.contains(type))
            return type;
    }
    // Unknown doubles as the answer for "none missing", so callers must compare with it before
    // using the result as a type.
    return NetworkMessageType::Unknown;
}

} // namespace

class MessageCopyTest : public QObject
{
    Q_OBJECT

private slots:
    void clone_data()
    {
        QTest::addColumn<MessagePtr>("message");

        // The arguments go to the constructor: 7 is the request id here, and a call without
        // arguments gives the null object of the class. Null objects have rows of their own
        // because a copy must keep the null flag, which the written bytes do not show.
        QTest::newRow("request") << makeMessage<LogoutRequest>(7);
        QTest::newRow("null request") << makeMessage<LogoutRequest>();
        QTest::newRow("response with an error")
            << makeMessage<LogoutResponse>(7, ResponseError(ResponseErrorCode::ClientError, QStringLiteral("no")));
        QTest::newRow("null response") << makeMessage<LogoutResponse>();
        // The negative id shows that a copy keeps the sign.
        QTest::newRow("response with fields")
            << makeMessage<RenewWebApiAccessTokenResponse>(-3, QByteArray(16, '\x5a'));
    }

    // The copy is of the same class with every field; its payloads are
    // shared with the source, not copied.
    void clone()
    {
        QFETCH(MessagePtr, message);

        LogCapture capture;
        const std::unique_ptr<NetworkMessage> copy(message->clone());
        QVERIFY(copy);
        // This has to come before the static casts below: QCOMPARE leaves the function on a
        // mismatch, so they are reached only when the copy has the class of the source.
        QCOMPARE(MessageTableTest::className(*copy), MessageTableTest::className(*message));
        QCOMPARE(copy->type(), message->type());
        QCOMPARE(copy->isNull(), message->isNull());
        QCOMPARE(copy->toByteArray(false), message->toByteArray(false));
        QCOMPARE(copy->toString(), message->toString());
        // The base class getters are compared as well as the bytes, since an error is not on the
        // wire in every response. Requests skip this block.
        if (const auto *response = dynamic_cast<const Response *>(message.get())) {
            QCOMPARE(static_cast<const Response &>(*copy).requestId(), response->requestId());
            QCOMPARE(static_cast<const Response &>(*copy).error(), response->error());
        }
        if (const auto *response = dynamic_cast<const RenewWebApiAccessTokenResponse *>(message.get())) {
            QCOMPARE(static_cast<const RenewWebApiAccessTokenResponse &>(*copy).webApiAccessToken().constData(),
                     response->webApiAccessToken().constData());
        }
        QCOMPARE(capture.lines(), QStringList());
    }

    void cloneRefused_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("log");

        // Unknown and the mark are in the list of types but name no message, so they get a log
        // line of their own. Numbers outside the list, and types whose class is not built, share
        // the "Unhandled case" line.
        QTest::newRow("Unknown") << 0 << QStringList{"critical Unknown is unexpected"};
        QTest::newRow("mark") << 32512 << QStringList{"critical NetworkMessageWithCompressedArgsDataMark is unexpected"};
        QTest::newRow("outside the list") << 5 << QStringList{"critical Unhandled case: 5"};
        QTest::newRow("negative") << -2 << QStringList{"critical Unhandled case: -2"};
        const NetworkMessageType missing = firstMissingType();
        // The row exists only while some type still lacks a class. Once the class table covers the
        // type table, firstMissingType() gives Unknown and the row is left out, since Unknown
        // already has its own row with another log line.
        if (missing != NetworkMessageType::Unknown)
            QTest::newRow("class not written yet") << missing.toInt()
                                                   << QStringList{QStringLiteral("critical Unhandled case: %1").arg(missing.toInt())};
    }

    void cloneRefused()
    {
        QFETCH(int, type);
        QFETCH(QStringList, log);

        const MessageCopyFixtureEvent message{NetworkMessageType::Value(type)};
        LogCapture capture;
        // A refused copy is a null pointer, so callers of clone() have to check the result. The
        // log is compared exactly, which also rules out a second line.
        QVERIFY(!message.clone());
        QCOMPARE(capture.lines(), log);
    }

    void createErrorResponse_data()
    {
        QTest::addColumn<int>("requestType");
        QTest::addColumn<QByteArray>("payload");

        // Request 159 is answered by type 160, written low byte first as a000. Then come the Int32
        // item 06 with id 42 (2a000000) and the ByteArray item 18 with 0b000000, or 11, bytes of
        // error: 02 01 for the code, then 1a, the length 4 and "nope".
        QTest::newRow("logout") << 159 << hex("a000 06 2a000000 18 0b000000 02 01 1a 04000000 6e6f7065");
        // An empty payload stands for "no reply expected". It cannot be mistaken for a real one,
        // as a written message has at least its two type bytes.
        QTest::newRow("type without an error reply") << 243 << QByteArray();
        QTest::newRow("request type without a row") << 90 << QByteArray();
        QTest::newRow("response type") << 160 << QByteArray();
        QTest::newRow("Unknown") << 0 << QByteArray();
        QTest::newRow("mark") << 32512 << QByteArray();
    }

    // The reply carries the request's id and the given error; a type
    // without a reply gives a null pointer and logs nothing.
    void createErrorResponse()
    {
        QFETCH(int, requestType);
        QFETCH(QByteArray, payload);

        const MessageCopyFixtureRequest request(NetworkMessageType::Value(requestType), 42);
        LogCapture capture;
        const QSharedPointer<Response> response =
            NetworkMessage::createErrorResponse(request, ResponseError(QStringLiteral("nope")));
        // Checked before the branch so that it covers both outcomes: finding no reply for a type
        // is a normal answer and must stay silent.
        QCOMPARE(capture.lines(), QStringList());
        if (payload.isEmpty()) {
            QVERIFY(response.isNull());
            return;
        }
        QVERIFY(response);
        QCOMPARE(response->toByteArray(false).toHex(' '), payload.toHex(' '));
    }

    // Every class of the list, generically: its null object has its row's
    // type and the base its name says, copies to its own class, and reads
    // back from its own bytes; an error-reply class answers its request.
    void presentClasses()
    {
        const QList<NetworkMessageType> present = MessageClassTable::builtTypes();
        // Without this an empty class table would let the loop pass without testing a single
        // class.
        QVERIFY(!present.isEmpty());
        LogCapture capture;
        for (qint16 value : NetworkMessageType::allTypes()) {
            const NetworkMessageType type = NetworkMessageType::Value(value);
            const std::unique_ptr<NetworkMessage> null(MessageClassTable::createNull(type));
            // Types without a class must give a null pointer here, and the log check after the
            // loop shows that asking for them is silent, unlike clone() on such a type.
            QCOMPARE(bool(null), present.contains(type));
            if (!null)
                continue;
            const QString name = type.name();
            QVERIFY2(null->type() == type, qPrintable(name));
            QVERIFY2(null->isNull(), qPrintable(name));
            // Comparing the two booleans checks both directions: a name with the suffix needs the
            // base class, and a name without it must not have it. An event therefore has to answer
            // false here and in the next check.
            QVERIFY2(null->isRequest() == name.endsWith(QLatin1String("Request")), qPrintable(name));
            QVERIFY2(null->isResponse() == name.endsWith(QLatin1String("Response")), qPrintable(name));
            // Classes differ in how a null object prints; each prints its name.
            QVERIFY2(null->toString().startsWith(name + QLatin1Char('[')), qPrintable(null->toString()));
            QVERIFY2(null->toString().endsWith(QLatin1Char(']')), qPrintable(null->toString()));

            const std::unique_ptr<NetworkMessage> copy(null->clone());
            QVERIFY2(copy && copy->isNull(), qPrintable(name));
            QCOMPARE(MessageTableTest::className(*copy), MessageTableTest::className(*null));

            // A null meeting request carries an empty duration, which its
            // decoder refuses (its own test shows that).
            if (type != NetworkMessageType::SetMeetingDateTimeDurationRequest) {
                const QByteArray bytes = null->toByteArray(false);
                const std::unique_ptr<NetworkMessage> decoded(NetworkMessage::createFromByteArray(bytes));
                // The null flag is not part of the bytes, so a null object reads back as an
                // ordinary message. That is why the class and the bytes are compared but not the
                // flag.
                QVERIFY2(decoded && !decoded->isNull(), qPrintable(name));
                QCOMPARE(MessageTableTest::className(*decoded), MessageTableTest::className(*null));
                QCOMPARE(decoded->toByteArray(false), bytes);
            }

            const auto *row = messageTypeRow(value);
            // The row is used without a null check, so a type with a class must also have a row in
            // the type table. Unknown in answeredRequest means that this type is no error reply,
            // and the block is skipped.
            if (row->answeredRequest != NetworkMessageType::Unknown) {
                const ResponseError error(ResponseErrorCode::ServerError, QStringLiteral("refused"));
                // The lookup goes by the type of the request, not of the reply. Getting this row's
                // type back shows that the class table and the type table agree on the pair.
                const std::unique_ptr<Response> reply(MessageClassTable::errorReply(row->answeredRequest, 5, error));
                QVERIFY2(reply, qPrintable(name));
                QCOMPARE(reply->type(), type);
                QCOMPARE(reply->requestId(), 5);
                QCOMPARE(reply->error(), error);
                QVERIFY(!reply->isNull());
            }
        }
        QCOMPARE(capture.lines(), QStringList());
    }
};

QTEST_GUILESS_MAIN(MessageCopyTest)
#include "MessageCopyTest.moc"
