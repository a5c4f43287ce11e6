/*
 * Checks the request that deletes a user session, named by a hash of its id, together with its
 * answer. One table covers writing, and is used again for copying and compressing; another covers
 * reading short, overlong and damaged input. The last one checks that a refused request yields the
 * answer type with the same request id and the given error.
 */
#include "client_server_protocol/DeleteUserSessionRequest.h"

#include "MessageTableTest.h"

using namespace client_server_protocol;

namespace {

// 16 bytes, hence the length 10000000 (little-endian 0x10) in the rows.
const QByteArray Hash = hex("0123456789abcdef0123456789abcdef");

} // namespace

class DeleteUserSessionRequestTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        QTest::newRow("DeleteUserSessionRequest")
            << makeMessage<DeleteUserSessionRequest>(7, Hash)
            << hex("2001 06 07000000 18 10000000 0123456789abcdef0123456789abcdef")
            << "DeleteUserSessionRequest[requestId()=7, userSessionIdHash=0123456789abcdef0123456789abcdef]";
        // The answer's type follows the request's, 2001 and then 2101. The error is one ByteArray
        // item of 25 bytes with code 1 and the text inside.
        QTest::newRow("DeleteUserSessionResponse")
            << makeMessage<DeleteUserSessionResponse>(7, Refused)
            << hex("2101 06 07000000 18 19000000 02 01 1a 12000000 5065726d697373696f6e2064656e6965642e")
            << "DeleteUserSessionResponse[m_requestId=7, "
               "m_error=ResponseError[m_errorCode.name()=CommonError, m_errorText=Permission denied.]]";
    }
    void write() { MessageTableTest::write(); }

    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();
        // This request reads its arguments one at a time, so the log names the failing index
        // instead of listing the arguments as the answer does below.
        QTest::newRow("DeleteUserSessionRequest without the hash: the reader's text")
            << hex("2001 06 07000000") << QByteArray()
            << QStringList{"critical \"Cannot read QByteArray by index 1\"",
                           "critical Cannot create DeleteUserSessionRequest from QByteArray"};
        // The trailing Int32 is ignored without a log line and is gone when the request is written
        // again.
        QTest::newRow("DeleteUserSessionRequest with an extra argument")
            << hex("2001 06 07000000 18 10000000 0123456789abcdef0123456789abcdef 06 01000000")
            << hex("2001 06 07000000 18 10000000 0123456789abcdef0123456789abcdef") << QStringList();
        QTest::newRow("DeleteUserSessionResponse without its error")
            << hex("2101 06 07000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7]\"",
                           "critical Cannot create DeleteUserSessionResponse from QByteArray"};
        // The unreadable error byte is replaced, not kept: writing the answer again gives an empty
        // error item, which means no error.
        QTest::newRow("DeleteUserSessionResponse with malformed error bytes reads as NoError")
            << hex("2101 06 07000000 18 01000000 ff") << hex("2101 06 07000000 18 00000000")
            << QStringList{"critical Invalid serializedResponseError"};
    }
    void read() { MessageTableTest::read(); }

    // The answer to a refused request: its request id, the error, and the
    // fields the reply gives in place of its data.
    void errorReply_data()
    {
        MessageTableTest::addErrorReplyColumns();
        // Id 7 is copied from the request so that the sender can match the answer; the hash is not
        // sent back.
        QTest::newRow("DeleteUserSessionRequest")
            << makeMessage<DeleteUserSessionRequest>(7, Hash)
            << hex("2101 06 07000000 18 19000000 02 01 1a 12000000 5065726d697373696f6e2064656e6965642e");
    }
    void errorReply() { MessageTableTest::errorReply(Refused); }
};

QTEST_GUILESS_MAIN(DeleteUserSessionRequestTest)
#include "DeleteUserSessionRequestTest.moc"
