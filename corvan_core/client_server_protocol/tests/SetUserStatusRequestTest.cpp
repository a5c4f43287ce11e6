/*
 * Pins the wire bytes and debug text of the user status request and its response, and how unusual
 * status items are read. A number outside the known set is logged and replaced, and the request
 * stays valid; an item of the wrong type makes the request fail. The rows given here are run by
 * the shared MessageTableTest functions through the slots of matching names.
 */
#include "client_server_protocol/SetUserStatusRequest.h"

#include "MessageTableTest.h"

using namespace client_server_protocol;

namespace {


} // namespace

class SetUserStatusRequestTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        // The status is a single Int8 after the user id; DeletionInProgress has the value 2.
        QTest::newRow("SetUserStatusRequest")
            << makeMessage<SetUserStatusRequest>(7, qint64(42), UserStatus(UserStatus::DeletionInProgress))
            << hex("b200 06 07000000 08 2a00000000000000 02 02")
            << "SetUserStatusRequest[m_userId=42, m_userStatus.name()=DeletionInProgress]";
        QTest::newRow("SetUserStatusResponse")
            << makeMessage<SetUserStatusResponse>(7, Refused)
            << hex("b300 06 07000000 18 19000000 02 01 1a 12000000 5065726d697373696f6e2064656e6965642e")
            << "SetUserStatusResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=CommonError, "
               "m_errorText=Permission denied.]]";
    }
    void write() { MessageTableTest::write(); }

    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();
        // The fallback is Suspended, value 1, and not value 0, so 02 05 is expected back as 02 01.
        // Code that handles the request sees Suspended; the 5 remains only in the log.
        QTest::newRow("SetUserStatusRequest status 5 is Suspended")
            << hex("b200 06 07000000 08 2a00000000000000 02 05") << hex("b200 06 07000000 08 2a00000000000000 02 01")
            << QStringList{"critical Unexpected intValue: 5"};
        // Status 0 in an Int32 item is refused for its type, with no fallback to Suspended.
        QTest::newRow("SetUserStatusRequest with a status of another type")
            << hex("b200 06 07000000 08 2a00000000000000 06 00000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:42, Int32:0]\"",
                           "critical Cannot create SetUserStatusRequest from QByteArray"};
    }
    void read() { MessageTableTest::read(); }

    // The answer to a refused request: its request id, the error, and the
    // fields the reply gives in place of its data.
    void errorReply_data()
    {
        MessageTableTest::addErrorReplyColumns();
        // The reply repeats the request id 7 and gives the error, without the user id or status.
        QTest::newRow("SetUserStatusRequest")
            << makeMessage<SetUserStatusRequest>(7, qint64(42), UserStatus(UserStatus::Suspended))
            << hex("b300 06 07000000 18 19000000 02 01 1a 12000000 5065726d697373696f6e2064656e6965642e");
    }
    void errorReply() { MessageTableTest::errorReply(Refused); }
};

QTEST_GUILESS_MAIN(SetUserStatusRequestTest)
#include "SetUserStatusRequestTest.moc"
