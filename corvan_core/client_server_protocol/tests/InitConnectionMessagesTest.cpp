/*
 * Covers the messages that open a connection with a session id. The request must not show that id
 * in debug text or logs, and the response reduces its outcome to a one-byte status. The read rows
 * therefore concentrate on masking and on how unexpected status values are mapped, while the last
 * test shows a refusal passing through the same status.
 */
#include "client_server_protocol/InitConnectionRequest.h"
#include "client_server_protocol/InitConnectionResponse.h"

#include "MessageTableTest.h"

using namespace client_server_protocol;

namespace {

// 32 bytes, matching the length prefix 20000000 and the ***(32) in the masked output.
const QByteArray InitConnectionSessionId = hex("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");

} // namespace

class InitConnectionMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        QTest::newRow("InitConnectionRequest: the session id is masked")
            << makeMessage<InitConnectionRequest>(7, InitConnectionSessionId)
            << hex("4e00 06 07000000 18 20000000 00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff")
            << "InitConnectionRequest[requestId()=7, m_userSessionId=***(32)]";
        // Only the request id and the status are written. The error object has no bytes of its
        // own, and its text stays NoError even though status 1 reports a failure.
        QTest::newRow("InitConnectionResponse")
            << makeMessage<InitConnectionResponse>(7, InitConnectionResponse::NoSuchUserSessionError)
            << hex("0600 06 07000000 02 01")
            << "InitConnectionResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=NoError, "
               "m_errorText=], m_status=1]";
    }
    void write() { MessageTableTest::write(); }

    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();
        QTest::newRow("InitConnectionRequest without the session id")
            << hex("4e00 06 07000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7]\"",
                           "critical Cannot create InitConnectionRequest from QByteArray"};
        // The request id has the right value, 7, but is Int64 instead of Int32, and it is not
        // converted. The session id is well formed here and is still masked in the log.
        QTest::newRow("InitConnectionRequest with a mistyped id: the session id is masked")
            << hex("4e00 08 0700000000000000 18 20000000 "
                   "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff")
            << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int64:7, ByteArray[***(32)]]\"",
                           "critical Cannot create InitConnectionRequest from QByteArray"};
        // An unknown status does not reject the message: it is logged and replaced by 3, so the
        // receiver still gets a response for request 7.
        QTest::newRow("InitConnectionResponse status 2 is UnknownError")
            << hex("0600 06 07000000 02 02") << hex("0600 06 07000000 02 03")
            << QStringList{"critical Unexpected statusValue: 2"};
        // The status byte is signed, so ff reads as -1 and takes the same path as 2.
        QTest::newRow("InitConnectionResponse status -1 is UnknownError")
            << hex("0600 06 07000000 02 ff") << hex("0600 06 07000000 02 03")
            << QStringList{"critical Unexpected statusValue: -1"};
        // 3 is itself a known status, so it passes without a log line.
        QTest::newRow("InitConnectionResponse status 3")
            << hex("0600 06 07000000 02 03") << hex("0600 06 07000000 02 03") << QStringList();
        // Value 0 does not help when the type is wrong: an Int32 status fails the whole decode,
        // whereas an unknown Int8 value is only mapped.
        QTest::newRow("InitConnectionResponse with a status of another type")
            << hex("0600 06 07000000 06 00000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int32:0]\"",
                           "critical Cannot create InitConnectionResponse from QByteArray"};
    }
    void read() { MessageTableTest::read(); }

    // The answer to a refused request: its request id, the error, and the
    // fields the reply gives in place of its data.
    void errorReply_data()
    {
        MessageTableTest::addErrorReplyColumns();
        // The refusal's code and text are not sent; the client sees only status 3 with its request
        // id.
        QTest::newRow("InitConnectionRequest: the error travels as status 3")
            << makeMessage<InitConnectionRequest>(7, InitConnectionSessionId) << hex("0600 06 07000000 02 03");
    }
    void errorReply() { MessageTableTest::errorReply(Refused); }
};

QTEST_GUILESS_MAIN(InitConnectionMessagesTest)
#include "InitConnectionMessagesTest.moc"
