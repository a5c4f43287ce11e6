/*
 * Checks the bytes, printed text and parsing of a ping request and its response, and the reply to
 * a refused request. Qt Test runs a slot once for each row added by the slot's matching _data
 * method, and the slots leave the comparing to MessageTableTest. In the expected bytes a two-byte
 * little-endian message number comes first, then arguments that each start with a type byte.
 */
#include "client_server_protocol/UdpPingRequest.h"

#include "MessageTableTest.h"

using namespace client_server_protocol;

namespace {


} // namespace

class UdpPingRequestTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        QTest::newRow("UdpPingRequest") << makeMessage<UdpPingRequest>(7) << hex("7d01 06 07000000")
                                        << "UdpPingRequest[requestId()=7]";
        // The error is one nested argument of 0x19 = 25 bytes: 2 for the code, 5 for the type and
        // length of the text, 18 for the text itself.
        QTest::newRow("UdpPingResponse")
            << makeMessage<UdpPingResponse>(7, Refused)
            << hex("7e01 06 07000000 18 19000000 02 01 1a 12000000 5065726d697373696f6e2064656e6965642e")
            << "UdpPingResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=CommonError, "
               "m_errorText=Permission denied.]]";
    }
    void write() { MessageTableTest::write(); }

    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();
        // The surplus argument 8 is dropped without a log line, so the message written back ends
        // after the request id.
        QTest::newRow("UdpPingRequest with an extra argument")
            << hex("7d01 06 07000000 06 08000000") << hex("7d01 06 07000000") << QStringList();
        // The empty array in the second column means that no message could be created.
        QTest::newRow("UdpPingRequest without arguments")
            << hex("7d01") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[]\"",
                           "critical Cannot create UdpPingRequest from QByteArray"};
        QTest::newRow("UdpPingResponse without its error")
            << hex("7e01 06 07000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7]\"",
                           "critical Cannot create UdpPingResponse from QByteArray"};
    }
    void read() { MessageTableTest::read(); }

    // The answer to a refused request: its request id, the error, and the
    // fields the reply gives in place of its data.
    void errorReply_data()
    {
        MessageTableTest::addErrorReplyColumns();
        QTest::newRow("UdpPingRequest") << makeMessage<UdpPingRequest>(
            7) << hex("7e01 06 07000000 18 19000000 02 01 1a 12000000 5065726d697373696f6e2064656e6965642e");
    }
    void errorReply() { MessageTableTest::errorReply(Refused); }
};

QTEST_GUILESS_MAIN(UdpPingRequestTest)
#include "UdpPingRequestTest.moc"
