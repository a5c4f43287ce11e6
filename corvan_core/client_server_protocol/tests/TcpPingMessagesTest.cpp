/*
 * Checks the ping request and its response as exact bytes, debug text and log lines. The write
 * rows also run through the copy and compress test, the read rows cover missing and mistyped last
 * items, and one more table gives the reply to a refused request. Both messages take a missing
 * last item as zero but refuse one of the wrong type.
 */
#include "client_server_protocol/TcpPingRequest.h"
#include "client_server_protocol/TcpPingResponse.h"

#include "MessageTableTest.h"

using namespace client_server_protocol;

namespace {


} // namespace

class TcpPingMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        // The value -12 is an Int16 in two's complement, 0xfff4, low byte first, hence f4 ff. A
        // negative round trip is written unchanged.
        QTest::newRow("TcpPingRequest") << makeMessage<TcpPingRequest>(7, qint64(1765700000123), qint16(-12))
                                        << hex("0300 06 07000000 08 7bd9eb1b9b010000 04 f4ff")
                                        << "TcpPingRequest[requestId()=7, m_clientTimestampUtcInMillis=1765700000123, "
                                           "m_previousRoundTripTimeInMillis=-12]";
        // The first time is the client's, as in the request row, and the server's is 333 higher.
        // The error shows in the text but has no item in the bytes.
        QTest::newRow("TcpPingResponse")
            << makeMessage<TcpPingResponse>(7, qint64(1765700000123), qint64(1765700000456))
            << hex("0400 06 07000000 08 7bd9eb1b9b010000 08 c8daeb1b9b010000")
            << "TcpPingResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=NoError, "
               "m_errorText=], m_clientTimestampUtcInMillis=1765700000123, "
               "m_serverTimestampUtcInMillis=1765700000456]";
    }
    void write() { MessageTableTest::write(); }

    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();
        // The missing round trip is accepted, and writing the request again adds it as an Int16 of
        // 0.
        QTest::newRow("TcpPingRequest without the previous round trip")
            << hex("0300 06 07000000 08 7bd9eb1b9b010000") << hex("0300 06 07000000 08 7bd9eb1b9b010000 04 0000")
            << QStringList();
        // The value 12 would fit an Int16, but the Int32 tag 06 refuses the message: the default
        // covers absence, not a wrong type.
        QTest::newRow("TcpPingRequest with a round trip of another type")
            << hex("0300 06 07000000 08 7bd9eb1b9b010000 06 0c000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:1765700000123, Int32:12]\"",
                           "critical Cannot create TcpPingRequest from QByteArray"};
        QTest::newRow("TcpPingResponse without the server time")
            << hex("0400 06 07000000 08 7bd9eb1b9b010000")
            << hex("0400 06 07000000 08 7bd9eb1b9b010000 08 0000000000000000") << QStringList();
        QTest::newRow("TcpPingResponse with a server time of another type")
            << hex("0400 06 07000000 08 7bd9eb1b9b010000 06 01000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:1765700000123, Int32:1]\"",
                           "critical Cannot create TcpPingResponse from QByteArray"};
    }
    void read() { MessageTableTest::read(); }

    // The answer to a refused request: its request id, the error, and the
    // fields the reply gives in place of its data.
    void errorReply_data()
    {
        MessageTableTest::addErrorReplyColumns();
        // Request id 7 comes back, but both times are zero, the client's own 1765700000123
        // included, and no item in the reply names the error.
        QTest::newRow("TcpPingRequest: the error travels as zero times")
            << makeMessage<TcpPingRequest>(7, qint64(1765700000123), qint16(3))
            << hex("0400 06 07000000 08 0000000000000000 08 0000000000000000");
    }
    void errorReply() { MessageTableTest::errorReply(Refused); }
};

QTEST_GUILESS_MAIN(TcpPingMessagesTest)
#include "TcpPingMessagesTest.moc"
