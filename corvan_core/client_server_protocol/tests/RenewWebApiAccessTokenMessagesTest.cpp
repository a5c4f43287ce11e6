/*
 * Pins the wire bytes and the printed text of the token renewal request and response, and the log
 * lines that follow when either is read from arguments that don't fit. Qt Test runs a slot such as
 * write() once for each row of the table its _data slot fills, and the shared MessageTableTest
 * helpers do the comparing. The values of a row must therefore follow the order of the columns
 * that addWriteColumns() or addReadColumns() declares.
 */
#include "client_server_protocol/RenewWebApiAccessTokenRequest.h"
#include "client_server_protocol/RenewWebApiAccessTokenResponse.h"

#include "MessageTableTest.h"

using namespace client_server_protocol;

class RenewWebApiAccessTokenMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        // After the two leading bytes that differ by message, each argument is a tag byte and a
        // little-endian value: 06 for an Int32, 08 for an Int64. So 2a00000000000000 is 42, and
        // 0068e5cf8b010000 is 0x18bcfe56800, which is 1700000000000.
        QTest::newRow("request")
            << makeMessage<RenewWebApiAccessTokenRequest>(7, qint64(42), qint64(1700000000000))
            << hex("f300 06 07000000 08 2a00000000000000 08 0068e5cf8b010000")
            << "RenewWebApiAccessTokenRequest[requestId()=7, m_targetUserId=42, m_expireUtcInMillis=1700000000000]";
        // A default-constructed request still writes its three arguments, as zeros; only the text
        // tells that it is null.
        QTest::newRow("null request") << makeMessage<RenewWebApiAccessTokenRequest>()
                                      << hex("f300 06 00000000 08 0000000000000000 08 0000000000000000")
                                      << "RenewWebApiAccessTokenRequest[Null]";
        // The token is a credential: the text shows its length only.
        QTest::newRow("response")
            << makeMessage<RenewWebApiAccessTokenResponse>(7, hex("00112233445566778899aabbccddeeff"))
            << hex("f400 06 07000000 18 10000000 00112233445566778899aabbccddeeff")
            << "RenewWebApiAccessTokenResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=NoError, "
               "m_errorText=], m_webApiAccessToken=***(16)]";
        // An empty token keeps its place in the list as tag 18 with length 0.
        QTest::newRow("response without a token")
            << makeMessage<RenewWebApiAccessTokenResponse>(7, QByteArray()) << hex("f400 06 07000000 18 00000000")
            << "RenewWebApiAccessTokenResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=NoError, "
               "m_errorText=], m_webApiAccessToken=***(0)]";
    }
    void write() { MessageTableTest::write(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();
        // The two arguments present are well formed, so the dump can list them; the missing third
        // one makes creation fail.
        QTest::newRow("request without the expiry")
            << hex("f300 06 07000000 08 2a00000000000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:42]\"",
                           "critical Cannot create RenewWebApiAccessTokenRequest from QByteArray"};
        // Tag 1a marks a String where the response needs the byte array tag 18.
        QTest::newRow("response with a token of another type: masked in the dump")
            << hex("f400 06 07000000 1a 04000000 73656372") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, String[***(4)]]\"",
                           "critical Cannot create RenewWebApiAccessTokenResponse from QByteArray"};
    }
    void read() { MessageTableTest::read(); }
};

QTEST_GUILESS_MAIN(RenewWebApiAccessTokenMessagesTest)
#include "RenewWebApiAccessTokenMessagesTest.moc"
