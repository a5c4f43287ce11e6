/*
 * Qt Test tables for asking for the presence of users and for the answer to it. The request
 * carries a list of user ids, the response a byte array of 9-byte records, and the read rows show
 * which malformed input is repaired and which is rejected. MessageTableTest runs the checks, with
 * the write rows used again by copyAndCompress.
 */
#include "client_server_protocol/PresenceStatusesRequest.h"
#include "client_server_protocol/PresenceStatusesResponse.h"

#include "PresenceStatus.h"

#include "MessageTableTest.h"

using namespace client_server_protocol;

namespace {


} // namespace

class PresenceStatusesMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        // Tag 12 starts an Int64 list: the element count 3, then 8 bytes for each id.
        QTest::newRow("PresenceStatusesRequest")
            << makeMessage<PresenceStatusesRequest>(7, QList<qint64>{3, 5, 7})
            << hex("0e00 06 07000000 12 03000000 0300000000000000 0500000000000000 0700000000000000")
            << "PresenceStatusesRequest[requestId()=7, m_userIds={3,5,7}]";
        // The empty list has a meaning of its own here, so code that builds a request from a
        // filtered list must not send it to mean nobody.
        QTest::newRow("PresenceStatusesRequest for every visible user")
            << makeMessage<PresenceStatusesRequest>(7, QList<qint64>()) << hex("0e00 06 07000000 12 00000000")
            << "PresenceStatusesRequest[requestId()=7, m_userIds={}]";
        // 12000000 is 18 bytes, two records of an 8-byte id and a status byte, 02 for Available
        // and 03 for Away. QMap orders them by id, whatever the order of insertion.
        QTest::newRow("PresenceStatusesResponse: 9-byte records by ascending user id")
            << makeMessage<PresenceStatusesResponse>(
                   7, QMap<qint64, PresenceStatus>{{9, PresenceStatus::Away}, {5, PresenceStatus::Available}})
            << hex("0f00 06 07000000 18 12000000 050000000000000002090000000000000003")
            << "PresenceStatusesResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=NoError, "
               "m_errorText=], m_presenceStatuses={5:Available, 9:Away}]";
        QTest::newRow("PresenceStatusesResponse without users")
            << makeMessage<PresenceStatusesResponse>(7, QMap<qint64, PresenceStatus>())
            << hex("0f00 06 07000000 18 00000000")
            << "PresenceStatusesResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=NoError, "
               "m_errorText=], m_presenceStatuses={}]";
    }
    void write() { MessageTableTest::write(); }

    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();
        // A missing list is accepted and equals an empty one, so this short form also asks for
        // every visible user.
        QTest::newRow("PresenceStatusesRequest without ids")
            << hex("0e00 06 07000000") << hex("0e00 06 07000000 12 00000000") << QStringList();
        // The ids 7, 3, 7, 5 become 3, 5, 7, and the count drops from 4 to 3.
        QTest::newRow("PresenceStatusesRequest ids are sorted and cleared of repeats")
            << hex("0e00 06 07000000 12 04000000 0700000000000000 0300000000000000 0700000000000000 0500000000000000")
            << hex("0e00 06 07000000 12 03000000 0300000000000000 0500000000000000 0700000000000000") << QStringList();
        // Leaving the list out is allowed, but an item of the wrong type in its place rejects the
        // request.
        QTest::newRow("PresenceStatusesRequest with ids of another type")
            << hex("0e00 06 07000000 06 03000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int32:3]\"",
                           "critical Cannot create PresenceStatusesRequest from QByteArray"};
        // Ten bytes are one record and a spare byte; the spare byte is ignored.
        QTest::newRow("PresenceStatusesResponse ignores a short last record")
            << hex("0f00 06 07000000 18 0a000000 05000000000000000200")
            << hex("0f00 06 07000000 18 09000000 050000000000000002") << QStringList();
        // 27 bytes hold three records: user 5 with 4, user 5 with 6, user 9 with c8. The status is
        // read as a signed byte, so c8 is logged as -56. Both unknown values are logged and become
        // 0, but for user 5 the later 6 replaces it, which leaves two records.
        QTest::newRow("PresenceStatusesResponse: an unknown status is Undefined, a later record wins")
            << hex("0f00 06 07000000 18 1b000000 0500000000000000040500000000000000060900000000000000c8")
            << hex("0f00 06 07000000 18 12000000 050000000000000006090000000000000000")
            << QStringList{"critical Unexpected intValue: 4", "critical Unexpected intValue: -56"};
        // Unlike the ids of the request, the map of the response may not be left out.
        QTest::newRow("PresenceStatusesResponse without its map")
            << hex("0f00 06 07000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7]\"",
                           "critical Cannot create PresenceStatusesResponse from QByteArray"};
    }
    void read() { MessageTableTest::read(); }

    // The answer to a refused request: its request id, the error, and the
    // fields the reply gives in place of its data.
    void errorReply_data()
    {
        MessageTableTest::addErrorReplyColumns();
        QTest::newRow("PresenceStatusesRequest has none")
            << makeMessage<PresenceStatusesRequest>(7, QList<qint64>()) << QByteArray();
    }
    void errorReply() { MessageTableTest::errorReply(Refused); }
};

QTEST_GUILESS_MAIN(PresenceStatusesMessagesTest)
#include "PresenceStatusesMessagesTest.moc"
