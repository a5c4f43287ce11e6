/*
 * Checks requests that change one aspect of a text message, such as its read time, assignees,
 * meeting time, issue type, priority or reaction. write_data() fixes bytes and debug text and also
 * feeds the copy and compress test; the decode tests take items without the type number and
 * compare the result and the log. Enumerated fields log an unknown number and replace it with a
 * default, whereas a missing or mistyped required item yields the default-made request. The last
 * table expects a refused request to get the response type numbered one above it, with the request
 * id and the error.
 */
#include "client_server_protocol/SetIssueAssigneesRequest.h"
#include "client_server_protocol/SetIssueStatusRequest.h"
#include "client_server_protocol/SetIssueTypeRequest.h"
#include "client_server_protocol/SetMeetingDateTimeDurationRequest.h"
#include "client_server_protocol/SetTextMessagePriorityRequest.h"
#include "client_server_protocol/SetTextMessageTypeRequest.h"
#include "client_server_protocol/SetTextMessageUserReactionRequest.h"
#include "client_server_protocol/SetTextMessagesReadTimestampsRequest.h"

#include "MessageTableTest.h"

using namespace client_server_protocol;
using namespace item_bytes;
using MessageTableTest::decoded;

namespace {

// A DateTimeDuration's 16 bytes: start, then duration.
QByteArray textMessageAspectDuration(qint64 start, qint64 duration)
{
    // Two raw little-endian numbers of 8 bytes each, without tags; callers wrap the result in
    // byteArray() to make it one item. Rows below show that lengths of 0 and 15 are refused.
    return le(start) + le(duration);
}

// Builds a tagged list of one-byte values: int8List({1}) has the payload 01 00 00 00 01, a
// four-byte count and then the value. It supplies a list whose element type is wrong for read
// times.
QByteArray int8List(const QList<qint8> &values)
{
    QByteArray payload = le(qint32(values.size()));
    for (qint8 value : values)
        payload += char(value);
    return tagged(0x0c, payload);
}

// Leaves out the request id, which the rows put in front of it.
const QString TextMessageAspectNoError
    = QStringLiteral("m_error=ResponseError[m_errorCode.name()=NoError, m_errorText=]");

} // namespace

class TextMessageAspectMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        // The numbers 1 to 40 serve both as ids and as times, so each list holds 320 bytes of
        // numbers while the debug text still shows just the counts.
        QList<qint64> manyIds;
        for (qint64 id = 1; id <= 40; ++id)
            manyIds.append(id);

        // The ids keep their order and 3 stays in twice, since times belong to ids by position: 10
        // and 30 are both for message 3. Sorting or merging the ids would break that pairing.
        QTest::newRow("read marks") << makeMessage<SetTextMessagesReadTimestampsRequest>(7, QList<qint64>{3, 1, 3},
                                                                                         QList<qint64>{10, 20, 30})
                                    << hex("e800") + int32(7) + int64List({3, 1, 3}) + int64List({10, 20, 30})
                                    << "SetTextMessagesReadTimestampsRequest[requestId()=7, m_textMessageIds.size()=3, "
                                       "m_readTimestamps.size()=3]";
        // The read-time list is written also when it is empty.
        QTest::newRow("read marks without times")
            << makeMessage<SetTextMessagesReadTimestampsRequest>(7, QList<qint64>{5}, QList<qint64>())
            << hex("e800") + int32(7) + int64List({5}) + int64List({})
            << "SetTextMessagesReadTimestampsRequest[requestId()=7, m_textMessageIds.size()=1, "
               "m_readTimestamps.size()=0]";
        QTest::newRow("read marks, long") << makeMessage<SetTextMessagesReadTimestampsRequest>(7, manyIds, manyIds)
                                          << hex("e800") + int32(7) + int64List(manyIds) + int64List(manyIds)
                                          << "SetTextMessagesReadTimestampsRequest[requestId()=7, "
                                             "m_textMessageIds.size()=40, m_readTimestamps.size()=40]";
        QTest::newRow("null read marks") << makeMessage<SetTextMessagesReadTimestampsRequest>()
                                         << hex("e800") + int32(0) + int64List({}) + int64List({})
                                         << "SetTextMessagesReadTimestampsRequest[Null]";
        QTest::newRow("read marks response")
            << makeMessage<SetTextMessagesReadTimestampsResponse>(7, ResponseError())
            << hex("e900") + int32(7) + byteArray({})
            << "SetTextMessagesReadTimestampsResponse[m_requestId=7, " + TextMessageAspectNoError + "]";

        // Assignees behave as a set: 9, 4, 9 is written back as 4, 9, sorted and without the
        // duplicate, so the bytes can differ from those received.
        QTest::newRow("assignees, sorted")
            << decoded<SetIssueAssigneesRequest>(int32(7) + int64(31) + int64List({9, 4, 9}))
            << hex("0801") + int32(7) + int64(31) + int64List({4, 9})
            << "SetIssueAssigneesRequest[requestId()=7, m_textMessageId=31, m_issueAssigneesUserIds={4,9}]";
        // Here the null request has message id 0 and prints as Null; the null rows further down
        // have message id -1 and print their fields.
        QTest::newRow("null assignees") << makeMessage<SetIssueAssigneesRequest>()
                                        << hex("0801") + int32(0) + int64(0) + int64List({})
                                        << "SetIssueAssigneesRequest[Null]";

        const QByteArray meeting = textMessageAspectDuration(1700000000000, 3600000);
        QTest::newRow("meeting") << decoded<SetMeetingDateTimeDurationRequest>(int32(7) + int64(31)
                                                                               + byteArray(meeting))
                                 << hex("1c01") + int32(7) + int64(31) + byteArray(meeting)
                                 << "SetMeetingDateTimeDurationRequest[requestId()=7, m_textMessageId=31, "
                                    "m_meetingDateTimeDuration.toDebugString()="
                + DateTimeDuration(1700000000000, 3600000).toDebugString() + "]";

        // The issue type is a single Int8 item, where 3 is Bug. The default in the next row, 1 for
        // Task, is also what an unknown number turns into, as issueType_data() shows.
        QTest::newRow("issue type") << decoded<SetIssueTypeRequest>(int32(7) + int64(31) + int8(3))
                                    << hex("1801") + int32(7) + int64(31) + int8(3)
                                    << "SetIssueTypeRequest[requestId()=7, m_textMessageId=31, m_issueType.name()=Bug]";
        QTest::newRow("null issue type") << makeMessage<SetIssueTypeRequest>()
                                         << hex("1801") + int32(0) + int64(-1)
                + int8(1) << "SetIssueTypeRequest[requestId()=0, m_textMessageId=-1, m_issueType.name()=Task]";
        QTest::newRow("issue status") << decoded<SetIssueStatusRequest>(int32(7) + int64(31) + int8(7))
                                      << hex("1a01") + int32(7) + int64(31)
                + int8(7) << "SetIssueStatusRequest[requestId()=7, m_textMessageId=31, m_issueStatus.name()=Declined]";
        QTest::newRow("null issue status")
            << makeMessage<SetIssueStatusRequest>() << hex("1a01") + int32(0) + int64(-1) + int8(1)
            << "SetIssueStatusRequest[requestId()=0, m_textMessageId=-1, m_issueStatus.name()=Backlog]";
        QTest::newRow("priority") << decoded<SetTextMessagePriorityRequest>(int32(7) + int64(31) + int8(0))
                                  << hex("1601") + int32(7) + int64(31) + int8(0)
                                  << "SetTextMessagePriorityRequest[requestId()=7, m_textMessageId=31, "
                                     "m_textMessagePriority.name()=Blocker]";
        QTest::newRow("null priority") << makeMessage<SetTextMessagePriorityRequest>()
                                       << hex("1601") + int32(0) + int64(-1) + int8(3)
                                       << "SetTextMessagePriorityRequest[requestId()=0, m_textMessageId=-1, "
                                          "m_textMessagePriority.name()=Normal]";
        // This field is an Int16, unlike the Int8 fields above: 512 for Meeting would not fit in
        // one byte.
        QTest::newRow("message type") << decoded<SetTextMessageTypeRequest>(int32(7) + int64(31) + int16(512))
                                      << hex("1401") + int32(7) + int64(31) + int16(512)
                                      << "SetTextMessageTypeRequest[requestId()=7, m_textMessageId=31, "
                                         "m_textMessageType.name()=Meeting]";
        QTest::newRow("null message type")
            << makeMessage<SetTextMessageTypeRequest>() << hex("1401") + int32(0) + int64(-1) + int16(0)
            << "SetTextMessageTypeRequest[requestId()=0, m_textMessageId=-1, "
               "m_textMessageType.name()=Regular]";
        QTest::newRow("reaction") << decoded<SetTextMessageUserReactionRequest>(int32(7) + int64(31) + string("👍"))
                                  << hex("1201") + int32(7) + int64(31) + string("👍")
                                  << "SetTextMessageUserReactionRequest[m_requestId=7, m_textMessageId=31, "
                                     "m_reactionUnicodeText=👍]";
        QTest::newRow("null reaction") << makeMessage<SetTextMessageUserReactionRequest>()
                                       << hex("1201") + int32(0) + int64(-1) + string("")
                                       << "SetTextMessageUserReactionRequest[m_requestId=0, m_textMessageId=-1, "
                                          "m_reactionUnicodeText=]";
        // The bytes and the text must describe the same refusal, ClientError with the text
        // "refused". The read marks response above shows the other case, an empty byte array for
        // no error.
        QTest::newRow("reaction response")
            << makeMessage<SetTextMessageUserReactionResponse>(7, MessageTableTest::refusal())
            << hex("1301") + int32(7) + MessageTableTest::refusalItem()
            << "SetTextMessageUserReactionResponse[m_requestId=7, "
               "m_error=ResponseError[m_errorCode.name()=ClientError, "
               "m_errorText=refused]]";
    }
    void write() { MessageTableTest::write(); }
    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    // Its empty duration is refused on reading, so the null meeting request
    // is written but never read back.
    void nullMeeting()
    {
        const SetMeetingDateTimeDurationRequest request;
        QCOMPARE(request.toByteArray(false).toHex(' '),
                 (hex("1c01") + int32(0) + int64(-1) + byteArray({})).toHex(' '));
        QCOMPARE(request.toString(),
                 "SetMeetingDateTimeDurationRequest[requestId()=0, m_textMessageId=-1, "
                 "m_meetingDateTimeDuration.toDebugString()=DateTimeDuration[Null]]");
        // toByteArray() in the next statement also runs under the capture, so writing must log
        // nothing: both expected lines come from reading. The first shows the arguments that were
        // refused, the second that no message could be created from the bytes.
        LogCapture capture;
        QVERIFY(!NetworkMessage::createFromByteArray(request.toByteArray(false)));
        QCOMPARE(capture.lines(),
                 QStringList({"critical Wrong args: \"ArgList[Int32:0, Int64:-1, ByteArray(0)[]]\"",
                              "critical Cannot create SetMeetingDateTimeDurationRequest from QByteArray"}));
    }

    void readMarks_data()
    {
        MessageTableTest::addDecodeColumns();
        // Fixes request id 7 and the messages 1 and 2, so the expected requests differ in their
        // times alone.
        const auto marks = [](QList<qint64> times) {
            return makeMessage<SetTextMessagesReadTimestampsRequest>(7, QList<qint64>{1, 2}, times);
        };
        // A missing time list is accepted and equals an empty one, as the next row shows. Since an
        // empty list is written too, such a request gains an item when it is written again.
        QTest::newRow("no read times") << int32(7) + int64List({1, 2}) << marks({}) << QStringList();
        QTest::newRow("empty read times") << int32(7) + int64List({1, 2}) + int64List({}) << marks({}) << QStringList();
        QTest::newRow("one time per id") << int32(7) + int64List({1, 2}) + int64List({100, 200}) << marks({100, 200})
                                         << QStringList();
        // Two ids and one time cannot be paired. The item types are right and just the counts
        // disagree, so the log line is about the size and not about wrong arguments.
        QTest::newRow("a time missing") << int32(7) + int64List({1, 2}) + int64List({100})
                                        << makeMessage<SetTextMessagesReadTimestampsRequest>()
                                        << QStringList{"critical Wrong readTimestamps size"};
        // The time list may be absent, but if an item is there it must be an Int64 list; a wrong
        // type is not treated as a missing list.
        QTest::newRow("times of another type")
            << int32(7) + int64List({1, 2}) + int8List({1}) << makeMessage<SetTextMessagesReadTimestampsRequest>()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64List(2)[1, 2], Int8List(1)[1]]\""};
        QTest::newRow("ids missing") << int32(7) << makeMessage<SetTextMessagesReadTimestampsRequest>()
                                     << QStringList{"critical Wrong args: \"ArgList[Int32:7]\""};
    }
    void readMarks() { MessageTableTest::decode<SetTextMessagesReadTimestampsRequest>(); }

    void assignees_data()
    {
        MessageTableTest::addDecodeColumns();
        // A request without assignees is valid when it sends an empty list. Leaving the list out
        // is refused, unlike the read times above.
        QTest::newRow("none") << int32(7) + int64(31) + int64List({})
                              << decoded<SetIssueAssigneesRequest>(int32(7) + int64(31) + int64List({}))
                              << QStringList();
        QTest::newRow("list missing") << int32(7) + int64(31) << makeMessage<SetIssueAssigneesRequest>()
                                      << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:31]\""};
    }
    void assignees() { MessageTableTest::decode<SetIssueAssigneesRequest>(); }

    void meeting_data()
    {
        MessageTableTest::addDecodeColumns();
        // The empty duration is refused without a complaint about its length. The expected request
        // is the default one, so its message id is -1 and not the 31 in the items.
        QTest::newRow("empty duration: refused, id -1")
            << int32(7) + int64(31) + byteArray({}) << makeMessage<SetMeetingDateTimeDurationRequest>()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:31, ByteArray(0)[]]\""};
        // One byte short of two 8-byte numbers. The bad length is logged first and the refused
        // arguments second, so this case gives two lines where the empty duration gives one.
        QTest::newRow("duration of 15 bytes")
            << int32(7) + int64(31) + byteArray(QByteArray(15, '\0'))
            << makeMessage<SetMeetingDateTimeDurationRequest>()
            << QStringList{"critical Wrong serializedForm.length() 15",
                           "critical Wrong args: \"ArgList[Int32:7, Int64:31, ByteArray(15)[0, 0, 0 .. 0, 0, 0]]\""};
        QTest::newRow("duration missing") << int32(7) + int64(31) << makeMessage<SetMeetingDateTimeDurationRequest>()
                                          << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:31]\""};
    }
    void meeting() { MessageTableTest::decode<SetMeetingDateTimeDurationRequest>(); }

    void issueType_data()
    {
        MessageTableTest::addDecodeColumns();
        // No issue type has the number 99, so it is logged and replaced by 1, Task. The request
        // itself stays valid and keeps its ids 7 and 31.
        QTest::newRow("99: Task") << int32(7) + int64(31) + int8(99)
                                  << decoded<SetIssueTypeRequest>(int32(7) + int64(31) + int8(1))
                                  << QStringList{"critical Unexpected value: 99"};
        // As an Int8, 3 is Bug. As an Int16 the item has the wrong type, so the fallback for
        // unknown numbers does not apply and the whole request is refused.
        QTest::newRow("type as Int16") << int32(7) + int64(31) + int16(3) << makeMessage<SetIssueTypeRequest>()
                                       << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:31, Int16:3]\""};
    }
    void issueType() { MessageTableTest::decode<SetIssueTypeRequest>(); }

    void issueStatus_data()
    {
        MessageTableTest::addDecodeColumns();
        // The number 6 is unknown although 7 is Declined, so checking against the highest value
        // would not be enough. It becomes 1, Backlog.
        QTest::newRow("6: Backlog") << int32(7) + int64(31) + int8(6)
                                    << decoded<SetIssueStatusRequest>(int32(7) + int64(31) + int8(1))
                                    << QStringList{"critical Unexpected value: 6"};
    }
    void issueStatus() { MessageTableTest::decode<SetIssueStatusRequest>(); }

    void priority_data()
    {
        MessageTableTest::addDecodeColumns();
        // The Int8 is signed, so the byte ff reads as -1. It falls back to 3, Normal, and not to
        // 0, which is Blocker.
        QTest::newRow("-1: Normal") << int32(7) + int64(31) + int8(-1)
                                    << decoded<SetTextMessagePriorityRequest>(int32(7) + int64(31) + int8(3))
                                    << QStringList{"critical Unexpected value: -1"};
    }
    void priority() { MessageTableTest::decode<SetTextMessagePriorityRequest>(); }

    void messageType_data()
    {
        MessageTableTest::addDecodeColumns();
        QTest::newRow("256: Issue") << int32(7) + int64(31) + int16(256)
                                    << decoded<SetTextMessageTypeRequest>(int32(7) + int64(31) + int16(256))
                                    << QStringList();
        // The number 1 lies between the known 0 and 256 and falls back to 0, Regular.
        QTest::newRow("1: Regular") << int32(7) + int64(31) + int16(1)
                                    << decoded<SetTextMessageTypeRequest>(int32(7) + int64(31) + int16(0))
                                    << QStringList{"critical Unexpected value: 1"};
    }
    void messageType() { MessageTableTest::decode<SetTextMessageTypeRequest>(); }

    // The reaction request logs the reader's error alone.
    void reaction_data()
    {
        MessageTableTest::addDecodeColumns();
        QTest::newRow("empty text takes the reaction away")
            << int32(5) + int64(12) + string("")
            << decoded<SetTextMessageUserReactionRequest>(int32(5) + int64(12) + string("")) << QStringList();
        // Indexes count the items from 0: request id, message id, text. Index 2 is therefore the
        // missing text, and index 1 in the next row is the message id of the wrong type.
        QTest::newRow("text missing") << int32(5) + int64(12) << makeMessage<SetTextMessageUserReactionRequest>()
                                      << QStringList{"critical \"Cannot read QString by index 2\""};
        QTest::newRow("id as Int32") << int32(5) + int32(12) + string("x")
                                     << makeMessage<SetTextMessageUserReactionRequest>()
                                     << QStringList{"critical \"Cannot read qint64 by index 1\""};
    }
    void reaction() { MessageTableTest::decode<SetTextMessageUserReactionRequest>(); }

    // Every request type of this file has an error reply.
    void errorReply_data()
    {
        MessageTableTest::addErrorReplyColumns();
        const QByteArray refusal = MessageTableTest::refusalItem();
        // Request id 42 and message id 31 open the items of the requests decoded below; of the
        // two, just the request id appears in the replies.
        const QByteArray head = int32(42) + int64(31);
        // The row names are the type numbers of the requests: 232 is 0x00e8, sent as e8 00, and
        // its response is 233, e9 00. Likewise 264 is 0x0108, sent as 08 01, and is answered by 09
        // 01.
        QTest::newRow("232") << makeMessage<SetTextMessagesReadTimestampsRequest>(42, QList<qint64>{1}, QList<qint64>())
                             << hex("e900") + int32(42) + refusal;
        QTest::newRow("264") << decoded<SetIssueAssigneesRequest>(head + int64List({1}))
                             << hex("0901") + int32(42) + refusal;
        QTest::newRow("274") << decoded<SetTextMessageUserReactionRequest>(head + string("x"))
                             << hex("1301") + int32(42) + refusal;
        QTest::newRow("276") << decoded<SetTextMessageTypeRequest>(head + int16(0))
                             << hex("1501") + int32(42) + refusal;
        QTest::newRow("278") << decoded<SetTextMessagePriorityRequest>(head + int8(3))
                             << hex("1701") + int32(42) + refusal;
        QTest::newRow("280") << decoded<SetIssueTypeRequest>(head + int8(1)) << hex("1901") + int32(42) + refusal;
        QTest::newRow("282") << decoded<SetIssueStatusRequest>(head + int8(1)) << hex("1b01") + int32(42) + refusal;
        // The duration has to be well formed here. A refused one would decode to the default
        // request, whose id is 0, and the reply would not carry the expected 42.
        QTest::newRow("284") << decoded<SetMeetingDateTimeDurationRequest>(head
                                                                           + byteArray(textMessageAspectDuration(1, 2)))
                             << hex("1d01") + int32(42) + refusal;
    }
    void errorReply() { MessageTableTest::errorReply(MessageTableTest::refusal()); }
};

QTEST_GUILESS_MAIN(TextMessageAspectMessagesTest)
#include "TextMessageAspectMessagesTest.moc"
