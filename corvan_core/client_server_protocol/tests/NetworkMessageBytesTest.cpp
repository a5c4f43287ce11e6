/*
 * Checks the byte form of messages in both directions: when the writer compresses, which payloads
 * the reader accepts, and which log lines a refusal leaves. A plain payload is a two-byte type,
 * low byte first, followed by the argument list; a compressed one starts with a mark, then has the
 * type and the qCompress() form of the arguments. The writer is tested through a fixture with free
 * type and arguments, the reader through real logout and thumbnail requests. Two further tests
 * cover the sizes known before inflating and the argument sizes that a received message remembers.
 */
#include "client_server_protocol/LogoutRequest.h"
#include "client_server_protocol/NetworkMessage.h"
#include "client_server_protocol/UserThumbnailsRequest.h"

#include "HexBytes.h"
#include "LogCapture.h"

#include <QTest>

#include <memory>

using namespace client_server_protocol;

namespace {

// A message of any type with any arguments, for the writer alone.
class NetworkMessageBytesFixture : public NetworkMessage
{
public:
    NetworkMessageBytesFixture(NetworkMessageType type, const ArgList &args)
        : NetworkMessage(type, false)
        , m_args(args)
    {
    }
    // toByteArray() is not overridden, so it writes exactly the list given to the constructor, and
    // a test controls the argument size to the byte.
    ArgList toArgs() const override { return m_args; }
    QString toString() const override { return QStringLiteral("NetworkMessageBytesFixture"); }

private:
    ArgList m_args;
};

// One ByteArray item whose list bytes are exactly `size` long.
ArgList argsOfSize(qsizetype size)
{
    ArgList args;
    // A ByteArray item starts with one tag byte and a four-byte length, hence the 5: a size of 256
    // gives 251 letters. The size must be at least 5.
    args.appendByteArray(QByteArray(size - 5, 'a'));
    return args;
}

QByteArray typeBytes(int type)
{
    // Low byte first, as on the wire: 160 becomes a0 00 and 393, which is 0x0189, becomes 89 01.
    return QByteArray(1, char(type & 0xff)) + char(type >> 8);
}

// The two bytes read as 0x7f00, or 32512, the value of NetworkMessageWithCompressedArgsDataMark.
// It stands where the type would be, so no real message may use that number.
const QByteArray Mark = hex("007f");

} // namespace

class NetworkMessageBytesTest : public QObject
{
    Q_OBJECT

private slots:
    void toByteArray_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("argsSize");
        QTest::addColumn<bool>("isCompressionAllowed");
        QTest::addColumn<bool>("compressed");

        // The limit counts the argument bytes alone, without the two bytes of the type. Exactly
        // 256 stays plain and 257 is the first size to be compressed.
        QTest::newRow("256 bytes stay plain") << 160 << 256 << true << false;
        QTest::newRow("257 bytes are compressed") << 160 << 257 << true << true;
        QTest::newRow("not allowed") << 160 << 5000 << false << false;
        QTest::newRow("incompressible type") << 380 << 5000 << true << false;
        // Being incompressible belongs to a single type, not to a request and its response
        // together: type 20 is excluded, while 19 is compressed.
        QTest::newRow("incompressible response's request") << 19 << 5000 << true << true;
        QTest::newRow("last type, compressible") << 393 << 257 << true << true;
    }

    void toByteArray()
    {
        QFETCH(int, type);
        QFETCH(int, argsSize);
        QFETCH(bool, isCompressionAllowed);
        QFETCH(bool, compressed);

        const ArgList args = argsOfSize(argsSize);
        const NetworkMessageBytesFixture message(NetworkMessageType::Value(type), args);
        // The type stays readable in front of the compressed part. Level -1 is the zlib default,
        // and because the bytes are compared exactly, the writer has to use a level with the same
        // output.
        const QByteArray expected = compressed ? Mark + typeBytes(type) + qCompress(args.bytes(), -1)
                                               : typeBytes(type) + args.bytes();
        QCOMPARE(message.toByteArray(isCompressionAllowed), expected);
    }

    // Compression is transparent: both payloads read back as equal messages.
    void compressedPayloadReadsBack()
    {
        // The 400 characters push the arguments over the limit of 256 bytes, so that
        // toByteArray(true) really compresses.
        const LogoutResponse response(9, ResponseError(ResponseErrorCode::ServerError, QString(400, QLatin1Char('x'))));
        const QByteArray compressed = response.toByteArray(true);
        QVERIFY(compressed.startsWith(Mark));
        QVERIFY(compressed.size() < response.toByteArray(false).size());

        LogCapture capture;
        const std::unique_ptr<NetworkMessage> decoded(NetworkMessage::createFromByteArray(compressed));
        QCOMPARE(capture.lines(), QStringList());
        QVERIFY(decoded);
        const auto *copy = dynamic_cast<const LogoutResponse *>(decoded.get());
        QVERIFY(copy);
        QCOMPARE(copy->requestId(), 9);
        QCOMPARE(copy->error(), response.error());
        // The plain forms are compared because they show the arguments themselves, independent of
        // how the copy arrived.
        QCOMPARE(copy->toByteArray(false), response.toByteArray(false));
    }

    void createFromByteArray_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("requestId");
        QTest::addColumn<QStringList>("log");

        const QStringList noType{"critical Cannot read quint16 from serializedNetworkMessage"};
        const QStringList noInflate{"critical Cannot uncompress args"};
        const QByteArray logoutArgs = hex("06 07000000");

        // 9f00 is type 159, the logout request; 06 starts an Int32 item and 07000000 is the id 7,
        // low byte first.
        QTest::newRow("plain") << hex("9f00 06 07000000") << 7 << QStringList();
        // The size limit binds the writer only. The reader inflates whatever follows a mark, even
        // these five argument bytes.
        QTest::newRow("compressed, though small") << Mark + hex("9f00") + qCompress(logoutArgs) << 7 << QStringList();
        QTest::newRow("empty") << QByteArray() << -1 << noType;
        QTest::newRow("one byte") << hex("9f") << -1 << noType;
        // After a mark the type is read again, so a payload ending there fails with the same line
        // as an empty one.
        QTest::newRow("mark alone") << Mark << -1 << noType;
        QTest::newRow("mark and one byte") << Mark + hex("9f") << -1 << noType;
        // A mark is accepted once. The second one stands where the type belongs and is refused
        // before anything is inflated.
        QTest::newRow("two marks") << Mark + Mark + qCompress(logoutArgs) << -1
                                   << QStringList{"critical NetworkMessageWithCompressedArgsDataMark is unexpected"};
        // 0 is a listed value, so only the reader complains. For the gap and for 65535 the number
        // lookup logs first and the reader second. The type is read unsigned, which is why ffff
        // shows as 65535 and not as -1.
        QTest::newRow("type 0") << hex("0000 06 07000000") << -1 << QStringList{"critical Unexpected typeValue= 0"};
        QTest::newRow("type in a gap") << hex("0500") << -1
                                       << QStringList{"critical Unexpected value: 5", "critical Unexpected typeValue= 5"};
        QTest::newRow("type 65535") << hex("ffff") << -1
                                    << QStringList{"critical Unexpected value: 65535",
                                                   "critical Unexpected typeValue= 65535"};
        // The Int32 item has two of its four bytes, so no argument list can be built and no
        // message class is asked.
        QTest::newRow("arguments that are no list") << hex("9f00 06 0700") << -1
                                                    << QStringList{"critical Cannot create args"};
        // An empty String item is a valid list, so it gets as far as the request class, which
        // refuses it because it expects an id. The class and the reader's failure leave a line
        // each.
        QTest::newRow("arguments of the wrong types")
            << hex("9f00 1a 00000000") << -1
            << QStringList{"critical Wrong args: \"ArgList[String[]]\"",
                           "critical Cannot create LogoutRequest from QByteArray"};
        // A payload that does not inflate is refused as a whole; it never
        // becomes a message read from empty arguments.
        QTest::newRow("compressed part missing") << Mark + hex("9f00") << -1 << noInflate;
        // qCompress() data starts with the inflated length, high byte first. The length 5 is
        // plausible here, but the bytes after it are no zlib stream.
        QTest::newRow("compressed part corrupt") << Mark + hex("9f00 00000005 0102030405") << -1 << noInflate;
        // A zlib stream ends in a four-byte checksum, so cutting two bytes leaves the content
        // whole and only the check incomplete. That must still be refused.
        QTest::newRow("compressed part truncated") << Mark + hex("9f00") + qCompress(logoutArgs).chopped(2) << -1
                                                   << noInflate;
        // The real length is replaced by 0x04000001, or 67108865, while the stream stays intact,
        // so the announced length alone causes the refusal.
        QTest::newRow("announced length beyond the cap")
            << Mark + hex("9f00 04000001") + qCompress(logoutArgs).mid(4) << -1 << noInflate;
    }

    void createFromByteArray()
    {
        QFETCH(QByteArray, payload);
        QFETCH(int, requestId);
        QFETCH(QStringList, log);

        LogCapture capture;
        const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(payload));
        QCOMPARE(capture.lines(), log);
        // -1 marks the rows that must be refused; the accepted rows have the id 7. The log was
        // compared first, so it is checked for both kinds.
        if (requestId < 0) {
            QVERIFY(!message);
            return;
        }
        const auto *request = dynamic_cast<const LogoutRequest *>(message.get());
        QVERIFY(request);
        QVERIFY(!request->isNull());
        QCOMPARE(request->requestId(), requestId);
    }

    // The work of reading a payload, known before it is inflated: what a
    // compressed one announces, never less than the payload itself.
    void announcedArgumentsSize_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<qint64>("size");

        const QByteArray logout = hex("9f00 06 07000000");
        QTest::newRow("plain") << logout << qint64(logout.size());
        QTest::newRow("compressed") << Mark + hex("9f00") + qCompress(QByteArray(5000, 'x')) << qint64(5000);
        // The function reports the announced number as it stands, even where reading would refuse
        // it. 4294967295 does not fit a signed 32-bit number, hence qint64.
        QTest::newRow("announced beyond the cap") << Mark + hex("9f00 ffffffff 00") << qint64(0xffffffff);
        // One byte is announced, but the payload has 2 for the mark, 2 for the type, 4 for the
        // length and 8 more. The larger number, 16, counts.
        QTest::newRow("announced less than the payload") << Mark + hex("9f00 00000001 0102030405060708") << qint64(16);
        // Two of the four length bytes are there, so nothing is announced and the 6 bytes of the
        // payload are the answer.
        QTest::newRow("mark with a cut length") << Mark + hex("9f00 0000") << qint64(6);
        QTest::newRow("empty") << QByteArray() << qint64(0);
    }

    void announcedArgumentsSize()
    {
        QFETCH(QByteArray, payload);
        QFETCH(qint64, size);
        QCOMPARE(NetworkMessage::announcedArgumentsSize(payload), size);
    }

    // A message read from a payload keeps the sizes its arguments had there,
    // also where it keeps less (ids once each), and so does its copy; a
    // message made here has none.
    void receivedArgumentSizes_data()
    {
        QTest::addColumn<bool>("isCompressed");
        QTest::newRow("plain") << false;
        QTest::newRow("compressed") << true;
    }

    void receivedArgumentSizes()
    {
        QFETCH(bool, isCompressed);
        ArgList args;
        args.appendInt32(7);
        // The same id five times makes the two numbers differ: the message keeps one id, but the
        // recorded size must stay 5.
        args.appendInt64List({3, 3, 3, 3, 3});
        const int type = NetworkMessageType::UserThumbnailsRequest;
        const QByteArray payload = isCompressed ? Mark + typeBytes(type) + qCompress(args.bytes())
                                                : typeBytes(type) + args.bytes();
        const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(payload));
        QVERIFY(message);
        QCOMPARE(static_cast<const UserThumbnailsRequest &>(*message).userIds().list(), QList<qint64>{3});
        const auto sizesOf = [](const NetworkMessage &m) {
            QList<std::pair<int, qint64>> sizes;
            for (const ArgList::ItemSize &size : m.receivedArgumentSizes())
                sizes.append({int(size.kind.value()), size.count});
            return sizes;
        };
        // An item without a count, such as the Int32 request id, is recorded with -1, so it cannot
        // be confused with an empty list.
        const QList<std::pair<int, qint64>> expected{{ArgType::Int32, -1}, {ArgType::Int64List, 5}};
        QCOMPARE(sizesOf(*message), expected);
        QCOMPARE(sizesOf(*std::unique_ptr<NetworkMessage>(message->clone())), expected);
        // No payload was read for this one, so the list is empty even though the message has an
        // argument to write.
        const LogoutRequest made(7);
        QVERIFY(made.receivedArgumentSizes().isEmpty());
    }
};

QTEST_GUILESS_MAIN(NetworkMessageBytesTest)
#include "NetworkMessageBytesTest.moc"
