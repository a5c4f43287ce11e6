/*
 * Checks the request that creates a user and its answer, above all what happens to secrets and to
 * a missing profile. The write table gives exact bytes and debug text and also feeds the copy and
 * compress test. The read table decodes whole messages and compares the bytes they write again,
 * where empty bytes mean that nothing was created. The sample values Profile, Alice,
 * AliceWithoutHash and Refused are shared by the rows.
 */
#include "client_server_protocol/CreateUserRequest.h"
#include "client_server_protocol/CreateUserResponse.h"

#include "GlobalPermissions.h"
#include "User.h"
#include "UserProperties.h"
#include "UserSerializer.h"
#include "UserSet.h"

#include "MessageTableTest.h"
#include "SampleUsers.h"

using namespace client_server_protocol;
using client_server_protocol_impl::UserSerializer;

class CreateUserMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        // The wire carries the password itself, 8 bytes here, since the server needs it. The debug
        // text must give only its length, because such texts can end up in logs.
        QTest::newRow("CreateUserRequest: only the password length is shown")
            << makeMessage<CreateUserRequest>(7, QStringLiteral("alice"), QStringLiteral("s3cret!!"), Profile)
            << hex("5a00 06 07000000 1a 05000000 616c696365 1a 08000000 7333637265742121")
                + byteArrayArg(Profile.toByteArray())
            << QStringLiteral("CreateUserRequest[m_userName=alice, m_password.length()=8, m_userProperties=")
                + Profile.toString() + "]";
        // The answer is made from Alice but must write the bytes of AliceWithoutHash, so the hash
        // is removed by the message and not left to its caller.
        QTest::newRow("CreateUserResponse never carries the password hash")
            << makeMessage<CreateUserResponse>(7, ResponseError(), Alice)
            << hex("5b00 06 07000000 18 00000000") + byteArrayArg(UserSerializer::toByteArray(AliceWithoutHash))
            << QStringLiteral("CreateUserResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=NoError, "
                              "m_errorText=], m_createdUser=")
                + AliceWithoutHash.toString() + "]";
        // The error item holds 25 bytes (0x19): 2 for the code, 5 for the tag and length of the
        // text, and 18 for the text. The null user follows as an empty ByteArray.
        QTest::newRow("CreateUserResponse with an error and the null user")
            << makeMessage<CreateUserResponse>(7, Refused, User())
            << hex("5b00 06 07000000 18 19000000 02 01 1a 12000000 5065726d697373696f6e2064656e6965642e 18 00000000")
            << "CreateUserResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=CommonError, "
               "m_errorText=Permission denied.], m_createdUser=User[Null]]";
    }
    void write() { MessageTableTest::write(); }

    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();
        // The profile is optional when reading but is written in any case, so the result has a
        // fourth item that the input lacked.
        QTest::newRow("CreateUserRequest of three arguments has the default profile")
            << hex("5a00 06 07000000 1a 05000000 616c696365 1a 02000000 7077")
            << hex("5a00 06 07000000 1a 05000000 616c696365 1a 02000000 7077")
                + byteArrayArg(UserProperties().toByteArray())
            << QStringList();
        QTest::newRow("CreateUserRequest with an empty profile has the default profile")
            << hex("5a00 06 07000000 1a 05000000 616c696365 1a 02000000 7077 18 00000000")
            << hex("5a00 06 07000000 1a 05000000 616c696365 1a 02000000 7077")
                + byteArrayArg(UserProperties().toByteArray())
            << QStringList();
        // An Int32 in place of the profile is treated like a missing one, without a log line. A
        // wrong type in the name, as below, refuses the whole request.
        QTest::newRow("CreateUserRequest with a profile of another type has the default profile")
            << hex("5a00 06 07000000 1a 05000000 616c696365 1a 02000000 7077 06 01000000")
            << hex("5a00 06 07000000 1a 05000000 616c696365 1a 02000000 7077")
                + byteArrayArg(UserProperties().toByteArray())
            << QStringList();
        // The name is an Int64, so the request is refused and its arguments are logged. The
        // password must be masked there as well, leaving only its length 2.
        QTest::newRow("CreateUserRequest with a mistyped name: the password is masked")
            << hex("5a00 06 07000000 08 0100000000000000 1a 02000000 7077") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:1, String[***(2)]]\"",
                           "critical Cannot create CreateUserRequest from QByteArray"};
        // The user blob holds one Int64 item, the id 42, so reading the name at index 1 fails. The
        // log runs from the inside out: the item, the argument list, then the message.
        QTest::newRow("CreateUserResponse whose user does not decode")
            << hex("5b00 06 07000000 18 00000000 18 09000000 08 2a00000000000000") << QByteArray()
            << QStringList{
                   "critical \"Cannot read QString by index 1\"",
                   "critical Wrong args: \"ArgList[Int32:7, ByteArray(0)[], ByteArray(9)[8, 42, 0 .. 0, 0, 0]]\"",
                   "critical Cannot create CreateUserResponse from QByteArray"};
        QTest::newRow("CreateUserResponse without its user")
            << hex("5b00 06 07000000 18 00000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, ByteArray(0)[]]\"",
                           "critical Cannot create CreateUserResponse from QByteArray"};
    }
    void read() { MessageTableTest::read(); }

    // The answer to a refused request: its request id, the error, and the
    // fields the reply gives in place of its data.
    void errorReply_data()
    {
        MessageTableTest::addErrorReplyColumns();
        // Empty expected bytes mean that this request offers no refusing answer of its own.
        QTest::newRow("CreateUserRequest has none")
            << makeMessage<CreateUserRequest>(7, QStringLiteral("alice"), QStringLiteral("pw"), Profile)
            << QByteArray();
    }
    void errorReply() { MessageTableTest::errorReply(Refused); }
};

QTEST_GUILESS_MAIN(CreateUserMessagesTest)
#include "CreateUserMessagesTest.moc"
