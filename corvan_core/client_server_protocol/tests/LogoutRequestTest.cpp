/*
 * Checks the logout request and its response, both as bytes and text written from messages and as
 * messages read from bytes. The response carries its error as a nested argument list inside a
 * ByteArray, so the read rows separate a fault in the outer list, which refuses the message, from
 * one inside the error, which is logged and replaced.
 */
#include "client_server_protocol/LogoutRequest.h"

#include "MessageTableTest.h"

using namespace client_server_protocol;

class LogoutRequestTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        QTest::newRow("request") << makeMessage<LogoutRequest>(7) << hex("9f00 06 07000000")
                                 << "LogoutRequest[requestId()=7]";
        // Request ids are signed: -2 is fffffffe, sent lowest byte first as feffffff.
        QTest::newRow("request, negative id") << makeMessage<LogoutRequest>(-2) << hex("9f00 06 feffffff")
                                              << "LogoutRequest[requestId()=-2]";
        QTest::newRow("null request") << makeMessage<LogoutRequest>() << hex("9f00 06 00000000")
                                      << "LogoutRequest[Null]";
        // No error is written as an empty ByteArray. The argument itself stays, and a response
        // read without it is refused below.
        QTest::newRow("response, no error")
            << makeMessage<LogoutResponse>(7, ResponseError()) << hex("a000 06 07000000 18 00000000")
            << "LogoutResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=NoError, m_errorText=]]";
        QTest::newRow("response, error")
            << makeMessage<LogoutResponse>(7, ResponseError(QStringLiteral("abc")))
            << hex("a000 06 07000000 18 0a000000 02 01 1a 03000000 616263")
            << "LogoutResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=CommonError, m_errorText=abc]]";
        // The bytes equal those of a response without error and with id 0; it is the text that
        // tells the null response apart.
        QTest::newRow("null response") << makeMessage<LogoutResponse>() << hex("a000 06 00000000 18 00000000")
                                       << "LogoutResponse[Null]";
    }
    void write() { MessageTableTest::write(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();
        // An argument past the request id is ignored and not written back.
        QTest::newRow("request with an extra argument")
            << hex("9f00 06 07000000 01 01") << hex("9f00 06 07000000") << QStringList();
        QTest::newRow("request without arguments")
            << hex("9f00") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[]\"", "critical Cannot create LogoutRequest from QByteArray"};
        QTest::newRow("request id of another type")
            << hex("9f00 08 0700000000000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int64:7]\"",
                           "critical Cannot create LogoutRequest from QByteArray"};
        QTest::newRow("response without its error")
            << hex("a000 06 07000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7]\"",
                           "critical Cannot create LogoutResponse from QByteArray"};
        // The unknown code 9 becomes 1, CommonError, so the response still reports an error and
        // its text abc is kept.
        QTest::newRow("response, error code outside the list")
            << hex("a000 06 07000000 18 0a000000 02 09 1a 03000000 616263")
            << hex("a000 06 07000000 18 0a000000 02 01 1a 03000000 616263")
            << QStringList{"critical Unexpected value: 9"};
        // The outer ByteArray is well formed, so the response is accepted. Its one byte ff cannot
        // be read as a list, which is logged, and the error reads as NoError.
        QTest::newRow("response, error bytes that are no list")
            << hex("a000 06 07000000 18 01000000 ff") << hex("a000 06 07000000 18 00000000")
            << QStringList{"critical Invalid serializedResponseError"};
    }
    void read() { MessageTableTest::read(); }
};

QTEST_GUILESS_MAIN(LogoutRequestTest)
#include "LogoutRequestTest.moc"
