/*
 * Pins the wire form of the password request and its response, and checks that password text stays
 * out of both debug text and log lines. Valid messages show just the lengths, and requests that
 * fail to parse are logged with the password positions masked. Rows are supplied here and checked
 * by the shared MessageTableTest functions, which compare the log lines as well as the bytes.
 */
#include "client_server_protocol/SetUserPasswordRequest.h"
#include "client_server_protocol/SetUserPasswordResponse.h"

#include "MessageTableTest.h"

using namespace client_server_protocol;

namespace {


} // namespace

class SetUserPasswordMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        // The items are request id, user id 0x0c = 12, current password and new password. The two
        // strings take 6 and 9 bytes, the same numbers that the debug text gives.
        QTest::newRow("SetUserPasswordRequest shows only the lengths")
            << makeMessage<SetUserPasswordRequest>(7, qint64(12), QStringLiteral("old-pw"), QStringLiteral("new-pw-42"))
            << hex("6b00 06 07000000 08 0c00000000000000 1a 06000000 6f6c642d7077 1a 09000000 6e65772d70772d3432")
            << "SetUserPasswordRequest[m_userId=12, m_currentPassword.length()=6, m_newPassword.length()=9]";
        // With no error the nested blob has length 0, yet it still takes its place before the user
        // id.
        QTest::newRow("SetUserPasswordResponse")
            << makeMessage<SetUserPasswordResponse>(7, ResponseError(), qint64(12))
            << hex("6c00 06 07000000 18 00000000 08 0c00000000000000")
            << "SetUserPasswordResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=NoError, "
               "m_errorText=], m_userId=12]";
    }
    void write() { MessageTableTest::write(); }

    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();
        // Masking goes by position, not by type: the Int32 in the last place is printed as a bare
        // ***, without type or value, while a string keeps its type and length.
        QTest::newRow("SetUserPasswordRequest with a new password of another type: both positions masked")
            << hex("6b00 06 07000000 08 0c00000000000000 1a 06000000 6f6c642d7077 06 00000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:12, String[***(6)], ***]\"",
                           "critical Cannot create SetUserPasswordRequest from QByteArray"};
        // The fault lies in the user id, sent as Int32 instead of Int64, but both passwords are
        // masked all the same. The id itself is printed openly.
        QTest::newRow("SetUserPasswordRequest with a mistyped user id")
            << hex("6b00 06 07000000 06 0c000000 1a 06000000 6f6c642d7077 1a 09000000 6e65772d70772d3432")
            << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int32:12, String[***(6)], String[***(9)]]\"",
                           "critical Cannot create SetUserPasswordRequest from QByteArray"};
        QTest::newRow("SetUserPasswordResponse without the user id")
            << hex("6c00 06 07000000 18 00000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, ByteArray(0)[]]\"",
                           "critical Cannot create SetUserPasswordResponse from QByteArray"};
    }
    void read() { MessageTableTest::read(); }

    // The answer to a refused request: its request id, the error, and the
    // fields the reply gives in place of its data.
    void errorReply_data()
    {
        MessageTableTest::addErrorReplyColumns();
        // No reply bytes are expected for this request, so its two null strings have no effect on
        // the expected value.
        QTest::newRow("SetUserPasswordRequest has none")
            << makeMessage<SetUserPasswordRequest>(7, qint64(42), QString(), QString()) << QByteArray();
    }
    void errorReply() { MessageTableTest::errorReply(Refused); }
};

QTEST_GUILESS_MAIN(SetUserPasswordMessagesTest)
#include "SetUserPasswordMessagesTest.moc"
