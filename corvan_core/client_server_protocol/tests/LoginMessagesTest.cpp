/*
 * Checks the login request and its response: their bytes, their printed text, how short or odd
 * input is read, and the reply to a refused request. Much of it guards two secrets, the password
 * and the session id, which must not show in the message text or in the log of a failed read. The
 * rows of write_data feed both write and copyAndCompress, so a row added there is run by both
 * tests. The read rows fix which trailing arguments may be absent and what stands in for them.
 */
#include "client_server_protocol/LoginRequest.h"
#include "client_server_protocol/LoginResponse.h"

#include "MessageTableTest.h"

using namespace client_server_protocol;

namespace {

// Holds 32 bytes, which is the length 20 (hex) in the byte strings and the number in ***(32).
const QByteArray LoginSessionId = hex("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");

} // namespace

class LoginMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        QTest::newRow("LoginRequest: the password is never shown")
            << makeMessage<LoginRequest>(7, QStringLiteral("j\u00fcrgen"), QStringLiteral("hunter2!"),
                                         ClientType(ClientType::iOS), QStringLiteral("device-token-1"), false)
            << hex("0700 06 07000000 1a 07000000 6ac3bc7267656e 1a 08000000 68756e7465723221 02 05 1a 0e000000 "
                   "6465766963652d746f6b656e2d31 01 00")
            << "LoginRequest[requestId()=7, m_userName=j\u00fcrgen, m_clientType.name()=iOS, "
               "m_clientDeviceToken=device-token-1, m_isClientSignedByProductionCertificate=false]";
        // The signature flag of a null request is false (01 00), whereas a request read without
        // that argument gets true; see the first rows of read_data.
        QTest::newRow("null LoginRequest")
            << makeMessage<LoginRequest>() << hex("0700 06 00000000 1a 00000000 1a 00000000 02 00 1a 00000000 01 00")
            << "LoginRequest[Null]";
        // The mask keeps the length of the session id and none of its bytes. The user id 42 is 2a
        // as an Int64.
        QTest::newRow("LoginResponse: the session id is masked")
            << makeMessage<LoginResponse>(7, LoginResponseStatus(LoginResponseStatus::Success), LoginSessionId, qint64(42),
                                          true)
            << hex("0800 06 07000000 02 00 18 20000000 "
                   "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff "
                   "08 2a00000000000000 01 01")
            << "LoginResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=NoError, "
               "m_errorText=], m_status.name()=Success, m_userSessionId=***(32), m_userId=42, "
               "m_isCloudModeEnabled=true]";
        // Status 11 travels as 0b and the user id -1 as eight ff bytes. An empty session id is
        // masked too, as ***(0).
        QTest::newRow("LoginResponse refusing a directory login")
            << makeMessage<LoginResponse>(
                   7, LoginResponseStatus(LoginResponseStatus::DirectoryServerUnsupportedUserNameError), QByteArray(),
                   qint64(-1), false)
            << hex("0800 06 07000000 02 0b 18 00000000 08 ffffffffffffffff 01 00")
            << "LoginResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=NoError, "
               "m_errorText=], m_status.name()=DirectoryServerUnsupportedUserNameError, "
               "m_userSessionId=***(0), m_userId=-1, m_isCloudModeEnabled=false]";
        // A null response holds status 3, UnknownError, and not 0, which would be Success. Unlike
        // the null request, its text goes on to list the fields after Null.
        QTest::newRow("null LoginResponse")
            << makeMessage<LoginResponse>() << hex("0800 06 00000000 02 03 18 00000000 08 0000000000000000 01 00")
            << "LoginResponse[Null, m_status.name()=UnknownError, m_userSessionId=***(0), m_userId=0, "
               "m_isCloudModeEnabled=false]";
    }
    void write() { MessageTableTest::write(); }

    // Reuses the same rows, so the columns set up by write_data must also suit copyAndCompress.
    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();
        // Three arguments are the least a request can have. Written again it has all six: client
        // type 0, an empty token and a signature flag of true.
        QTest::newRow("LoginRequest of id, name and password: Unknown, no token, production signature")
            << hex("0700 06 07000000 1a 07000000 6ac3bc7267656e 1a 08000000 68756e7465723221")
            << hex("0700 06 07000000 1a 07000000 6ac3bc7267656e 1a 08000000 68756e7465723221 02 00 1a 00000000 01 01")
            << QStringList();
        // The client type counts only when the token comes with it. Here 02 04 is dropped and
        // comes back as 02 00, the default.
        QTest::newRow("LoginRequest with a fourth argument alone reads as three")
            << hex("0700 06 07000000 1a 07000000 6ac3bc7267656e 1a 08000000 68756e7465723221 02 04")
            << hex("0700 06 07000000 1a 07000000 6ac3bc7267656e 1a 08000000 68756e7465723221 02 00 1a 00000000 01 01")
            << QStringList();
        // With five arguments the client type and token are kept, and the missing flag alone falls
        // back to true.
        QTest::newRow("LoginRequest of five arguments keeps the production signature")
            << hex("0700 06 07000000 1a 07000000 6ac3bc7267656e 1a 08000000 68756e7465723221 02 04 1a 03000000 746f6b")
            << hex("0700 06 07000000 1a 07000000 6ac3bc7267656e 1a 08000000 68756e7465723221 02 04 1a 03000000 746f6b "
                   "01 "
                   "01")
            << QStringList();
        // The number 2a is 42, which no client type has. It is logged and read as 0, and the rest
        // of the request, including its false flag, survives.
        QTest::newRow("LoginRequest with an unknown client type is Unknown")
            << hex("0700 06 07000000 1a 07000000 6ac3bc7267656e 1a 08000000 68756e7465723221 02 2a 1a 03000000 746f6b "
                   "01 "
                   "00")
            << hex("0700 06 07000000 1a 07000000 6ac3bc7267656e 1a 08000000 68756e7465723221 02 00 1a 03000000 746f6b "
                   "01 "
                   "00")
            << QStringList{"critical Unexpected intValue: 42"};
        // An Int32 where the token belongs makes the read fail, and the failure logs the
        // arguments. The password must appear there as its length alone, ***(8), while the user
        // name stays readable.
        QTest::newRow("LoginRequest with a token of another type: the password is masked")
            << hex("0700 06 07000000 1a 07000000 6ac3bc7267656e 1a 08000000 68756e7465723221 02 04 06 01000000")
            << QByteArray()
            << QStringList{
                   "critical Wrong args: \"ArgList[Int32:7, String[j\u00fcrgen], String[***(8)], Int8:4, Int32:1]\"",
                   "critical Cannot create LoginRequest from QByteArray"};
        // A flag that may be absent must still have the right type when present: Int8:1 is not
        // taken as true.
        QTest::newRow("LoginRequest with a signature flag of another type")
            << hex("0700 06 07000000 1a 07000000 6ac3bc7267656e 1a 08000000 68756e7465723221 02 04 1a 03000000 746f6b "
                   "02 "
                   "01")
            << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, String[j\u00fcrgen], String[***(8)], Int8:4, "
                           "String[tok], Int8:1]\"",
                           "critical Cannot create LoginRequest from QByteArray"};
        // With two arguments the read fails, as the password has no default.
        QTest::newRow("LoginRequest without a password")
            << hex("0700 06 07000000 1a 07000000 6ac3bc7267656e") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, String[j\u00fcrgen]]\"",
                           "critical Cannot create LoginRequest from QByteArray"};
        // Id, status and session id are enough. The missing user id becomes -1, not the 0 of a
        // null response, and the cloud flag becomes false.
        QTest::newRow("LoginResponse of id, status and session id")
            << hex("0800 06 07000000 02 00 18 20000000 "
                   "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff")
            << hex("0800 06 07000000 02 00 18 20000000 "
                   "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff "
                   "08 ffffffffffffffff 01 00")
            << QStringList();
        // Status 0c is 12, one past the last known value. It becomes 3, so an unknown status is
        // not read as Success, and the other fields keep their values.
        QTest::newRow("LoginResponse with an unknown status is UnknownError")
            << hex("0800 06 07000000 02 0c 18 00000000 08 ffffffffffffffff 01 01")
            << hex("0800 06 07000000 02 03 18 00000000 08 ffffffffffffffff 01 01")
            << QStringList{"critical Unexpected value: 12"};
        // The session id is masked in the log of a failed read just as it is in the message text.
        QTest::newRow("LoginResponse with a user id of another type: the session id is masked")
            << hex("0800 06 07000000 02 00 18 20000000 "
                   "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff "
                   "06 2a000000")
            << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int8:0, ByteArray[***(32)], Int32:42]\"",
                           "critical Cannot create LoginResponse from QByteArray"};
    }
    void read() { MessageTableTest::read(); }

    // The answer to a refused request: its request id, the error, and the
    // fields the reply gives in place of its data.
    void errorReply_data()
    {
        MessageTableTest::addErrorReplyColumns();
        // The reply repeats request id 7 and otherwise has the field values of a null response:
        // status 3, no session id, user id 0 and a false flag.
        QTest::newRow("LoginRequest: the error travels as UnknownError")
            << makeMessage<LoginRequest>(7, QStringLiteral("j\u00fcrgen"), QStringLiteral("hunter2!"),
                                         ClientType(ClientType::Web), QString(), false)
            << hex("0800 06 07000000 02 03 18 00000000 08 0000000000000000 01 00");
    }
    void errorReply() { MessageTableTest::errorReply(Refused); }
};

QTEST_GUILESS_MAIN(LoginMessagesTest)
#include "LoginMessagesTest.moc"
