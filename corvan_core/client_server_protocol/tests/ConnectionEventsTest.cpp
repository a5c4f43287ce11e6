/*
 * Checks three connection events in both directions: the bytes and debug text they write, and what
 * reading whole messages gives. Write rows also feed the copy and compress test. Read rows give
 * the input, the bytes expected when the result is written again, and the log lines; empty
 * expected bytes mean that no message was created.
 */
#include "client_server_protocol/DataSyncRequiredEvent.h"
#include "client_server_protocol/ServerErrorEvent.h"
#include "client_server_protocol/UdpCryptKeyChangedEvent.h"

#include "MessageTableTest.h"

using namespace client_server_protocol;

namespace {

// 32 bytes, matching the length 20000000 (little-endian 0x20) in the write row and the size in its
// debug text.
const QByteArray SessionId = hex("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
const QString LongExplanation(300, QLatin1Char('x'));

} // namespace

class ConnectionEventsTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        QTest::newRow("ServerErrorEvent")
            << makeMessage<ServerErrorEvent>(QStringLiteral("Dienst nicht verf\u00fcgbar"))
            << hex("4600 1a 17000000 4469656e7374206e696368742076657266c3bc67626172")
            << "ServerErrorEvent[m_explanation=Dienst nicht verf\u00fcgbar]";
        // 300 is 0x012c, written low byte first as 2c010000.
        QTest::newRow("ServerErrorEvent long enough to be compressed")
            << makeMessage<ServerErrorEvent>(LongExplanation) << hex("4600 1a 2c010000") + LongExplanation.toUtf8()
            << "ServerErrorEvent[m_explanation=" + LongExplanation + "]";
        // The constructor argument reaches neither the bytes nor the debug text; the message is
        // its type alone.
        QTest::newRow("DataSyncRequiredEvent")
            << makeMessage<DataSyncRequiredEvent>(false) << hex("4500") << "DataSyncRequiredEvent[]";
        QTest::newRow("UdpCryptKeyChangedEvent: only the key length is shown")
            << makeMessage<UdpCryptKeyChangedEvent>(SessionId)
            << hex("9900 18 20000000 00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff")
            << "UdpCryptKeyChangedEvent[m_udpCryptKey.size()=32]";
    }
    void write() { MessageTableTest::write(); }

    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();
        QTest::newRow("ServerErrorEvent without its text")
            << hex("4600") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[]\"",
                           "critical Cannot create ServerErrorEvent from QByteArray"};
        // The String item is dropped without a log line, and writing the event again gives just
        // the type.
        QTest::newRow("DataSyncRequiredEvent ignores its arguments")
            << hex("4500 1a 05000000 7374616c65") << hex("4500") << QStringList();
        QTest::newRow("UdpCryptKeyChangedEvent without its key")
            << hex("9900") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[]\"",
                           "critical Cannot create UdpCryptKeyChangedEvent from QByteArray"};
        // Even when the key arrives as a String and is refused, the log shows only its length of
        // 3, so key material stays out of the logs.
        QTest::newRow("UdpCryptKeyChangedEvent with a key of another type: masked")
            << hex("9900 1a 03000000 6b6579") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[String[***(3)]]\"",
                           "critical Cannot create UdpCryptKeyChangedEvent from QByteArray"};
    }
    void read() { MessageTableTest::read(); }
};

QTEST_GUILESS_MAIN(ConnectionEventsTest)
#include "ConnectionEventsTest.moc"
