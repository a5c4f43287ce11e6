/*
 * Pins the wire bytes, debug text and refusal behaviour of the request that sets or clears a
 * user's admin flag, and of its response. Each _data slot fills a table whose columns come from
 * MessageTableTest, and the slot of the matching name passes control to the shared check. The
 * add...Columns() call has to come first, since a row's values are matched to columns by position
 * and type.
 */
#include "client_server_protocol/SetUserAdminRoleRequest.h"

#include "MessageTableTest.h"

using namespace client_server_protocol;

namespace {


} // namespace

class SetUserAdminRoleRequestTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        // The items are the request id, the user id 0x2a = 42 as an Int64 and the flag as a Bool.
        // The request id is on the wire but not in this request's debug text.
        QTest::newRow("SetUserAdminRoleRequest") << makeMessage<SetUserAdminRoleRequest>(7, qint64(42), true)
                                                 << hex("ae00 06 07000000 08 2a00000000000000 01 01")
                                                 << "SetUserAdminRoleRequest[m_userId=42, m_isAdmin=true]";
        QTest::newRow("SetUserAdminRoleResponse")
            << makeMessage<SetUserAdminRoleResponse>(7, Refused)
            << hex("af00 06 07000000 18 19000000 02 01 1a 12000000 5065726d697373696f6e2064656e6965642e")
            << "SetUserAdminRoleResponse[m_requestId=7, "
               "m_error=ResponseError[m_errorCode.name()=CommonError, m_errorText=Permission denied.]]";
    }
    void write() { MessageTableTest::write(); }

    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();
        // Only the type byte of the flag differs from a valid request, 02 in place of 01. The log
        // prints the items as they were read, so the Int8 shows which one was wrong.
        QTest::newRow("SetUserAdminRoleRequest with a flag of another type")
            << hex("ae00 06 07000000 08 2a00000000000000 02 01") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:42, Int8:1]\"",
                           "critical Cannot create SetUserAdminRoleRequest from QByteArray"};
    }
    void read() { MessageTableTest::read(); }

    // The answer to a refused request: its request id, the error, and the
    // fields the reply gives in place of its data.
    void errorReply_data()
    {
        MessageTableTest::addErrorReplyColumns();
        // The flag is false here and true in write_data(); neither it nor the user id appears in
        // the reply.
        QTest::newRow("SetUserAdminRoleRequest")
            << makeMessage<SetUserAdminRoleRequest>(7, qint64(42), false)
            << hex("af00 06 07000000 18 19000000 02 01 1a 12000000 5065726d697373696f6e2064656e6965642e");
    }
    void errorReply() { MessageTableTest::errorReply(Refused); }
};

QTEST_GUILESS_MAIN(SetUserAdminRoleRequestTest)
#include "SetUserAdminRoleRequestTest.moc"
