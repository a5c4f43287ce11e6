/*
 * Pins the wire form of the diagnostic settings request and its response, with most attention to
 * settings that arrive incomplete. The three switches are Bool items in a blob nested in the
 * message, so problems can arise at two levels. Trouble inside the blob leaves a valid request
 * with switches off, while a missing blob makes the request itself invalid. Rows are supplied here
 * and checked by the shared MessageTableTest functions.
 */
#include "client_server_protocol/SetUserSessionDiagnosticSettingsRequest.h"

#include "UserSessionDiagnosticSettings.h"

#include "MessageTableTest.h"

using namespace client_server_protocol;

namespace {


} // namespace

class SetUserSessionDiagnosticSettingsRequestTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        // The blob has 6 bytes, a type byte and a value for each switch, in the order voice,
        // screen sharing, video. The mixed values true, false, true would reveal the middle switch
        // trading places with a neighbour.
        QTest::newRow("SetUserSessionDiagnosticSettingsRequest")
            << makeMessage<SetUserSessionDiagnosticSettingsRequest>(7, UserSessionDiagnosticSettings(true, false, true))
            << hex("0900 06 07000000 18 06000000 01 01 01 00 01 01")
            << "SetUserSessionDiagnosticSettingsRequest[requestId()=7, "
               "m_userSessionDiagnosticSettings=UserSessionDiagnosticSettings[m_isVoiceEchoEnabled=true, "
               "m_isScreenSharingEchoEnabled=false, m_isVideoEchoEnabled=true]]";
        QTest::newRow("SetUserSessionDiagnosticSettingsResponse")
            << makeMessage<SetUserSessionDiagnosticSettingsResponse>(7, Refused)
            << hex("0a00 06 07000000 18 19000000 02 01 1a 12000000 5065726d697373696f6e2064656e6965642e")
            << "SetUserSessionDiagnosticSettingsResponse[m_requestId=7, "
               "m_error=ResponseError[m_errorCode.name()=CommonError, m_errorText=Permission denied.]]";
    }
    void write() { MessageTableTest::write(); }

    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();
        // A blob of 4 bytes holds just the first two switches. It is accepted without a log line
        // and the third is taken as false, so the message is written back with 6 bytes.
        QTest::newRow("SetUserSessionDiagnosticSettingsRequest of two switches: video echo off")
            << hex("0900 06 07000000 18 04000000 01 01 01 01") << hex("0900 06 07000000 18 06000000 01 01 01 01 01 00")
            << QStringList();
        // With no switch at all, reading fails at index 0 and is logged, but the request is still
        // created. Its settings are written back as three false values.
        QTest::newRow("SetUserSessionDiagnosticSettingsRequest with empty settings: null settings, valid request")
            << hex("0900 06 07000000 18 00000000") << hex("0900 06 07000000 18 06000000 01 00 01 00 01 00")
            << QStringList{"critical \"Cannot read bool by index 0\""};
        // Here the blob item itself is absent, not just empty, and no request comes out.
        QTest::newRow("SetUserSessionDiagnosticSettingsRequest without settings")
            << hex("0900 06 07000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7]\"",
                           "critical Cannot create SetUserSessionDiagnosticSettingsRequest from QByteArray"};
        QTest::newRow("SetUserSessionDiagnosticSettingsResponse without its error")
            << hex("0a00 06 07000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7]\"",
                           "critical Cannot create SetUserSessionDiagnosticSettingsResponse from QByteArray"};
    }
    void read() { MessageTableTest::read(); }

    // The answer to a refused request: its request id, the error, and the
    // fields the reply gives in place of its data.
    void errorReply_data()
    {
        MessageTableTest::addErrorReplyColumns();
        // The settings play no part in the reply, so default ones are enough.
        QTest::newRow("SetUserSessionDiagnosticSettingsRequest")
            << makeMessage<SetUserSessionDiagnosticSettingsRequest>(7, UserSessionDiagnosticSettings())
            << hex("0a00 06 07000000 18 19000000 02 01 1a 12000000 5065726d697373696f6e2064656e6965642e");
    }
    void errorReply() { MessageTableTest::errorReply(Refused); }
};

QTEST_GUILESS_MAIN(SetUserSessionDiagnosticSettingsRequestTest)
#include "SetUserSessionDiagnosticSettingsRequestTest.moc"
