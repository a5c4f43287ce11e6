/*
 * Pins the wire form of the presence status request and its response, and what becomes of status
 * numbers outside the known set. Rows come from the _data slots and the checks from the shared
 * MessageTableTest functions. The reading rows separate two cases: an unknown number still gives a
 * valid request, while a wrong item type gives none.
 */
#include "client_server_protocol/SetPresenceStatusRequest.h"

#include "MessageTableTest.h"

using namespace client_server_protocol;

namespace {


} // namespace

class SetPresenceStatusRequestTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        // Away travels as the Int8 value 3, while the debug text shows its name.
        QTest::newRow("SetPresenceStatusRequest")
            << makeMessage<SetPresenceStatusRequest>(7, PresenceStatus(PresenceStatus::Away))
            << hex("0e01 06 07000000 02 03") << "SetPresenceStatusRequest[requestId()=7, m_presenceStatus.name()=Away]";
        QTest::newRow("SetPresenceStatusResponse")
            << makeMessage<SetPresenceStatusResponse>(7, Refused)
            << hex("0f01 06 07000000 18 19000000 02 01 1a 12000000 5065726d697373696f6e2064656e6965642e")
            << "SetPresenceStatusResponse[m_requestId=7, "
               "m_error=ResponseError[m_errorCode.name()=CommonError, m_errorText=Permission denied.]]";
    }
    void write() { MessageTableTest::write(); }

    // Copying and compressing runs over the same rows as writing, so a message added to
    // write_data() is covered by both.
    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();
        // The second column holds the bytes expected from the message after reading: 04 goes in
        // and 00, Undefined, comes out. The original number is kept only in the log.
        QTest::newRow("SetPresenceStatusRequest status 4 is Undefined")
            << hex("0e01 06 07000000 02 04") << hex("0e01 06 07000000 02 00")
            << QStringList{"critical Unexpected intValue: 4"};
        // The status byte is signed, so ff is read and logged as -1, not 255.
        QTest::newRow("SetPresenceStatusRequest status -1 is Undefined")
            << hex("0e01 06 07000000 02 ff") << hex("0e01 06 07000000 02 00")
            << QStringList{"critical Unexpected intValue: -1"};
        // The number 3 would be a valid status, but as an Int32 it fails the type check before any
        // status is looked up.
        QTest::newRow("SetPresenceStatusRequest with a status of another type")
            << hex("0e01 06 07000000 06 03000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int32:3]\"",
                           "critical Cannot create SetPresenceStatusRequest from QByteArray"};
    }
    void read() { MessageTableTest::read(); }

    // The answer to a refused request: its request id, the error, and the
    // fields the reply gives in place of its data.
    void errorReply_data()
    {
        MessageTableTest::addErrorReplyColumns();
        // The requested status does not come back in the reply, which carries just the request id
        // and the error.
        QTest::newRow("SetPresenceStatusRequest")
            << makeMessage<SetPresenceStatusRequest>(7, PresenceStatus(PresenceStatus::Away))
            << hex("0f01 06 07000000 18 19000000 02 01 1a 12000000 5065726d697373696f6e2064656e6965642e");
    }
    void errorReply() { MessageTableTest::errorReply(Refused); }
};

QTEST_GUILESS_MAIN(SetPresenceStatusRequestTest)
#include "SetPresenceStatusRequestTest.moc"
