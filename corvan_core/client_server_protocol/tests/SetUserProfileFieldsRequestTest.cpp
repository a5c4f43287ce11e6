/*
 * Pins how a user's profile fields travel in the request that sets them, along with the plain
 * response. The profile is a nested blob placed after the request id and user id. Expected bytes
 * for it are taken from the profile's own toByteArray(), so these rows fix its place and wrapping
 * in the message but not its inner layout. The shared MessageTableTest functions do the checking.
 */
#include "client_server_protocol/SetUserProfileFieldsRequest.h"

#include "GlobalPermissions.h"
#include "UserProperties.h"

#include "MessageTableTest.h"
#include "SampleUsers.h"

using namespace client_server_protocol;

class SetUserProfileFieldsRequestTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        // The expected bytes and text are both derived from Profile, so they follow changes to
        // that sample without edits here.
        QTest::newRow("SetUserProfileFieldsRequest")
            << makeMessage<SetUserProfileFieldsRequest>(7, qint64(42), Profile)
            << hex("ac00 06 07000000 08 2a00000000000000") + byteArrayArg(Profile.toByteArray())
            << QStringLiteral("SetUserProfileFieldsRequest[m_userId=42, m_userProfileFields=") + Profile.toString()
                + "]";
        QTest::newRow("SetUserProfileFieldsResponse")
            << makeMessage<SetUserProfileFieldsResponse>(7, Refused)
            << hex("ad00 06 07000000 18 19000000 02 01 1a 12000000 5065726d697373696f6e2064656e6965642e")
            << "SetUserProfileFieldsResponse[m_requestId=7, "
               "m_error=ResponseError[m_errorCode.name()=CommonError, m_errorText=Permission denied.]]";
    }
    void write() { MessageTableTest::write(); }

    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();
        // A zero-length blob is accepted without a log line and stands for a default
        // UserProperties. Written again, the message carries the full bytes of that default, so
        // input and output differ.
        QTest::newRow("SetUserProfileFieldsRequest with empty fields has the default profile")
            << hex("ac00 06 07000000 08 2a00000000000000 18 00000000")
            << hex("ac00 06 07000000 08 2a00000000000000") + byteArrayArg(UserProperties().toByteArray())
            << QStringList();
        // Item type 1a makes the third item a string, "x", where a blob of type 18 is needed. The
        // whole request is refused, unlike the empty blob above.
        QTest::newRow("SetUserProfileFieldsRequest with fields of another type")
            << hex("ac00 06 07000000 08 2a00000000000000 1a 01000000 78") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:42, String[x]]\"",
                           "critical Cannot create SetUserProfileFieldsRequest from QByteArray"};
    }
    void read() { MessageTableTest::read(); }

    // The answer to a refused request: its request id, the error, and the
    // fields the reply gives in place of its data.
    void errorReply_data()
    {
        MessageTableTest::addErrorReplyColumns();
        // The reply holds the request id and the error; neither the user id nor the profile is
        // sent back.
        QTest::newRow("SetUserProfileFieldsRequest")
            << makeMessage<SetUserProfileFieldsRequest>(7, qint64(42), Profile)
            << hex("ad00 06 07000000 18 19000000 02 01 1a 12000000 5065726d697373696f6e2064656e6965642e");
    }
    void errorReply() { MessageTableTest::errorReply(Refused); }
};

QTEST_GUILESS_MAIN(SetUserProfileFieldsRequestTest)
#include "SetUserProfileFieldsRequestTest.moc"
