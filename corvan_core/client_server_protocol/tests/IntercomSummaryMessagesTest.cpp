/*
 * Checks the intercom summary messages in both directions: the bytes and text a message gives, and
 * what comes back when bytes are read. Qt Test runs each _data slot before the slot of the same
 * name, so write_data and read_data fill the tables that the shared MessageTableTest functions
 * then work through. The summaries at the top and their hex strings describe the same data twice
 * and must be changed together. The hex strings serve both tables, so an edit there moves
 * expectations in writing and reading alike.
 */
#include "client_server_protocol/SetUserIntercomSummaryRequest.h"
#include "client_server_protocol/UserIntercomSummariesRequest.h"
#include "client_server_protocol/UserIntercomSummariesResponse.h"
#include "client_server_protocol/UserIntercomSummaryUpdatedEvent.h"

#include "MessageTableTest.h"

using namespace client_server_protocol;

namespace {

// Both summaries carry user id 1, so the response row below can show that a repeated user is kept
// as two entries.
const UserIntercomSummary listening(1, {2}, {}, {3, 4}, {});
// Fills the second list, which is empty in listening. Between them the two summaries fill each of
// the first three lists once, so swapping any of these would change the bytes.
const UserIntercomSummary talking(1, {}, {5}, {}, {});

// One summary's five arguments: user id, then the four room-id lists.
const char *const listeningHex = "08 0100000000000000  12 01000000 0200000000000000  12 00000000"
                                 "12 02000000 0300000000000000 0400000000000000  12 00000000";
// Each list is the tag 12, a four-byte count and eight bytes per id, lowest byte first: 12
// 01000000 0500000000000000 is one id, 5. An empty list still takes its tag and a zero count.
const char *const talkingHex = "08 0100000000000000  12 00000000  12 01000000 0500000000000000  12 00000000"
                               "12 00000000";

} // namespace

class IntercomSummaryMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        // The columns must exist before the first newRow, and each row must stream its values in
        // the order and types of those columns.
        MessageTableTest::addWriteColumns();
        // The first two bytes tell the message types apart; then 06 marks an Int32 and 07000000 is
        // 7, lowest byte first.
        QTest::newRow("summaries request") << makeMessage<UserIntercomSummariesRequest>(7) << hex("9300 06 07000000")
                                           << "UserIntercomSummariesRequest[requestId()=7]";
        // The summaries follow the request id directly, with no count in front: 1 + 5 + 5
        // arguments here. The text shows an error field, yet no error argument is written.
        QTest::newRow("two summaries of one user, in order")
            << makeMessage<UserIntercomSummariesResponse>(7, QList<UserIntercomSummary>{listening, talking})
            << hex("9400 06 07000000") + hex(listeningHex) + hex(talkingHex)
            << "UserIntercomSummariesResponse[" + NoErrorText + ", m_userIntercomSummaries={" + listening.toString()
                   + ", " + talking.toString() + "}]";
        // With no count on the wire, an empty list of summaries leaves just the request id.
        QTest::newRow("no summaries") << makeMessage<UserIntercomSummariesResponse>(7, QList<UserIntercomSummary>())
                                      << hex("9400 06 07000000")
                                      << "UserIntercomSummariesResponse[" + NoErrorText + ", m_userIntercomSummaries={}]";
        // The sets are written in ascending order, whatever order they were given in: {9, 4} goes
        // out as 4, 9, and the text shows the same order.
        QTest::newRow("set summary")
            << makeMessage<SetUserIntercomSummaryRequest>(7, FlatSet<qint64>{9, 4}, FlatSet<qint64>(),
                                                          FlatSet<qint64>{1}, FlatSet<qint64>{3, 2})
            << hex("1001 06 07000000 12 02000000 0400000000000000 0900000000000000 12 00000000"
                   "12 01000000 0100000000000000 12 02000000 0200000000000000 0300000000000000")
            << "SetUserIntercomSummaryRequest[requestId()=7, m_listenInRoomIds={4,9}, m_talkToRoomIds={}, "
               "m_watchVideoInRoomIds={1}, m_streamVideoToRoomIds={2,3}]";
        // A null message still writes its full set of arguments, with id 0 and four empty lists,
        // while its text shrinks to Null.
        QTest::newRow("null set summary") << makeMessage<SetUserIntercomSummaryRequest>()
                                          << hex("1001 06 00000000 12 00000000 12 00000000 12 00000000 12 00000000")
                                          << "SetUserIntercomSummaryRequest[Null]";
        // The error is a list of its own inside a ByteArray. Its length 0a is 10: two bytes for
        // the code (02 01) plus eight for the text (tag, four-byte length, abc).
        QTest::newRow("set summary response, error")
            << makeMessage<SetUserIntercomSummaryResponse>(7, ResponseError(QStringLiteral("abc")))
            << hex("1101 06 07000000 18 0a000000 02 01 1a 03000000 616263")
            << "SetUserIntercomSummaryResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=CommonError, "
               "m_errorText=abc]]";
        // An event has no request id, so the user id comes straight after the message number.
        QTest::newRow("summary updated") << makeMessage<UserIntercomSummaryUpdatedEvent>(listening)
                                         << hex("9200") + hex(listeningHex)
                                         << "UserIntercomSummaryUpdatedEvent[m_userIntercomSummary="
                                                + listening.toString() + "]";
        QTest::newRow("summary updated: four empty sets")
            << makeMessage<UserIntercomSummaryUpdatedEvent>(UserIntercomSummary(1, {}, {}, {}, {}))
            << hex("9200 08 0100000000000000 12 00000000 12 00000000 12 00000000 12 00000000")
            << "UserIntercomSummaryUpdatedEvent[m_userIntercomSummary="
                   + UserIntercomSummary(1, {}, {}, {}, {}).toString() + "]";
    }
    void write() { MessageTableTest::write(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();
        // A lone request id is a valid response with no summaries, the counterpart of the "no
        // summaries" row above.
        QTest::newRow("summaries: the request id alone") << hex("9400 06 07000000") << hex("9400 06 07000000")
                                                         << QStringList();
        // After the request id the arguments must come in groups of five. Eight remain here, so
        // three are left over and the whole message is refused, including the complete first
        // summary. The empty QByteArray stands for a read that gives no message.
        QTest::newRow("summaries: 1 + 5 + 3 arguments")
            << hex("9400 06 07000000") + hex(listeningHex) + hex("08 0200000000000000 12 00000000 12 00000000")
            << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:1, Int64List(1)[2], Int64List(0)[], "
                           "Int64List(2)[3, 4], Int64List(0)[], Int64:2, Int64List(0)[], Int64List(0)[]]\"",
                           "critical Cannot create UserIntercomSummariesResponse from QByteArray"};
        QTest::newRow("summaries: no arguments")
            << hex("9400") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[]\"",
                           "critical Cannot create UserIntercomSummariesResponse from QByteArray"};
        // The value 7 would fit, but an Int64 is not accepted where an Int32 is expected.
        QTest::newRow("summaries: the request id as Int64")
            << hex("9400 08 0700000000000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int64:7]\"",
                           "critical Cannot create UserIntercomSummariesResponse from QByteArray"};
        // Ids sent as 4, 3 are written back as 3, 4, so reading does not keep the sender's order
        // within a list.
        QTest::newRow("summaries: room lists sorted")
            << hex("9400 06 07000000 08 0100000000000000 12 02000000 0400000000000000 0300000000000000"
                   "12 00000000 12 00000000 12 00000000")
            << hex("9400 06 07000000 08 0100000000000000 12 02000000 0300000000000000 0400000000000000"
                   "12 00000000 12 00000000 12 00000000")
            << QStringList();
        // The repeated 9 is dropped as well, so the count falls from 3 to 2.
        QTest::newRow("set summary: listen list 9, 4, 9 reads as 4, 9")
            << hex("1001 06 07000000 12 03000000 0900000000000000 0400000000000000 0900000000000000"
                   "12 00000000 12 00000000 12 00000000")
            << hex("1001 06 07000000 12 02000000 0400000000000000 0900000000000000 12 00000000 12 00000000"
                   "12 00000000")
            << QStringList();
        // The request needs its id and all four lists; an absent list is not taken as empty.
        QTest::newRow("set summary missing a list")
            << hex("1001 06 07000000 12 00000000 12 00000000 12 00000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64List(0)[], Int64List(0)[], "
                           "Int64List(0)[]]\"",
                           "critical Cannot create SetUserIntercomSummaryRequest from QByteArray"};
        // The trailing boolean is ignored and is gone when the event is written again. The
        // summaries response differs: there, leftover arguments make the read fail.
        QTest::newRow("summary updated with an extra argument")
            << hex("9200") + hex(talkingHex) + hex("01 01") << hex("9200") + hex(talkingHex) << QStringList();
        // The second list arrives as Int64:0. The argument count is right, so this row fails on
        // the type alone.
        QTest::newRow("summary updated with a list as Int64")
            << hex("9200 08 0100000000000000 12 00000000 08 0000000000000000 12 00000000 12 00000000")
            << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int64:1, Int64List(0)[], Int64:0, Int64List(0)[], "
                           "Int64List(0)[]]\"",
                           "critical Cannot create UserIntercomSummaryUpdatedEvent from QByteArray"};
    }
    void read() { MessageTableTest::read(); }
};

// Runs the slots under a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(IntercomSummaryMessagesTest)
#include "IntercomSummaryMessagesTest.moc"
