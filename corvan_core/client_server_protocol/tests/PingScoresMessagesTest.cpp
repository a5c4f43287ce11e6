/*
 * Qt Test tables that pin the wire bytes, the printed text and the reading of the ping score
 * request and response. Qt Test fills the table of a slot from the slot of the same name ending in
 * _data, and the checks themselves run in MessageTableTest. The rows of write_data serve both
 * write and copyAndCompress. The rows of read_data start from raw bytes and give the bytes
 * expected when the result is written again, plus the expected log lines.
 */
#include "client_server_protocol/PingScoresRequest.h"
#include "client_server_protocol/PingScoresResponse.h"

#include "MessageTableTest.h"

using namespace client_server_protocol;

namespace {


} // namespace

class PingScoresMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        // The columns must exist before the first newRow, and the values of a row must follow
        // their order: message, bytes, text.
        MessageTableTest::addWriteColumns();
        QTest::newRow("PingScoresRequest")
            << makeMessage<PingScoresRequest>(7) << hex("9500 06 07000000") << "PingScoresRequest[requestId()=7]";
        // The length 18000000 is 24, low byte first: two records of an 8-byte user id, a 2-byte
        // latency and a 2-byte jitter. User 9 is given first, but QMultiMap iterates by key, so 5
        // is written first; ffff is the latency -1.
        QTest::newRow("PingScoresResponse: 12-byte records by ascending user id")
            << makeMessage<PingScoresResponse>(
                   7, QMultiMap<qint64, PingScore>{{9, PingScore(-1, 2)}, {5, PingScore(40, 7)}})
            << hex("9600 06 07000000 18 18000000 0500000000000000280007000900000000000000ffff0200")
            << "PingScoresResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=NoError, "
               "m_errorText=], 5=PingScore[m_latencyInMillis=40, m_jitterInMillis=7], "
               "9=PingScore[m_latencyInMillis=-1, m_jitterInMillis=2]]";
        QTest::newRow("PingScoresResponse without entries")
            << makeMessage<PingScoresResponse>(7, QMultiMap<qint64, PingScore>()) << hex("9600 06 07000000 18 00000000")
            << "PingScoresResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=NoError, "
               "m_errorText=]]";
    }
    void write() { MessageTableTest::write(); }

    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();
        // 25 bytes make two whole records and one byte over, which is dropped without a log line.
        QTest::newRow("PingScoresResponse ignores a short last record")
            << hex("9600 06 07000000 18 19000000 0500000000000000280007000900000000000000ffff0200ff")
            << hex("9600 06 07000000 18 18000000 0500000000000000280007000900000000000000ffff0200") << QStringList();
        // 11 bytes are one short of a record, so the response is still accepted, with an empty
        // map.
        QTest::newRow("PingScoresResponse of 11 bytes has no entries")
            << hex("9600 06 07000000 18 0b000000 0500000000000000280007") << hex("9600 06 07000000 18 00000000")
            << QStringList();
        // An empty byte array is valid, but leaving the item out is not: nothing is written back
        // and two critical lines are logged.
        QTest::newRow("PingScoresResponse without its scores")
            << hex("9600 06 07000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7]\"",
                           "critical Cannot create PingScoresResponse from QByteArray"};
    }
    void read() { MessageTableTest::read(); }

    // The answer to a refused request: its request id, the error, and the
    // fields the reply gives in place of its data.
    void errorReply_data()
    {
        MessageTableTest::addErrorReplyColumns();
        QTest::newRow("PingScoresRequest has none") << makeMessage<PingScoresRequest>(7) << QByteArray();
    }
    void errorReply() { MessageTableTest::errorReply(Refused); }
};

QTEST_GUILESS_MAIN(PingScoresMessagesTest)
#include "PingScoresMessagesTest.moc"
