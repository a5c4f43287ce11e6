/*
 * Checks the request for a user's session infos and the response that lists them: their bytes,
 * printed text, copying and parsing, and the expected result for a refused request. The response
 * nests three levels deep, with the message holding a list argument, the list holding one byte
 * array for each info, and the info holding its own arguments. An error at an inner level rejects
 * the whole response, and the expected log shows the inner error before the outer ones.
 */
#include "client_server_protocol/UserSessionInfosRequest.h"
#include "client_server_protocol/UserSessionInfosResponse.h"

#include "UserSessionInfo.h"
#include "UserSessionInfoList.h"

#include "MessageTableTest.h"

using namespace client_server_protocol;

namespace {

// Defined before the session info that is built from it, as initialisation follows the order of
// definition within the file.
const QByteArray InfosSessionHash = hex("0123456789abcdef0123456789abcdef");
// A session of an Android client at 10.0.0.7.
const UserSessionInfo InfosSessionInfo(InfosSessionHash, Q_INT64_C(1765700000000), 0x0a000007, ClientType::Android);

} // namespace

class UserSessionInfosMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        QTest::newRow("UserSessionInfosRequest")
            << makeMessage<UserSessionInfosRequest>(7, qint64(42)) << hex("1e01 06 07000000 08 2a00000000000000")
            << "UserSessionInfosRequest[isNull()=false, requestId()=7, m_userId=42]";
        // A null request is written in full, with zeros for the request id and the user id, so its
        // bytes are the same as those of a request made of zeros. Only isNull() in the text tells
        // them apart.
        QTest::newRow("null UserSessionInfosRequest still shows its fields")
            << makeMessage<UserSessionInfosRequest>() << hex("1e01 06 00000000 08 0000000000000000")
            << "UserSessionInfosRequest[isNull()=true, requestId()=0, m_userId=0]";
        // The list takes 0x2f = 47 bytes: 5 for the type and length of the first info, 37 for its
        // content, and 5 for the null info, which has length 0 but still counts in the size of 2.
        // The error does not displace the data: user id and list are written after it.
        QTest::newRow("UserSessionInfosResponse with a null info in its list")
            << makeMessage<UserSessionInfosResponse>(7, Refused, qint64(42),
                                                     UserSessionInfoList{InfosSessionInfo, UserSessionInfo()})
            << hex("1f01 06 07000000 18 19000000 02 01 1a 12000000 5065726d697373696f6e2064656e6965642e 08 "
                   "2a00000000000000 18 2f000000 18 25000000 18 10000000 0123456789abcdef0123456789abcdef 08 "
                   "00d9eb1b9b010000 07 0700000a 02 04 18 00000000")
            << "UserSessionInfosResponse[m_requestId=7, "
               "m_error=ResponseError[m_errorCode.name()=CommonError, m_errorText=Permission denied.], "
               "m_userId=42, m_userSessionInfos.size()=2]";
        // No error and no sessions are both written as arguments of length 0, so the four
        // arguments keep their places.
        QTest::newRow("UserSessionInfosResponse without sessions")
            << makeMessage<UserSessionInfosResponse>(7, ResponseError(), qint64(42), UserSessionInfoList())
            << hex("1f01 06 07000000 18 00000000 08 2a00000000000000 18 00000000")
            << "UserSessionInfosResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=NoError, "
               "m_errorText=], m_userId=42, m_userSessionInfos.size()=0]";
    }
    void write() { MessageTableTest::write(); }

    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();
        QTest::newRow("UserSessionInfosRequest without the user id")
            << hex("1e01 06 07000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7]\"",
                           "critical Cannot create UserSessionInfosRequest from QByteArray"};
        // The single byte ff does not parse as an argument list, so reading stops before any info
        // is looked at. It is logged as -1 because bytes print as signed numbers.
        QTest::newRow("UserSessionInfosResponse whose infos are no list")
            << hex("1f01 06 07000000 18 00000000 08 2a00000000000000 18 01000000 ff") << QByteArray()
            << QStringList{"critical \"Cannot create ArgList from QByteArray\"",
                           "critical Wrong args: \"ArgList[Int32:7, ByteArray(0)[], Int64:42, ByteArray(1)[-1]]\"",
                           "critical Cannot create UserSessionInfosResponse from QByteArray"};
        // These nine bytes do form a valid list, but its first item is an Int64 and not the byte
        // array that holds an info, so the failure comes at index 0 instead.
        QTest::newRow("UserSessionInfosResponse with a mistyped info")
            << hex("1f01 06 07000000 18 00000000 08 2a00000000000000 18 09000000 08 0100000000000000") << QByteArray()
            << QStringList{"critical \"Cannot read QByteArray by index 0\"",
                           "critical Wrong args: \"ArgList[Int32:7, ByteArray(0)[], Int64:42, ByteArray(9)[8, 1, 0 .. "
                           "0, 0, 0]]\"",
                           "critical Cannot create UserSessionInfosResponse from QByteArray"};
        // A missing list is an error, whereas a list of length 0 stands for no sessions.
        QTest::newRow("UserSessionInfosResponse without its infos")
            << hex("1f01 06 07000000 18 00000000 08 2a00000000000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, ByteArray(0)[], Int64:42]\"",
                           "critical Cannot create UserSessionInfosResponse from QByteArray"};
    }
    void read() { MessageTableTest::read(); }

    // The answer to a refused request: its request id, the error, and the
    // fields the reply gives in place of its data.
    void errorReply_data()
    {
        MessageTableTest::addErrorReplyColumns();
        // The empty array is the expected result for this request, in contrast to a request whose
        // refusal is answered with an error message.
        QTest::newRow("UserSessionInfosRequest has none")
            << makeMessage<UserSessionInfosRequest>(7, qint64(42)) << QByteArray();
    }
    void errorReply() { MessageTableTest::errorReply(Refused); }
};

QTEST_GUILESS_MAIN(UserSessionInfosMessagesTest)
#include "UserSessionInfosMessagesTest.moc"
