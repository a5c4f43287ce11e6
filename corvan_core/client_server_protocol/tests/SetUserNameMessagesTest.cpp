/*
 * Pins the wire bytes and debug text of the user name request and its response, and the cases in
 * which reading them fails. This response carries the user id after the error, and the request
 * yields no error reply, which sets the expectations in errorReply_data(). The tables are filled
 * here and checked by the shared MessageTableTest functions.
 */
#include "client_server_protocol/SetUserNameRequest.h"
#include "client_server_protocol/SetUserNameResponse.h"

#include "MessageTableTest.h"

using namespace client_server_protocol;

namespace {


} // namespace

class SetUserNameMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        // A string is type 1a, a four-byte length and the text: 0x0d = 13 bytes here.
        QTest::newRow("SetUserNameRequest")
            << makeMessage<SetUserNameRequest>(7, qint64(42), QStringLiteral("alice.liddell"))
            << hex("6900 06 07000000 08 2a00000000000000 1a 0d000000 616c6963652e6c696464656c6c")
            << "SetUserNameRequest[m_userId=42, m_userName=alice.liddell]";
        // The user id follows the error blob and is written even when the response reports a
        // refusal.
        QTest::newRow("SetUserNameResponse")
            << makeMessage<SetUserNameResponse>(7, Refused, qint64(42))
            << hex("6a00 06 07000000 18 19000000 02 01 1a 12000000 5065726d697373696f6e2064656e6965642e 08 "
                   "2a00000000000000")
            << "SetUserNameResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=CommonError, "
               "m_errorText=Permission denied.], m_userId=42]";
    }
    void write() { MessageTableTest::write(); }

    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();
        // The bytes end cleanly after the user id, so the list itself is readable; the request is
        // refused because an item is absent.
        QTest::newRow("SetUserNameRequest without the name")
            << hex("6900 06 07000000 08 2a00000000000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:42]\"",
                           "critical Cannot create SetUserNameRequest from QByteArray"};
        // The zero-length blob is an acceptable error item, the form used for no error. The
        // missing user id alone makes the response invalid.
        QTest::newRow("SetUserNameResponse without the user id")
            << hex("6a00 06 07000000 18 00000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, ByteArray(0)[]]\"",
                           "critical Cannot create SetUserNameResponse from QByteArray"};
    }
    void read() { MessageTableTest::read(); }

    // The answer to a refused request: its request id, the error, and the
    // fields the reply gives in place of its data.
    void errorReply_data()
    {
        MessageTableTest::addErrorReplyColumns();
        // Empty expected bytes mean that this request produces no reply of its own when it is
        // refused.
        QTest::newRow("SetUserNameRequest has none")
            << makeMessage<SetUserNameRequest>(7, qint64(42), QStringLiteral("alice")) << QByteArray();
    }
    void errorReply() { MessageTableTest::errorReply(Refused); }
};

QTEST_GUILESS_MAIN(SetUserNameMessagesTest)
#include "SetUserNameMessagesTest.moc"
