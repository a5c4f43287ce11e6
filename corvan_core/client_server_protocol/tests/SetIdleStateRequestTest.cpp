/*
 * Pins the wire bytes, debug text and refusal behaviour of the idle state request and its
 * response. The _data slots here only supply rows; the matching slots hand over to the shared
 * MessageTableTest functions, which run the checks. They remain as slots of this class because Qt
 * Test finds tests there, and each needs its _data partner under the same name.
 */
#include "client_server_protocol/SetIdleStateRequest.h"

#include "MessageTableTest.h"

using namespace client_server_protocol;

namespace {


} // namespace

class SetIdleStateRequestTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        // After the two leading bytes 0c01 come the items: 06 is the Int32 request id 7 and 01 01
        // is a Bool holding true.
        QTest::newRow("SetIdleStateRequest")
            << makeMessage<SetIdleStateRequest>(7, true) << hex("0c01 06 07000000 01 01")
            << "SetIdleStateRequest[requestId()=7, m_isIdleState=true]";
        // The error is a nested blob of 0x19 = 25 bytes: 2 for the Int8 code 1, 5 for the string's
        // type and length, and 18 for the text.
        QTest::newRow("SetIdleStateResponse")
            << makeMessage<SetIdleStateResponse>(7, Refused)
            << hex("0d01 06 07000000 18 19000000 02 01 1a 12000000 5065726d697373696f6e2064656e6965642e")
            << "SetIdleStateResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=CommonError, "
               "m_errorText=Permission denied.]]";
    }
    void write() { MessageTableTest::write(); }

    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();
        // The value byte is still 1, but its type is Int8, and it is not converted to a flag. The
        // empty expected bytes go with a message that could not be created.
        QTest::newRow("SetIdleStateRequest with a flag of another type")
            << hex("0c01 06 07000000 02 01") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int8:1]\"",
                           "critical Cannot create SetIdleStateRequest from QByteArray"};
        QTest::newRow("SetIdleStateResponse without its error")
            << hex("0d01 06 07000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7]\"",
                           "critical Cannot create SetIdleStateResponse from QByteArray"};
    }
    void read() { MessageTableTest::read(); }

    // The answer to a refused request: its request id, the error, and the
    // fields the reply gives in place of its data.
    void errorReply_data()
    {
        MessageTableTest::addErrorReplyColumns();
        // Same bytes as the response row in write_data(), so a change to the response layout has
        // to be made in both places.
        QTest::newRow("SetIdleStateRequest")
            << makeMessage<SetIdleStateRequest>(7, false)
            << hex("0d01 06 07000000 18 19000000 02 01 1a 12000000 5065726d697373696f6e2064656e6965642e");
    }
    void errorReply() { MessageTableTest::errorReply(Refused); }
};

QTEST_GUILESS_MAIN(SetIdleStateRequestTest)
#include "SetIdleStateRequestTest.moc"
