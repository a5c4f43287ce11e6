/*
 * Checks the encoded bytes, debug text, decoding and refusal behaviour of one request and its
 * response. Qt Test runs a _data slot before the test slot it is named after, and the rows added
 * there feed the shared check in MessageTableTest. Columns have to be set up before the first
 * newRow, because row values are matched to them in order.
 */
#include "client_server_protocol/ForceUserToChangeItsPasswordRequest.h"
#include "client_server_protocol/ForceUserToChangeItsPasswordResponse.h"

#include "MessageTableTest.h"

using namespace client_server_protocol;

namespace {


} // namespace

class ForceUserToChangeItsPasswordMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        QTest::newRow("ForceUserToChangeItsPasswordRequest")
            << makeMessage<ForceUserToChangeItsPasswordRequest>(7, qint64(42))
            << hex("3001 06 07000000 08 2a00000000000000") << "ForceUserToChangeItsPasswordRequest[m_userId=42]";
        // The password travels in full as an 8-byte string, but the debug text gives only its
        // length, so printing a response does not reveal it.
        QTest::newRow("ForceUserToChangeItsPasswordResponse shows only the password length")
            << makeMessage<ForceUserToChangeItsPasswordResponse>(7, ResponseError(), qint64(42),
                                                                 QStringLiteral("Xk3-pQ9z"))
            << hex("3101 06 07000000 18 00000000 08 2a00000000000000 1a 08000000 586b332d7051397a")
            << "ForceUserToChangeItsPasswordResponse[m_requestId=7, "
               "m_error=ResponseError[m_errorCode.name()=NoError, m_errorText=], m_userId=42, "
               "m_newTemporaryPassword.length()=8]";
    }
    void write() { MessageTableTest::write(); }

    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();
        QTest::newRow("ForceUserToChangeItsPasswordRequest without the user id")
            << hex("3001 06 07000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7]\"",
                           "critical Cannot create ForceUserToChangeItsPasswordRequest from QByteArray"};
        // The user id arrives as Int32 (tag 06) where the written form has Int64 (tag 08), so
        // decoding fails. The logged argument list still shows the password's type and length, as
        // ***(8), but not its text.
        QTest::newRow("ForceUserToChangeItsPasswordResponse with a mistyped user id: the password is masked")
            << hex("3101 06 07000000 18 00000000 06 2a000000 1a 08000000 586b332d7051397a") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, ByteArray(0)[], Int32:42, String[***(8)]]\"",
                           "critical Cannot create ForceUserToChangeItsPasswordResponse from QByteArray"};
    }
    void read() { MessageTableTest::read(); }

    // The answer to a refused request: its request id, the error, and the
    // fields the reply gives in place of its data.
    void errorReply_data()
    {
        MessageTableTest::addErrorReplyColumns();
        // The empty byte array means that refusing this request produces no reply message.
        QTest::newRow("ForceUserToChangeItsPasswordRequest has none")
            << makeMessage<ForceUserToChangeItsPasswordRequest>(7, qint64(42)) << QByteArray();
    }
    void errorReply() { MessageTableTest::errorReply(Refused); }
};

QTEST_GUILESS_MAIN(ForceUserToChangeItsPasswordMessagesTest)
#include "ForceUserToChangeItsPasswordMessagesTest.moc"
