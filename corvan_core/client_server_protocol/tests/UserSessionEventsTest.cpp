/*
 * Checks how the events for a created, updated or deleted user session are written, printed,
 * copied and read back. The created and updated events carry a whole session info as one nested
 * byte-array argument, while the deleted event carries the hash alone. The rows share one sample
 * session, so a change to it means changing the expected bytes and texts too. A mistyped field
 * inside the info rejects the event, but an unknown client type is replaced.
 */
#include "client_server_protocol/UserSessionCreatedEvent.h"
#include "client_server_protocol/UserSessionDeletedEvent.h"
#include "client_server_protocol/UserSessionInfoUpdatedEvent.h"

#include "UserSessionInfo.h"

#include "MessageTableTest.h"

using namespace client_server_protocol;

namespace {

// Must stay ahead of the session info, which is built from it: objects in one source file are
// initialised in the order they are defined.
const QByteArray EventSessionHash = hex("0123456789abcdef0123456789abcdef");
// A session of an Android client at 10.0.0.7.
const UserSessionInfo EventSessionInfo(EventSessionHash, Q_INT64_C(1765700000000), 0x0a000007, ClientType::Android);

} // namespace

class UserSessionEventsTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        // The info takes 0x25 = 37 bytes: 21 for the hash argument, 9 for the time, 5 for the
        // address and 2 for the client type. The address 0x0a000007 is written low byte first, as
        // 07 00 00 0a.
        QTest::newRow("UserSessionCreatedEvent")
            << makeMessage<UserSessionCreatedEvent>(EventSessionInfo)
            << hex("2201 18 25000000 18 10000000 0123456789abcdef0123456789abcdef 08 00d9eb1b9b010000 07 0700000a 02 "
                   "04")
            << "UserSessionCreatedEvent[m_userSessionInfo=UserSessionInfo[m_userSessionIdHash="
               "0123456789abcdef0123456789abcdef, "
               "m_userSessionCreatedUtcInMillis=1765700000000, m_clientIpV4Address=10.0.0.7, "
               "m_clientType=4]]";
        QTest::newRow("UserSessionDeletedEvent")
            << makeMessage<UserSessionDeletedEvent>(EventSessionHash) << hex("2301 18 10000000 0123456789abcdef0123456789abcdef")
            << "UserSessionDeletedEvent[m_userSessionIdHash=0123456789abcdef0123456789abcdef]";
        QTest::newRow("UserSessionInfoUpdatedEvent")
            << makeMessage<UserSessionInfoUpdatedEvent>(EventSessionInfo)
            << hex("2401 18 25000000 18 10000000 0123456789abcdef0123456789abcdef 08 00d9eb1b9b010000 07 0700000a 02 "
                   "04")
            << "UserSessionInfoUpdatedEvent[m_userSessionInfo=UserSessionInfo[m_userSessionIdHash="
               "0123456789abcdef0123456789abcdef, "
               "m_userSessionCreatedUtcInMillis=1765700000000, m_clientIpV4Address=10.0.0.7, "
               "m_clientType=4]]";
        // A null event still writes its one argument, with length 0, after the message number.
        QTest::newRow("null UserSessionInfoUpdatedEvent")
            << makeMessage<UserSessionInfoUpdatedEvent>() << hex("2401 18 00000000")
            << "UserSessionInfoUpdatedEvent[Null]";
    }
    void write() { MessageTableTest::write(); }

    // Shares the write rows, so a row added there, like the null event, is run through this slot
    // too.
    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();
        QTest::newRow("UserSessionCreatedEvent without its info")
            << hex("2201") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[]\"",
                           "critical Cannot create UserSessionCreatedEvent from QByteArray"};
        // The address has type byte 06, Int32, where 07 is expected. Indexes count from 0, so
        // hash, time and address make it index 2.
        QTest::newRow("UserSessionCreatedEvent whose info has an Int32 address")
            << hex("2201 18 25000000 18 10000000 0123456789abcdef0123456789abcdef 08 00d9eb1b9b010000 06 0700000a 02 "
                   "04")
            << QByteArray()
            << QStringList{"critical \"Cannot read quint32 by index 2\"",
                           "critical Wrong args: \"ArgList[ByteArray(37)[24, 16, 0 .. 10, 2, 4]]\"",
                           "critical Cannot create UserSessionCreatedEvent from QByteArray"};
        // An info of length 0 is read as a null info without a log line, whereas leaving out the
        // argument is an error.
        QTest::newRow("UserSessionInfoUpdatedEvent with a null info")
            << hex("2401 18 00000000") << hex("2401 18 00000000") << QStringList();
        // Client type 9 is logged and becomes 0, and the rest of the info is kept, so just the
        // last byte differs.
        QTest::newRow("UserSessionInfoUpdatedEvent with an unknown client type")
            << hex("2401 18 25000000 18 10000000 0123456789abcdef0123456789abcdef 08 00d9eb1b9b010000 07 0700000a 02 "
                   "09")
            << hex("2401 18 25000000 18 10000000 0123456789abcdef0123456789abcdef 08 00d9eb1b9b010000 07 0700000a 02 "
                   "00")
            << QStringList{"critical Unexpected intValue: 9"};
        // The length of the hash is not checked: three bytes are kept as they are, although the
        // sample hash has 16.
        QTest::newRow("UserSessionDeletedEvent with a hash of any length")
            << hex("2301 18 03000000 abcdef") << hex("2301 18 03000000 abcdef") << QStringList();
        // The type is checked even though the length is not: an Int32 in place of the hash rejects
        // the event.
        QTest::newRow("UserSessionDeletedEvent without its hash")
            << hex("2301 06 01000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:1]\"",
                           "critical Cannot create UserSessionDeletedEvent from QByteArray"};
    }
    void read() { MessageTableTest::read(); }
};

QTEST_GUILESS_MAIN(UserSessionEventsTest)
#include "UserSessionEventsTest.moc"
