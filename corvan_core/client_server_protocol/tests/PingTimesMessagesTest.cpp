/*
 * Qt Test tables for the ping times request and response, covering their bytes, their printed text
 * and how tolerant the reading is. The response is a flat run of items after the request id, a
 * user id followed by that user's list of times, so most read rows vary these pairs. The write
 * rows are shared with copyAndCompress, and MessageTableTest does the checking for all slots.
 */
#include "client_server_protocol/PingTimesRequest.h"
#include "client_server_protocol/PingTimesResponse.h"

#include "MessageTableTest.h"

using namespace client_server_protocol;

namespace {


} // namespace

class PingTimesMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        // Two Int32 items, each with the tag 06: the request id 7 and the count 3.
        QTest::newRow("PingTimesRequest") << makeMessage<PingTimesRequest>(7, 3) << hex("9700 06 07000000 06 03000000")
                                          << "PingTimesRequest[requestId()=7, m_maxPingTimesCount=3]";
        // Tag 08 starts an Int64 user id and 0e an Int16 list with its element count, so 0a00 0c00
        // is 10, 12. The times keep their order, and user 9 is written with a zero count because
        // an empty list is still an entry.
        QTest::newRow("PingTimesResponse: users ascending, each list as held")
            << makeMessage<PingTimesResponse>(7, PingTimes(QMultiMap<qint64, QList<qint16>>{{9, {}}, {5, {10, 12}}}))
            << hex("9800 06 07000000 08 0500000000000000 0e 02000000 0a00 0c00 08 0900000000000000 0e 00000000")
            << "PingTimesResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=NoError, "
               "m_errorText=], m_pingTimes=PingTimes[5={10,12}, 9={}]]";
        // With no entries the message ends after the request id; there is no count or empty item
        // to stand for the map.
        QTest::newRow("PingTimesResponse without entries")
            << makeMessage<PingTimesResponse>(7, PingTimes()) << hex("9800 06 07000000")
            << "PingTimesResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=NoError, "
               "m_errorText=], m_pingTimes=PingTimes[]]";
    }
    void write() { MessageTableTest::write(); }

    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();
        // The count has no default: a request without it is rejected.
        QTest::newRow("PingTimesRequest without the count")
            << hex("9700 06 07000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7]\"",
                           "critical Cannot create PingTimesRequest from QByteArray"};
        // Both lists for user 5 are kept, but they change places when written again, because
        // QMultiMap yields values of equal keys from the latest inserted to the earliest. So 10,
        // 12 then 30 comes back as 30 then 10, 12.
        QTest::newRow("PingTimesResponse with two sessions of one user")
            << hex("9800 06 07000000 08 0500000000000000 0e 02000000 0a00 0c00 08 0500000000000000 0e 01000000 1e00 08 "
                   "0900000000000000 0e 00000000")
            << hex("9800 06 07000000 08 0500000000000000 0e 01000000 1e00 08 0500000000000000 0e 02000000 0a00 0c00 08 "
                   "0900000000000000 0e 00000000")
            << QStringList();
        // A user id at the very end is completed with an empty list instead of being dropped.
        QTest::newRow("PingTimesResponse with a user id but no times")
            << hex("9800 06 07000000 08 0500000000000000") << hex("9800 06 07000000 08 0500000000000000 0e 00000000")
            << QStringList();
        // A String where the user id belongs reads as 0, and a String where the list belongs reads
        // as no times. Neither logs anything nor shifts the pairs after it.
        QTest::newRow("PingTimesResponse with mistyped pair items: 0 and no times")
            << hex("9800 06 07000000 1a 01000000 78 0e 01000000 0100 08 0400000000000000 1a 01000000 79")
            << hex("9800 06 07000000 08 0000000000000000 0e 01000000 0100 08 0400000000000000 0e 00000000")
            << QStringList();
        // The leniency covers the pairs alone; a first item that is not an Int32 request id fails
        // the whole response.
        QTest::newRow("PingTimesResponse without a request id")
            << hex("9800 1a 01000000 78") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[String[x]]\"",
                           "critical Cannot create PingTimesResponse from QByteArray"};
    }
    void read() { MessageTableTest::read(); }

    // The answer to a refused request: its request id, the error, and the
    // fields the reply gives in place of its data.
    void errorReply_data()
    {
        MessageTableTest::addErrorReplyColumns();
        QTest::newRow("PingTimesRequest has none") << makeMessage<PingTimesRequest>(7, 3) << QByteArray();
    }
    void errorReply() { MessageTableTest::errorReply(Refused); }
};

QTEST_GUILESS_MAIN(PingTimesMessagesTest)
#include "PingTimesMessagesTest.moc"
