/*
 * Qt Test tables for the presence event, a message without a request id whose single item is a
 * byte array of user and status records. Written messages are checked by write and copyAndCompress
 * from the same rows, and raw bytes by read, all through MessageTableTest.
 */
#include "client_server_protocol/PresenceStatusChangedEvent.h"

#include "MessageTableTest.h"

using namespace client_server_protocol;

class PresenceStatusChangedEventTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        // One record takes 9 bytes: the 8-byte user id 12 (0c) and one status byte, 07 for
        // BusyMeeting.
        QTest::newRow("PresenceStatusChangedEvent")
            << makeMessage<PresenceStatusChangedEvent>(QMap<qint64, PresenceStatus>{{12, PresenceStatus::BusyMeeting}})
            << hex("1000 18 09000000 0c0000000000000007")
            << "PresenceStatusChangedEvent[m_presenceStatuses={12:BusyMeeting}]";
        // A null event is written as an empty map, so the bytes alone do not tell the two apart.
        QTest::newRow("null PresenceStatusChangedEvent")
            << makeMessage<PresenceStatusChangedEvent>() << hex("1000 18 00000000")
            << "PresenceStatusChangedEvent[Null]";
    }
    void write() { MessageTableTest::write(); }

    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();
        // 10 bytes give one record and a spare byte, which is gone when the event is written
        // again.
        QTest::newRow("PresenceStatusChangedEvent of 10 bytes")
            << hex("1000 18 0a000000 0c000000000000000707") << hex("1000 18 09000000 0c0000000000000007")
            << QStringList();
        // The map item itself is required, even though it may be empty.
        QTest::newRow("PresenceStatusChangedEvent without its map")
            << hex("1000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[]\"",
                           "critical Cannot create PresenceStatusChangedEvent from QByteArray"};
    }
    void read() { MessageTableTest::read(); }
};

QTEST_GUILESS_MAIN(PresenceStatusChangedEventTest)
#include "PresenceStatusChangedEventTest.moc"
