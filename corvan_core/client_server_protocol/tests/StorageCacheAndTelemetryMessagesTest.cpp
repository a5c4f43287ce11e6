/*
 * Checks the storage cache and telemetry messages against tables of literal bytes and texts. A
 * write row pairs a message with its expected bytes and debug text. A read row pairs incoming
 * bytes with the bytes expected when the result is written again, or with an empty array if the
 * message must be refused, and adds the expected log lines. The tables are filled here, while the
 * shared MessageTableTest functions set up the columns and do the comparing.
 */
#include "client_server_protocol/ClearStorageCacheRequest.h"
#include "client_server_protocol/ClearStorageCacheResponse.h"
#include "client_server_protocol/SetTelemetryEventsEnabledRequest.h"
#include "client_server_protocol/TelemetrySnapshotEvent.h"
#include "client_server_protocol/TelemetrySnapshotsRequest.h"
#include "client_server_protocol/TelemetrySnapshotsResponse.h"

#include "MessageTableTest.h"

using namespace client_server_protocol;

// Qt Test pairs slots by name: write_data() fills the table and write() then runs once per row, so
// renaming one of a pair cuts the test off from its rows.
class StorageCacheAndTelemetryMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        // The columns must exist before the first newRow(), and a row must stream its values in
        // column order and with the column types.
        MessageTableTest::addWriteColumns();
        // Request id 9 is built into this text, so the response rows that use it must keep that
        // id.
        const QString NoErrorText = QStringLiteral("m_requestId=9, m_error=ResponseError[m_errorCode.name()=NoError, m_errorText=]");

        // The bytes start with the type number, low byte first, so 7f 01 is 0x017f, or 383. Items
        // of a tag and a value follow; tag 06 is an Int32, here 9.
        QTest::newRow("clear request") << makeMessage<ClearStorageCacheRequest>(9) << hex("7f01 06 09000000")
                                       << "ClearStorageCacheRequest[requestId()=9]";
        QTest::newRow("null clear request") << makeMessage<ClearStorageCacheRequest>() << hex("7f01 06 00000000")
                                            << "ClearStorageCacheRequest[Null]";
        // The after figure may be the larger; no error on the wire.
        QTest::newRow("clear response")
            << makeMessage<ClearStorageCacheResponse>(9, qint64(1000), qint64(1800))
            << hex("8001 06 09000000 08 e803000000000000 08 0807000000000000")
            << "ClearStorageCacheResponse[" + NoErrorText + ", m_ramUseInBytesBefore=1000, m_ramUseInBytesAfter=1800]";
        QTest::newRow("snapshots request") << makeMessage<TelemetrySnapshotsRequest>(9, 25)
                                           << hex("8501 06 09000000 06 19000000")
                                           << "TelemetrySnapshotsRequest[requestId()=9, m_maxSnapshotsCount=25]";
        QTest::newRow("snapshots response") << makeMessage<TelemetrySnapshotsResponse>(9) << hex("8601 06 09000000")
                                            << "TelemetrySnapshotsResponse[" + NoErrorText + "]";
        // The snapshot travels as items nested in a byte array. Its length 0d is 13: the Int16
        // item (3), the head of the inner byte array (5) and the Int32 item inside that (5). A
        // further inner field would change both lengths.
        QTest::newRow("snapshot event") << makeMessage<TelemetrySnapshotEvent>(TelemetrySnapshot(3))
                                        << hex("8701 18 0d000000 04 0000 18 05000000 06 03000000")
                                        << "TelemetrySnapshotEvent[m_telemetrySnapshot=TelemetrySnapshot[m_tcpConnectionCount=3]]";
        QTest::newRow("null snapshot event") << makeMessage<TelemetrySnapshotEvent>()
                                             << hex("8701 18 0d000000 04 0000 18 05000000 06 00000000")
                                             << "TelemetrySnapshotEvent[Null]";
        // No requestId() item.
        QTest::newRow("enable events") << makeMessage<SetTelemetryEventsEnabledRequest>(9, true)
                                       << hex("8801 06 09000000 01 01")
                                       << "SetTelemetryEventsEnabledRequest[m_isTelemetryEventsEnabled=true]";
        // Unlike the clear and snapshots responses, this one carries its error, and no error is
        // written as a byte array of length zero.
        QTest::newRow("enable events response")
            << makeMessage<SetTelemetryEventsEnabledResponse>(9, ResponseError()) << hex("8901 06 09000000 18 00000000")
            << "SetTelemetryEventsEnabledResponse[" + NoErrorText + "]";
    }
    void write() { MessageTableTest::write(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();

        QTest::newRow("clear request without arguments") << hex("7f01") << hex("7f01 06 00000000") << QStringList();
        // The string is not taken for the id: the request is accepted without a log line and falls
        // back to id 0.
        QTest::newRow("clear request with a string") << hex("7f01 1a 01000000 78") << hex("7f01 06 00000000")
                                                     << QStringList();
        QTest::newRow("clear response without the after figure")
            << hex("8001 06 09000000 08 e803000000000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:9, Int64:1000]\"",
                           "critical Cannot create ClearStorageCacheResponse from QByteArray"};
        QTest::newRow("snapshots request with an Int64 count")
            << hex("8501 06 01000000 08 0500000000000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:1, Int64:5]\"",
                           "critical Cannot create TelemetrySnapshotsRequest from QByteArray"};
        // The surplus item is dropped silently, and the request id alone is written back.
        QTest::newRow("snapshots response with a byte array") << hex("8601 06 04000000 18 00000000")
                                                              << hex("8601 06 04000000") << QStringList();
        QTest::newRow("snapshot event with empty bytes")
            << hex("8701 18 00000000") << hex("8701 18 0d000000 04 0000 18 05000000 06 00000000") << QStringList();
        // Unreadable snapshot bytes are logged but do not refuse the event, which comes out as the
        // null one. A missing byte array, in the next row, does refuse it.
        QTest::newRow("snapshot event with bytes that are no snapshot")
            << hex("8701 18 01000000 ff") << hex("8701 18 0d000000 04 0000 18 05000000 06 00000000")
            << QStringList{"critical Wrong serializedTelemetrySnapshot format"};
        QTest::newRow("snapshot event without arguments")
            << hex("8701") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[]\"", "critical Cannot create TelemetrySnapshotEvent from QByteArray"};
        QTest::newRow("enable events without the flag")
            << hex("8801 06 09000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:9]\"",
                           "critical Cannot create SetTelemetryEventsEnabledRequest from QByteArray"};
    }
    void read() { MessageTableTest::read(); }
};

QTEST_GUILESS_MAIN(StorageCacheAndTelemetryMessagesTest)
#include "StorageCacheAndTelemetryMessagesTest.moc"
