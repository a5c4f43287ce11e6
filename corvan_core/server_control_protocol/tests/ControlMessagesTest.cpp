/*
 * Checks the control messages against exact payload bytes, in both directions, and checks the log
 * lines that go with refused payloads. The data functions give rows of messages, hex payloads and
 * expected texts. fieldsOf() flattens a message into a list of strings, so that messages of
 * different classes can be compared in one way. LogCapture objects gather what is logged while a
 * test runs, which lets the tests demand silence on success and exact lines on failure.
 */
#include "server_control_protocol/CreateOrUpdateAdminAccountCommand.h"
#include "server_control_protocol/PingRequest.h"
#include "server_control_protocol/PingResponse.h"
#include "server_control_protocol/ServerErrorEvent.h"
#include "server_control_protocol/ServerInitialInfoRequest.h"
#include "server_control_protocol/ServerInitialInfoResponse.h"

#include "DataFrame.h"
#include "HexBytes.h"
#include "LogCapture.h"

#include <QSharedPointer>
#include <QTest>

#include <memory>
#include <typeinfo>

using namespace corvan_server_control_protocol;

using MessagePtr = QSharedPointer<const NetworkMessage>;
// Makes the pointer type known to Qt's meta-type system, through which test columns and QFETCH
// pass their values.
Q_DECLARE_METATYPE(MessagePtr)

namespace {

// 40 characters long, which is the length seen in the payload (28 hex) and in the masked text
// "***(40)".
const QString PasswordHash = QStringLiteral("5bc321d213e91c51bdc9f308e3206873acf1293f");
// The u-umlaut takes two bytes in UTF-8, so these 22 characters travel as 23 bytes. A length
// counted in characters would show up as a wrong payload.
const QString Explanation = QStringLiteral("Dienst nicht verf\u00fcgbar");
// 11 characters but 12 bytes in UTF-8, again because of one umlaut.
const QString WorkingDirectory = QStringLiteral("/srv/corv\u00e4n");

// NetworkMessage is abstract, so a column can hold messages only through pointers; the shared
// pointer lets rows be copied while one message stays alive.
template<typename Message, typename... Args>
MessagePtr make(Args... args)
{
    return MessagePtr(new Message(args...));
}

// Every field a message shows through its accessors, so a failing row
// names the field that went wrong.
QStringList fieldsOf(const NetworkMessage &message)
{
    // The expected lists in the rows must follow the order of the checks below: type and null
    // flag, the request id of the base class, then the fields of the concrete class.
    QStringList fields{QStringLiteral("type=%1").arg(message.type().toInt()),
                       QStringLiteral("isNull=") + (message.isNull() ? "true" : "false")};
    // The checks are not exclusive: a PingRequest matches here for its id and again further down
    // for its own fields.
    if (const auto *request = dynamic_cast<const Request *>(&message))
        fields << QStringLiteral("requestId=%1").arg(request->requestId());
    if (const auto *response = dynamic_cast<const Response *>(&message))
        fields << QStringLiteral("requestId=%1").arg(response->requestId());
    if (const auto *event = dynamic_cast<const ServerErrorEvent *>(&message))
        fields << QStringLiteral("explanation=") + event->explanation();
    if (const auto *ping = dynamic_cast<const PingRequest *>(&message))
        fields << QStringLiteral("clientTimestampUtcMillis=%1").arg(ping->clientTimestampUtcMillis())
               << QStringLiteral("processId=%1").arg(ping->processId());
    if (const auto *pong = dynamic_cast<const PingResponse *>(&message))
        fields << QStringLiteral("clientTimestampUtcMillis=%1").arg(pong->clientTimestampUtcMillis());
    if (const auto *info = dynamic_cast<const ServerInitialInfoResponse *>(&message))
        fields << QStringLiteral("processId=%1").arg(info->processId())
               << QStringLiteral("workingDirectory=") + info->workingDirectory()
               << QStringLiteral("host=") + info->host() << QStringLiteral("port=%1").arg(info->port());
    if (const auto *command = dynamic_cast<const CreateOrUpdateAdminAccountCommand *>(&message))
        fields << QStringLiteral("userName=") + command->userName()
               << QStringLiteral("passwordHash=") + command->passwordHash()
               << QStringLiteral("lastModifiedUtcMillis=%1").arg(command->lastModifiedUtcMillis());
    return fields;
}

} // namespace

// Qt Test runs a slot once for each row of the function of the same name with "_data" added, so
// such pairs must be renamed together.
class ControlMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    // One message of each class with its exact payload and its fields.
    void toByteArray_data()
    {
        // The values streamed into a row must come in the order and with the types of these
        // columns.
        QTest::addColumn<MessagePtr>("message");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QStringList>("fields");

        // After the type 0100 comes one item: the String tag 1a, the length 17 hex (23 bytes) as
        // 32-bit little-endian, then the UTF-8 text.
        QTest::newRow("ServerErrorEvent")
            << make<ServerErrorEvent>(Explanation)
            << hex("0100 1a 17000000 4469656e7374206e696368742076657266c3bc67626172")
            << QStringList{"type=1", "isNull=false", "explanation=" + Explanation};
        // Tag 06 precedes an Int32 and tag 08 an Int64, both little-endian: 4242 is 1092 hex and
        // appears as 92 10 followed by six zero bytes.
        QTest::newRow("PingRequest")
            << make<PingRequest>(7, qint64(1700000000123), qint64(4242))
            << hex("0a00 06 07000000 08 7b68e5cf8b010000 08 9210000000000000")
            << QStringList{"type=10", "isNull=false", "requestId=7", "clientTimestampUtcMillis=1700000000123",
                           "processId=4242"};
        // Negative numbers travel in two's complement, so -2 becomes feffffff and -1 is all ff
        // bytes.
        QTest::newRow("PingResponse negative numbers")
            << make<PingResponse>(-2, qint64(-1)) << hex("0b00 06 feffffff 08 ffffffffffffffff")
            << QStringList{"type=11", "isNull=false", "requestId=-2", "clientTimestampUtcMillis=-1"};
        // The largest qint32 as request id, 7fffffff hex.
        QTest::newRow("ServerInitialInfoRequest")
            << make<ServerInitialInfoRequest>(2147483647) << hex("0c00 06 ffffff7f")
            << QStringList{"type=12", "isNull=false", "requestId=2147483647"};
        // Covers each kind of item this message uses, with tag 05 for the UInt16 port at its upper
        // limit of 65535. The directory's length is 0c, 12 bytes for 11 characters.
        QTest::newRow("ServerInitialInfoResponse")
            << make<ServerInitialInfoResponse>(9, qint64(31337), WorkingDirectory, QStringLiteral("10.0.0.5"),
                                               quint16(65535))
            << hex("0d00 06 09000000 08 697a000000000000 1a 0c000000 2f7372762f636f7276c3a46e"
                   " 1a 08000000 31302e302e302e35 05 ffff")
            << QStringList{"type=13",          "isNull=false",     "requestId=9", "processId=31337",
                           "workingDirectory=" + WorkingDirectory, "host=10.0.0.5", "port=65535"};
        // Null QStrings go out as Strings of length 0 and do not make the message null. fieldsOf()
        // shows null and empty texts alike, so the same row also suits the decoded message.
        QTest::newRow("ServerInitialInfoResponse empty texts")
            << make<ServerInitialInfoResponse>(1, qint64(0), QString(), QString(), quint16(0))
            << hex("0d00 06 01000000 08 0000000000000000 1a 00000000 1a 00000000 05 0000")
            << QStringList{"type=13", "isNull=false", "requestId=1", "processId=0", "workingDirectory=", "host=",
                           "port=0"};
        // The hash travels as its 40 characters of text, one byte each, and not as 20 raw bytes.
        QTest::newRow("CreateOrUpdateAdminAccountCommand")
            << make<CreateOrUpdateAdminAccountCommand>(QStringLiteral("admin"), PasswordHash, qint64(1700000000000))
            << hex("0e00 1a 05000000 61646d696e 1a 28000000"
                   " 35626161363165346339623933663366303638323235306236636638333331623765653638666438"
                   " 08 0068e5cf8b010000")
            << QStringList{"type=14", "isNull=false", "userName=admin", "passwordHash=" + PasswordHash,
                           "lastModifiedUtcMillis=1700000000000"};
    }

    void toByteArray()
    {
        QFETCH(MessagePtr, message);
        QFETCH(QByteArray, payload);
        QFETCH(QStringList, fields);
        // Comparing the fields first separates a constructor or accessor that mixes up values from
        // an error in the encoding.
        QCOMPARE(fieldsOf(*message), fields);
        // Hex with spaces keeps a mismatch readable, as the payloads hold many unprintable bytes.
        QCOMPARE(message->toByteArray().toHex(' '), payload.toHex(' '));
    }

    // The same rows serve both directions, so each payload that is written is also read back.
    void createFromByteArray_data() { toByteArray_data(); }

    void createFromByteArray()
    {
        QFETCH(MessagePtr, message);
        QFETCH(QByteArray, payload);
        QFETCH(QStringList, fields);
        // Has to exist before the call below for that call's log lines to be caught.
        LogCapture capture;
        const std::unique_ptr<NetworkMessage> decoded(NetworkMessage::createFromByteArray(payload));
        // Checked ahead of the pointer, so that a refused payload fails with its logged reason on
        // show.
        QCOMPARE(capture.lines(), QStringList());
        // QVERIFY leaves the function on failure, which keeps the lines below from dereferencing
        // null.
        QVERIFY(decoded);
        // typeid of a dereferenced polymorphic pointer gives the class of the object itself, so
        // this proves that the right decoder was chosen.
        QCOMPARE(typeid(*decoded).name(), typeid(*message).name());
        QCOMPARE(fieldsOf(*decoded), fields);
    }

    // The list is not counted: items past the last expected one are ignored.
    void extraItemsIgnored_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QStringList>("fields");
        // The second String, "b", must neither replace nor extend the explanation "a".
        QTest::newRow("ServerErrorEvent, second String")
            << hex("0100 1a 01000000 61 1a 01000000 62") << QStringList{"type=1", "isNull=false", "explanation=a"};
        // The surplus items are of other types than the id, and one is an empty String; they still
        // have to be well formed, since the whole list is parsed before the class reads it.
        QTest::newRow("ServerInitialInfoRequest, Int64 and String after the id")
            << hex("0c00 06 05000000 08 0100000000000000 1a 00000000")
            << QStringList{"type=12", "isNull=false", "requestId=5"};
    }

    void extraItemsIgnored()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QStringList, fields);
        LogCapture capture;
        const std::unique_ptr<NetworkMessage> decoded(NetworkMessage::createFromByteArray(payload));
        // Surplus items are passed over silently, without even a warning.
        QCOMPARE(capture.lines(), QStringList());
        QVERIFY(decoded);
        QCOMPARE(fieldsOf(*decoded), fields);
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QStringList>("log");

        // The number in this line is 0 in each row that uses it, because type() has already
        // replaced an unlisted number with Unknown.
        const auto unexpectedType = [](int type) {
            return QStringLiteral("critical Unexpected NetworkMessage::NetworkMessageType: %1").arg(type);
        };
        // The quotes are part of the expected text, as QDebug puts them around a QString.
        const auto cannotCreate = [](const char *name) {
            return QStringLiteral("critical Cannot create \"%1\" from QByteArray").arg(QLatin1String(name));
        };
        // The odd spacing comes from QDebug, which adds a space between streamed values: the text
        // ends in "small: " and gains one more before the number.
        const QString tooSmall = QStringLiteral("critical serializedNetworkMessage.length() too small:  %1 . "
                                                "Must be at least 2 .");

        // Two lines are expected: type() reports the length and returns Unknown, then
        // createFromByteArray() finds no decoder for Unknown.
        QTest::newRow("empty") << QByteArray() << QStringList{tooSmall.arg(0), unexpectedType(0)};
        // 0a alone would be the low byte of a PingRequest's type, but a type needs both bytes.
        QTest::newRow("one byte") << hex("0a") << QStringList{tooSmall.arg(1), unexpectedType(0)};
        // Unknown is in the name table, so the number 0 gives no "Unexpected value" line; it is
        // refused only for want of a decoder.
        QTest::newRow("type 0") << hex("0000 06 01000000") << QStringList{unexpectedType(0)};
        // 2 lies in the gap between ServerErrorEvent (1) and PingRequest (10).
        QTest::newRow("type 2") << hex("0200") << QStringList{"critical Unexpected value: 2", unexpectedType(0)};
        // One above the highest type, 14. Its argument is well formed, so only the type can be the
        // cause.
        QTest::newRow("type 15") << hex("0f00 06 01000000")
                                 << QStringList{"critical Unexpected value: 15", unexpectedType(0)};
        // Shows that the type is read as signed; unsigned, ffff would be logged as 65535.
        QTest::newRow("type -1") << hex("ffff") << QStringList{"critical Unexpected value: -1", unexpectedType(0)};
        // 266 is 010a hex. The items would fit a PingRequest, so a reader that looked only at the
        // low byte, 10, would accept this payload.
        QTest::newRow("type 266, low byte 10") << hex("0a01 06 01000000 08 0000000000000000 08 0000000000000000")
                                               << QStringList{"critical Unexpected value: 266", unexpectedType(0)};

        // The String claims 5 bytes and only 2 follow. The list fails to parse before a message
        // class sees it, so the log names no class.
        QTest::newRow("item cut short") << hex("0100 1a 05000000 6162") << QStringList{"critical Cannot create args"};
        // No item starts with tag 00 here, so the list is refused although the type is a valid
        // PingRequest.
        QTest::newRow("invalid tag") << hex("0a00 00") << QStringList{"critical Cannot create args"};
        // The claimed length is 2147483647 with a single byte behind it, so the length has to be
        // checked against what is left.
        QTest::newRow("length beyond the end")
            << hex("0e00 1a ffffff7f 61") << QStringList{"critical Cannot create args"};

        // A ByteArray with the same content as a String is not taken for one; the tag, 18 instead
        // of 1a, decides.
        QTest::newRow("ServerErrorEvent, ByteArray")
            << hex("0100 18 01000000 61")
            << QStringList{"critical Wrong args: \"ArgList[ByteArray(1)[97]]\"", cannotCreate("ServerErrorEvent")};
        // The id 7 would fit an Int32, but the reader does not narrow an Int64 item.
        QTest::newRow("PingRequest, id as Int64")
            << hex("0a00 08 0700000000000000 08 0100000000000000 08 0200000000000000")
            << QStringList{"critical Wrong args: \"ArgList[Int64:7, Int64:1, Int64:2]\"", cannotCreate("PingRequest")};
        // Both items present are right, so this row covers a list that ends too early.
        QTest::newRow("PingRequest, no process id")
            << hex("0a00 06 07000000 08 0100000000000000")
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:1]\"", cannotCreate("PingRequest")};
        // The reverse of the Int64 id above: an Int32 is not widened to Int64 either.
        QTest::newRow("PingResponse, timestamp as Int32")
            << hex("0b00 06 07000000 06 01000000")
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int32:1]\"", cannotCreate("PingResponse")};
        // An empty list parses without error, so the refusal comes from fromArgs() and the log
        // shows "ArgList[]".
        QTest::newRow("ServerInitialInfoRequest, no items")
            << hex("0c00")
            << QStringList{"critical Wrong args: \"ArgList[]\"", cannotCreate("ServerInitialInfoRequest")};
        // 50 hex is port 80. The value is in range and only the item's type is wrong.
        QTest::newRow("ServerInitialInfoResponse, port as Int32")
            << hex("0d00 06 01000000 08 0200000000000000 1a 01000000 2f 1a 01000000 68 06 50000000")
            << QStringList{"critical Wrong args: \"ArgList[Int32:1, Int64:2, String[/], String[h], Int32:80]\"",
                           cannotCreate("ServerInitialInfoResponse")};
        // The last field is required too; a missing port does not become 0.
        QTest::newRow("ServerInitialInfoResponse, no port")
            << hex("0d00 06 01000000 08 0200000000000000 1a 01000000 2f 1a 01000000 68")
            << QStringList{"critical Wrong args: \"ArgList[Int32:1, Int64:2, String[/], String[h]]\"",
                           cannotCreate("ServerInitialInfoResponse")};
        // The password hash never reaches the log, also not from a refused command.
        QTest::newRow("CreateOrUpdateAdminAccountCommand, no time")
            << hex("0e00 1a 01000000 61 1a 04000000 73656372")
            << QStringList{"critical Wrong args: \"ArgList[String[a], String[***(4)]]\"",
                           cannotCreate("CreateOrUpdateAdminAccountCommand")};
        // The items behind the hash still appear in the log, so the masking replaces one item and
        // keeps the rest of the list.
        QTest::newRow("CreateOrUpdateAdminAccountCommand, time as Int32, items after")
            << hex("0e00 1a 01000000 61 1a 04000000 73656372 06 05000000 1a 01000000 7a")
            << QStringList{"critical Wrong args: \"ArgList[String[a], String[***(4)], Int32:5, String[z]]\"",
                           cannotCreate("CreateOrUpdateAdminAccountCommand")};
        // With a single item there is nothing at the hash's index, so the list is logged as it is.
        QTest::newRow("CreateOrUpdateAdminAccountCommand, user name missing")
            << hex("0e00 08 0100000000000000")
            << QStringList{"critical Wrong args: \"ArgList[Int64:1]\"",
                           cannotCreate("CreateOrUpdateAdminAccountCommand")};
    }

    void refused()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QStringList, log);
        LogCapture capture;
        const std::unique_ptr<NetworkMessage> decoded(NetworkMessage::createFromByteArray(payload));
        // The comparison covers the complete list, so an extra line or a changed order fails as
        // well.
        QCOMPARE(capture.lines(), log);
        QVERIFY(!decoded);
    }

    void type_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QStringList>("log");
        // Two bytes are enough for the static type(), which needs no argument list.
        QTest::newRow("type alone") << hex("0d00") << 13 << QStringList();
        // The arguments are not looked at.
        QTest::newRow("type and garbage") << hex("0e00 ffffff") << 14 << QStringList();
        // One line only, unlike in refused_data(), because type() is called directly and no
        // decoder is looked up.
        QTest::newRow("one byte") << hex("0e") << 0
                                  << QStringList{"critical serializedNetworkMessage.length() too small:  1 . "
                                                 "Must be at least 2 ."};
        // An unlisted number comes back as 0, with the original 3 kept only in the log.
        QTest::newRow("unknown") << hex("0300") << 0 << QStringList{"critical Unexpected value: 3"};
    }

    void type()
    {
        QFETCH(QByteArray, payload);
        QFETCH(int, expected);
        QFETCH(QStringList, log);
        LogCapture capture;
        // Compared as int so that a failing row prints both numbers.
        QCOMPARE(NetworkMessage::type(payload).toInt(), expected);
        QCOMPARE(capture.lines(), log);
    }

    void toString_data()
    {
        QTest::addColumn<MessagePtr>("message");
        QTest::addColumn<QString>("expected");

        QTest::newRow("ServerErrorEvent") << make<ServerErrorEvent>(Explanation)
                                          << "ServerErrorEvent[m_explanation=" + Explanation + "]";
        // Null messages are built with the default constructor directly, since make() is used here
        // for messages with values.
        QTest::newRow("ServerErrorEvent null") << MessagePtr(new ServerErrorEvent) << "ServerErrorEvent[Null]";
        // The process id is left out of the ping's text.
        QTest::newRow("PingRequest") << make<PingRequest>(7, qint64(1700000000123), qint64(4242))
                                     << "PingRequest[m_requestId=7, m_clientTimestampUtcMillis=1700000000123]";
        QTest::newRow("PingRequest null") << MessagePtr(new PingRequest) << "PingRequest[Null]";
        // Negative numbers print in plain decimal.
        QTest::newRow("PingResponse") << make<PingResponse>(-2, qint64(-1))
                                      << "PingResponse[m_requestId=-2, m_clientTimestampUtcMillis=-1]";
        QTest::newRow("PingResponse null") << MessagePtr(new PingResponse) << "PingResponse[Null]";
        QTest::newRow("ServerInitialInfoRequest")
            << make<ServerInitialInfoRequest>(12) << "ServerInitialInfoRequest[m_requestId=12]";
        QTest::newRow("ServerInitialInfoRequest null")
            << MessagePtr(new ServerInitialInfoRequest) << "ServerInitialInfoRequest[Null]";
        // This class prints through ToStringBuilder, so the pairs carry the labels given there,
        // "isNull()" and "requestId()" among them.
        QTest::newRow("ServerInitialInfoResponse")
            << make<ServerInitialInfoResponse>(9, qint64(31337), WorkingDirectory, QStringLiteral("10.0.0.5"),
                                               quint16(5222))
            << "ServerInitialInfoResponse[isNull()=false, requestId()=9, m_processId=31337, m_workingDirectory="
                   + WorkingDirectory + ", m_host=10.0.0.5, m_port=5222]";
        // A null response still prints all its pairs.
        QTest::newRow("ServerInitialInfoResponse null")
            << MessagePtr(new ServerInitialInfoResponse)
            << "ServerInitialInfoResponse[isNull()=true, requestId()=0, m_processId=0, m_workingDirectory=, "
               "m_host=, m_port=0]";
        // The mask shows the hash's length, 40, in place of its characters.
        QTest::newRow("CreateOrUpdateAdminAccountCommand")
            << make<CreateOrUpdateAdminAccountCommand>(QStringLiteral("admin"), PasswordHash, qint64(1700000000000))
            << "CreateOrUpdateAdminAccountCommand[isNull()=false, m_userName=admin, m_passwordHash=***(40), "
               "m_lastModifiedUtcMillis=1700000000000]";
        // A null QString has size 0, hence "***(0)".
        QTest::newRow("CreateOrUpdateAdminAccountCommand null")
            << MessagePtr(new CreateOrUpdateAdminAccountCommand)
            << "CreateOrUpdateAdminAccountCommand[isNull()=true, m_userName=, m_passwordHash=***(0), "
               "m_lastModifiedUtcMillis=0]";
    }

    void toString()
    {
        QFETCH(MessagePtr, message);
        QFETCH(QString, expected);
        LogCapture capture;
        QCOMPARE(message->toString(), expected);
        // Printing must not log anything, for null messages as well.
        QCOMPARE(capture.lines(), QStringList());
    }

    // Two messages framed back to back come out of the receive buffer as
    // they went in.
    void throughDataFrames()
    {
        // The two messages differ in class and length, so a wrong frame boundary would spoil the
        // second one.
        const CreateOrUpdateAdminAccountCommand command(QStringLiteral("admin"), PasswordHash, 1700000000000);
        const ServerInitialInfoResponse response(3, 77, WorkingDirectory, QStringLiteral("::1"), 443);
        QByteArray buffer = DataFrame(command.toByteArray()).toByteArray();
        buffer += DataFrame(response.toByteArray()).toByteArray();

        LogCapture capture;
        // Shared pointers, because elements of a QList should be copyable and a unique_ptr is not.
        QList<std::shared_ptr<NetworkMessage>> received;
        for (int i = 0; i < 2; ++i) {
            // Takes the buffer by pointer and removes the frame it has read, so the next turn
            // starts at the second message.
            const DataFrame frame = DataFrame::readFrom(&buffer, DataFrame::DefaultMaxDataLength);
            // A null frame means that none could be read; stopping here keeps its payload from
            // being decoded.
            QVERIFY(!frame.isNull());
            received.append(std::shared_ptr<NetworkMessage>(NetworkMessage::createFromByteArray(frame.payload())));
            QVERIFY(received.last());
        }
        // Nothing may be left over once both frames are out.
        QVERIFY(buffer.isEmpty());
        QCOMPARE(capture.lines(), QStringList());
        // The order of arrival has to match the order in which the frames were appended.
        QCOMPARE(fieldsOf(*received.at(0)), fieldsOf(command));
        QCOMPARE(fieldsOf(*received.at(1)), fieldsOf(response));
    }
};

// Supplies a main() that runs the tests without a GUI. The moc file is included below because the
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(ControlMessagesTest)
#include "ControlMessagesTest.moc"
