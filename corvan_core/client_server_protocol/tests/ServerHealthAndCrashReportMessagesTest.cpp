/*
 * Checks how the server health, crash simulation and crash report messages are written, printed
 * and parsed. The write and read tables feed the shared MessageTableTest helpers, while
 * healthFields compares single getters after a round trip through the argument list. The sample
 * health record serves all three tests, nested in the messages as one ByteArray item. The read
 * rows also fix which arguments may be absent and which absence refuses the message.
 */
#include "client_server_protocol/DeleteServerCrashReportsRequest.h"
#include "client_server_protocol/ServerCrashReportsRequest.h"
#include "client_server_protocol/ServerCrashReportsResponse.h"
#include "client_server_protocol/ServerHealthRequest.h"
#include "client_server_protocol/ServerHealthResponse.h"
#include "client_server_protocol/SimulateServerCrashRequest.h"

#include "MessageTableTest.h"
#include "ServerHealthSerializer.h"

#include <QtEndian>

using namespace client_server_protocol;

namespace {

// All fifteen values differ, so two fields swapped in the serializer or in toString would show up.
// The halves are exact in binary and compare without rounding trouble.
CorvanServerHealth sampleHealth()
{
    return CorvanServerHealth(1, 2, 3, 4, 5, 6, 7, 8, 9.5, 10.5, 11.5, 12, 13, 14, 15);
}

QByteArray healthItem()
{
    return item_bytes::byteArray(ServerHealthSerializer::toByteArray(sampleHealth()));
}

// The request id 4 is part of the text, so rows that use this constant must build their message
// with id 4.
const QString HealthNoErrorText = QStringLiteral("m_requestId=4, m_error=ResponseError[m_errorCode.name()=NoError, m_errorText=]");

} // namespace

class ServerHealthAndCrashReportMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        const QString report = QStringLiteral("File: /var/crash/1.txt\r\n\r\nboom");

        QTest::newRow("health request") << makeMessage<ServerHealthRequest>(4) << hex("8f00 06 04000000")
                                        << "ServerHealthRequest[requestId()=4]";
        // Numbers are written low byte first at the width of their tag: the version 21 is 04 1500
        // as Int16, and the uptime 5000, which is 0x1388, is 08 8813000000000000 as Int64. The
        // text shows an error, but no error item is written between the id and the health record.
        QTest::newRow("health response")
            << makeMessage<ServerHealthResponse>(4, sampleHealth(), QStringLiteral("2.6"), qint16(21), qint16(21),
                                                 qint64(5000), 3, 2)
            << hex("9000 06 04000000") + healthItem()
                   + hex("1a 03000000 322e36 04 1500 04 1500 08 8813000000000000 06 03000000 06 02000000")
            << "ServerHealthResponse[" + HealthNoErrorText + ", m_corvanServerHealth=" + sampleHealth().toString()
                   + ", m_corvanServerVersion=2.6, m_corvanServerMinProtocolVersion=21, "
                     "m_corvanServerMaxProtocolVersion=21, m_corvanServerUptimeInMillis=5000, "
                     "m_numberOfTcpConnections=3, m_numberOfUserSessions=2]";
        QTest::newRow("crash request") << makeMessage<SimulateServerCrashRequest>(4, qint8(1))
                                       << hex("9d00 06 04000000 02 01")
                                       << "SimulateServerCrashRequest[requestId()=4, m_crashThreadType=1]";
        QTest::newRow("crash response") << makeMessage<SimulateServerCrashResponse>(4, ResponseError())
                                        << hex("9e00 06 04000000 18 00000000")
                                        << "SimulateServerCrashResponse[" + HealthNoErrorText + "]";
        // The limit 10 follows the id as a second Int32, 0a000000.
        QTest::newRow("reports request") << makeMessage<ServerCrashReportsRequest>(4, 10)
                                         << hex("0101 06 04000000 06 0a000000")
                                         << "ServerCrashReportsRequest[requestId()=4, m_limit=10]";
        // The texts are counted, never shown.
        QTest::newRow("reports response")
            << makeMessage<ServerCrashReportsResponse>(4, QStringList{report, report})
            << hex("0201 06 04000000 1b 02000000") + (hex("1e000000") + report.toUtf8()).repeated(2)
            << "ServerCrashReportsResponse[" + HealthNoErrorText
                   + ", error()=ResponseError[m_errorCode.name()=NoError, m_errorText=], m_crashReports.size()=2]";
        QTest::newRow("delete request") << makeMessage<DeleteServerCrashReportsRequest>(4) << hex("0301 06 04000000")
                                        << "DeleteServerCrashReportsRequest[requestId()=4]";
        // This response does carry its error, as a nested argument list of 9 bytes: 02 01 is the
        // code CommonError, and 1a 02000000 6e6f is the text "no". Without an error the item is an
        // empty ByteArray, as in the crash response.
        QTest::newRow("delete response")
            << makeMessage<DeleteServerCrashReportsResponse>(4, ResponseError(QStringLiteral("no")))
            << hex("0401 06 04000000 18 09000000 02 01 1a 02000000 6e6f")
            << "DeleteServerCrashReportsResponse[m_requestId=4, m_error=ResponseError[m_errorCode.name()=CommonError, "
               "m_errorText=no]]";
    }
    void write() { MessageTableTest::write(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();
        const QByteArray head = hex("9000 06 04000000") + healthItem() + hex("1a 03000000 322e36 04 1500 04 1500");
        const QByteArray zeros = hex("08 0000000000000000 06 00000000 06 00000000");

        // Five arguments are enough. The uptime and the two counts then become 0 and are written
        // out again as such.
        QTest::newRow("health, five arguments") << head << head + zeros << QStringList();
        // The three trailing numbers are not taken one by one: with the last one missing, the
        // valid 5000 and 3 are discarded too and all three become 0.
        QTest::newRow("health, seven arguments: the sixth and seventh ignored")
            << head + hex("08 8813000000000000 06 03000000") << head + zeros << QStringList();
        // With all eight arguments present the types count, and an Int32 uptime refuses the
        // message instead of falling back to 0. The dump shortens the 119-byte health record to
        // its first and last three bytes; 8, 1, 0 is the Int64 tag and the start of the value 1.
        QTest::newRow("health, eight arguments, the sixth an Int32")
            << head + hex("06 88130000 06 03000000 06 02000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:4, ByteArray(119)[8, 1, 0 .. 0, 0, 0], String[2.6], "
                           "Int16:21, Int16:21, Int32:5000, Int32:3, Int32:2]\"",
                           "critical Cannot create ServerHealthResponse from QByteArray"};
        // An empty health record is not treated as a null one. The nested parser logs its failure
        // first, and the response is then refused as a whole.
        QTest::newRow("health, empty health")
            << hex("9000 06 04000000 18 00000000 1a 00000000 04 1500 04 1500") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[]\"", "critical Cannot create ChatServerHealth from QByteArray",
                           "critical Cannot create ServerHealthResponse from QByteArray"};
        // This request tolerates gaps: a missing type, a type under another tag and even a missing
        // id turn into 0 without a log line, as this row and the next two show.
        QTest::newRow("crash request, id alone") << hex("9d00 06 04000000") << hex("9d00 06 04000000 02 00")
                                                 << QStringList();
        QTest::newRow("crash request, type of another tag") << hex("9d00 06 04000000 1a 00000000")
                                                            << hex("9d00 06 04000000 02 00") << QStringList();
        QTest::newRow("crash request, no arguments") << hex("9d00") << hex("9d00 06 00000000 02 00") << QStringList();
        // The limit, in contrast, has no default, and a request without it is refused.
        QTest::newRow("reports request without a limit")
            << hex("0101 06 04000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:4]\"",
                           "critical Cannot create ServerCrashReportsRequest from QByteArray"};
        QTest::newRow("reports response, empty list") << hex("0201 06 04000000 1b 00000000")
                                                      << hex("0201 06 04000000 1b 00000000") << QStringList();
    }
    void read() { MessageTableTest::read(); }

    // Goes through toArgs and fromArgs without bytes in between. The minimum version is 20 and the
    // maximum 21, so mixing up the two would fail here, whereas the write table uses 21 for both.
    void healthFields()
    {
        const auto response = ServerHealthResponse::fromArgs(
            ServerHealthResponse(4, sampleHealth(), QStringLiteral("2.6"), 20, 21, 5000, 3, 2).toArgs());
        QCOMPARE(response.corvanServerHealth().toString(), sampleHealth().toString());
        QCOMPARE(response.corvanServerMinProtocolVersion(), qint16(20));
        QCOMPARE(response.corvanServerMaxProtocolVersion(), qint16(21));
        QCOMPARE(response.corvanServerUptimeInMillis(), qint64(5000));
        QCOMPARE(response.numberOfTcpConnections(), 3);
        QCOMPARE(response.numberOfUserSessions(), 2);
    }
};

QTEST_GUILESS_MAIN(ServerHealthAndCrashReportMessagesTest)
#include "ServerHealthAndCrashReportMessagesTest.moc"
