/*
 * Pins down how the handshake pair is encoded, printed, decoded and refused, with most rows
 * devoted to decoding. The read rows give input bytes, the bytes expected when the decoded message
 * is written again, and the expected log lines; an empty second value goes with a failed decode.
 * Together they show which trailing arguments may be absent, which values are normalised on the
 * way in, and which gaps make the whole message invalid.
 */
#include "client_server_protocol/HandshakeRequest.h"
#include "client_server_protocol/HandshakeResponse.h"

#include "MessageTableTest.h"

using namespace client_server_protocol;

namespace {

// Sixteen bytes, which is why its length prefix in the rows below is 10000000: lengths are written
// as four bytes, lowest byte first.
const QByteArray ServerId = hex("00112233445566778899aabbccddeeff");

} // namespace

class HandshakeMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        // Numbers are little-endian: port 443 is 0x01bb and is written bb01, and type 32512 is
        // 0x7f00 and is written 007f. The list starts with its element count, here 3, and its
        // elements carry no tags of their own.
        QTest::newRow("HandshakeRequest")
            << makeMessage<HandshakeRequest>(7, 21, HostPort(QStringLiteral("chat.example.org"), quint16(443)),
                                             QList<qint16>{1, 3, 32512})
            << hex("0100 06 07000000 06 15000000 1a 10000000 636861742e6578616d706c652e6f7267 05 bb01 0e 03000000 0100 "
                   "0300 007f")
            << "HandshakeRequest[requestId()=7, m_clientProtocolVersion=21, "
               "m_corvanServerHostPort=HostPort[m_host=chat.example.org, m_port=443], "
               "m_networkMessageTypesSupportedByClient={1,3,32512}]";
        // A default-constructed request still writes all five arguments, with zeros and empty
        // values, while its debug text collapses to Null.
        QTest::newRow("null HandshakeRequest")
            << makeMessage<HandshakeRequest>() << hex("0100 06 00000000 06 00000000 1a 00000000 05 0000 0e 00000000")
            << "HandshakeRequest[Null]";
        // The error is a nested byte array of 25 (0x19) bytes: 2 for the code, 5 for the string
        // tag and length, and 18 for the text. Versions 21 and 22 differ on purpose in effect:
        // swapping minimum and maximum would change both the bytes and the text.
        QTest::newRow("HandshakeResponse with a refusal and a redirect")
            << makeMessage<HandshakeResponse>(7, Refused, qint16(21), qint16(22),
                                              HostPort(QStringLiteral("chat.example.org"), quint16(8443)), ServerId,
                                              QList<qint16>{1, 2, 32512})
            << hex("0200 06 07000000 18 19000000 02 01 1a 12000000 5065726d697373696f6e2064656e6965642e 04 1500 04 "
                   "1600 "
                   "1a 10000000 636861742e6578616d706c652e6f7267 05 fb20 18 10000000 00112233445566778899aabbccddeeff "
                   "0e "
                   "03000000 0100 0200 007f")
            << "HandshakeResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=CommonError, "
               "m_errorText=Permission denied.], m_minProtocolVersionSupportedByServer=21, "
               "m_maxProtocolVersionSupportedByServer=22, "
               "m_redirectHostPort=HostPort[m_host=chat.example.org, m_port=8443], "
               "m_serverId=00112233445566778899aabbccddeeff, "
               "m_networkMessageTypesSupportedByServer={1,2,32512}]";
        // No error is written as a byte array of length 0, and no redirect as an empty host with
        // port 0. Both keep their place, so the arguments after them do not shift.
        QTest::newRow("HandshakeResponse without a redirect: empty host and port 0")
            << makeMessage<HandshakeResponse>(7, ResponseError(), qint16(21), qint16(21), HostPort(), ServerId,
                                              QList<qint16>{1})
            << hex("0200 06 07000000 18 00000000 04 1500 04 1500 1a 00000000 05 0000 18 10000000 "
                   "00112233445566778899aabbccddeeff 0e 01000000 0100")
            << "HandshakeResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=NoError, "
               "m_errorText=], m_minProtocolVersionSupportedByServer=21, "
               "m_maxProtocolVersionSupportedByServer=21, m_redirectHostPort=HostPort[Null], "
               "m_serverId=00112233445566778899aabbccddeeff, m_networkMessageTypesSupportedByServer={1}]";
    }
    void write() { MessageTableTest::write(); }

    // The write rows are shared, so a row added there must also pass the copy and compress test.
    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();
        // Host, port and types may be left out together. They decode to empty values, so writing
        // the message again yields the full five-argument form.
        QTest::newRow("HandshakeRequest of request id and version only")
            << hex("0100 06 07000000 06 15000000")
            << hex("0100 06 07000000 06 15000000 1a 00000000 05 0000 0e 00000000") << QStringList();
        // The five types 5, 3, 3, 32512, 1 come back as the four types 1, 3, 5, 32512, so the
        // count in front of the list drops from 5 to 4.
        QTest::newRow("HandshakeRequest types are sorted and cleared of repeats")
            << hex("0100 06 07000000 06 15000000 1a 10000000 636861742e6578616d706c652e6f7267 05 bb01 0e 05000000 0500 "
                   "0300 0300 007f 0100")
            << hex("0100 06 07000000 06 15000000 1a 10000000 636861742e6578616d706c652e6f7267 05 bb01 0e 04000000 0100 "
                   "0300 0500 007f")
            << QStringList();
        // Indexes count from 0, with the request id first, so the port is argument 3. Once a host
        // is present the port is required.
        QTest::newRow("HandshakeRequest with a host but no port")
            << hex("0100 06 07000000 06 15000000 1a 10000000 636861742e6578616d706c652e6f7267") << QByteArray()
            << QStringList{"critical \"Cannot read quint16 by index 3\"",
                           "critical Cannot create HandshakeRequest from QByteArray"};
        // Arguments are found by position, not by type: the list sits at index 2, where the host
        // string is expected, so the types cannot be sent without host and port.
        QTest::newRow("HandshakeRequest with types but no host")
            << hex("0100 06 07000000 06 15000000 0e 01000000 0100") << QByteArray()
            << QStringList{"critical \"Cannot read QString by index 2\"",
                           "critical Cannot create HandshakeRequest from QByteArray"};
        // The surplus sixth argument is dropped without a log line, so a longer request still
        // decodes, and the rewritten bytes no longer contain it.
        QTest::newRow("HandshakeRequest with an extra argument")
            << hex("0100 06 07000000 06 15000000 1a 10000000 636861742e6578616d706c652e6f7267 05 bb01 0e 01000000 0100 "
                   "01 01")
            << hex("0100 06 07000000 06 15000000 1a 10000000 636861742e6578616d706c652e6f7267 05 bb01 0e 01000000 0100")
            << QStringList();
        // The first six arguments reach up to the redirect port. The server id and the types that
        // would follow decode as empty.
        QTest::newRow("HandshakeResponse of the first six arguments")
            << hex("0200 06 07000000 18 00000000 04 1500 04 1500 1a 10000000 636861742e6578616d706c652e6f7267 05 bb01")
            << hex("0200 06 07000000 18 00000000 04 1500 04 1500 1a 10000000 636861742e6578616d706c652e6f7267 05 bb01 "
                   "18 "
                   "00000000 0e 00000000")
            << QStringList();
        // Port 443 without a host is reset to 0, so the redirect becomes null instead of half
        // filled. The types 2, 1, 2 are also reduced to 1, 2, as in the request.
        QTest::newRow("HandshakeResponse redirect without a host is no redirect")
            << hex("0200 06 07000000 18 00000000 04 1500 04 1500 1a 00000000 05 bb01 18 00000000 0e 03000000 0200 0100 "
                   "0200")
            << hex("0200 06 07000000 18 00000000 04 1500 04 1500 1a 00000000 05 0000 18 00000000 0e 02000000 0100 0200")
            << QStringList();
        // The opposite half: with port 0 the host is cleared too. A redirect survives decoding
        // only when both parts are set.
        QTest::newRow("HandshakeResponse redirect without a port is no redirect")
            << hex("0200 06 07000000 18 00000000 04 1500 04 1500 1a 10000000 636861742e6578616d706c652e6f7267 05 0000")
            << hex("0200 06 07000000 18 00000000 04 1500 04 1500 1a 00000000 05 0000 18 00000000 0e 00000000")
            << QStringList();
        // Five arguments are one too few. Unlike the request, which names the index it could not
        // read, the response logs its whole argument list.
        QTest::newRow("HandshakeResponse without the redirect port")
            << hex("0200 06 07000000 18 00000000 04 1500 04 1500 1a 10000000 636861742e6578616d706c652e6f7267")
            << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, ByteArray(0)[], Int16:21, Int16:21, "
                           "String[chat.example.org]]\"",
                           "critical Cannot create HandshakeResponse from QByteArray"};
    }
    void read() { MessageTableTest::read(); }

    // The answer to a refused request: its request id, the error, and the
    // fields the reply gives in place of its data.
    void errorReply_data()
    {
        MessageTableTest::addErrorReplyColumns();
        // The reply keeps request id 7 and carries the error, but does not echo the client's
        // version 21: both version bounds are 0, and the redirect, server id and types are empty.
        QTest::newRow("HandshakeRequest") << makeMessage<HandshakeRequest>(7, 21, HostPort(), QList<qint16>())
                                          << hex("0200 06 07000000 18 19000000 02 01 1a 12000000 "
                                                 "5065726d697373696f6e2064656e6965642e 04 0000 04 0000 "
                                                 "1a 00000000 05 0000 18 00000000 0e 00000000");
    }
    void errorReply() { MessageTableTest::errorReply(Refused); }
};

QTEST_GUILESS_MAIN(HandshakeMessagesTest)
#include "HandshakeMessagesTest.moc"
