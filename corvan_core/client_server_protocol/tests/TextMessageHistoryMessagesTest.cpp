/*
 * Checks the wire form of the messages that page through, fetch and clear the message history. As
 * with the other message tests, tables drive the writing, decoding and error reply checks, and the
 * helpers near the top build nested sets, counts and packed ids byte by byte. Beyond the tables,
 * three slots test behaviour: where a response that grows too large is cut, how the frame budget
 * counts attachments, and which time range a clear request stands for. The cut and the budget are
 * tested together because they have to stop at the same message.
 */
#include "client_server_protocol/ClearChatHistoryRequest.h"
#include "client_server_protocol/LatestTextMessagesInRoomRequest.h"
#include "client_server_protocol/LatestTextMessagesInRoomResponse.h"
#include "client_server_protocol/TextMessageFrameBudget.h"
#include "client_server_protocol/TextMessagePagesRequest.h"
#include "client_server_protocol/TextMessagePagesResponse.h"
#include "client_server_protocol/TextMessagesInRoomRequest.h"
#include "client_server_protocol/TextMessagesInRoomResponse.h"
#include "client_server_protocol/TextMessagesRequest.h"
#include "client_server_protocol/TextMessagesResponse.h"

#include "AttachmentSerializer.h"
#include "MessageTableTest.h"
#include "NetworkMessageUtil.h"
#include "TextMessageSerializer.h"

#include <QDateTime>

#include <limits>

using namespace client_server_protocol;
using namespace item_bytes;
using MessageTableTest::decoded;
using Direction = TextMessagesInRoomRequest::Direction;

namespace {

// The text is a parameter because the size tests grow a message through it. With the default text
// the record is 190 bytes long, a number that the expected log lines of several decode rows depend
// on.
TextMessage textMessageHistorySample(qint64 textMessageId, const QString &text = QStringLiteral("hello"))
{
    return TextMessage(textMessageId, 4, 5, 0, TextMessageType::Regular, TextMarkupType::TextPlain, text,
                       TextMessageProperties(), 1700000000000, 1700000000500);
}

// Belongs to message 31, the id most rows give their first message. Its record is 109 bytes long,
// which shows up in the dumps of the decode rows, so a longer file name here would change those
// texts.
Attachment textMessageHistoryAttachment()
{
    return Attachment(42, 31, 5, AttachmentState::ReadyForDownloadFromServerToClient, QStringLiteral("plan.pdf"), 1024,
                      QByteArray(20, '\x11'), AttachmentProperties(false), 1700000000000, 1700000000900);
}

// A set as the wire has it: one ByteArray item per message, in id order.
QByteArray textMessageHistorySetBytes(const QList<TextMessage> &messages)
{
    QByteArray items;
    for (const TextMessage &message : messages)
        items += byteArray(TextMessageSerializer::toByteArray(message));
    return items;
}

// Attachments are nested the same way as messages: one ByteArray item per record, joined without a
// leading count. An empty list thus gives no bytes at all.
QByteArray textMessageHistoryAttachmentBytes(const QList<Attachment> &attachments)
{
    QByteArray items;
    for (const Attachment &attachment : attachments)
        items += byteArray(AttachmentSerializer::toByteArray(attachment));
    return items;
}

// The comment counts: number of entries, then id and count per entry.
QByteArray textMessageHistoryCounts(qint32 size, const QList<QPair<qint64, qint32>> &entries)
{
    // The size is taken as given and not from the entries. Rows use that to announce more pairs
    // than follow, or a negative number.
    QByteArray bytes = int32(size);
    for (const auto &entry : entries)
        bytes += int64(entry.first) + int32(entry.second);
    return bytes;
}

// Ids are packed as bare little-endian numbers of 8 bytes, without a type tag before each. Two ids
// take 16 bytes here, where two Int64 items would take 18.
QByteArray textMessageHistoryPackedIds(const QList<qint64> &ids)
{
    QByteArray bytes;
    for (qint64 id : ids)
        bytes += le(id);
    return bytes;
}

// Fixes the request id 1, room 5, boundary 900 and limit 50, so that the rows using it differ only
// in parent and direction.
MessagePtr textMessageHistoryInRoom(qint64 parentTextMessageId, Direction direction)
{
    return makeMessage<TextMessagesInRoomRequest>(1, qint64(5), parentTextMessageId, qint64(900), qint32(50),
                                                  direction);
}

// Includes the field name, unlike a bare error text, as the responses below print it directly
// after the request id.
const QString TextMessageHistoryNoError = QStringLiteral("m_error=ResponseError[m_errorCode.name()=NoError, m_errorText=]");

} // namespace

// Slots pair up by name with their _data slots. Those without one, such as
// frameBudgetWithAttachments, run once.
class TextMessageHistoryMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        const TextMessage first = textMessageHistorySample(31);
        // The 300 characters take the record past 256 bytes, so responses holding this message are
        // large enough to be compressed.
        const TextMessage second = textMessageHistorySample(32, QString(300, QLatin1Char('w')));
        const Attachment attachment = textMessageHistoryAttachment();
        // Expected bytes in ascending id order. Rows may hand the messages over in another order
        // and must still match this.
        const QByteArray set = textMessageHistorySetBytes({first, second});

        // The text shows the parent, but the bytes go straight from room 5 to boundary 900. Next
        // travels as the Bool true.
        QTest::newRow("in-room request")
            << makeMessage<TextMessagesInRoomRequest>(7, qint64(5), qint64(0), qint64(900), qint32(50), Direction::Next)
            << hex("7801") + int32(7) + int64(5) + int64(900) + int32(50) + boolean(true)
            << "TextMessagesInRoomRequest[requestId()=7, m_roomId=5, m_parentTextMessageId=0, "
               "m_boundaryTextMessageId=900, m_maxTextMessagesLimit=50, m_direction=Next]";
        // Previous is false on the wire, the same value that a null request writes for its
        // direction.
        QTest::newRow("in-room request, previous")
            << makeMessage<TextMessagesInRoomRequest>(7, qint64(5), qint64(0), qint64(900), qint32(50),
                                                      Direction::Previous)
            << hex("7801") + int32(7) + int64(5) + int64(900) + int32(50) + boolean(false)
            << "TextMessagesInRoomRequest[requestId()=7, m_roomId=5, m_parentTextMessageId=0, "
               "m_boundaryTextMessageId=900, m_maxTextMessagesLimit=50, m_direction=Previous]";
        QTest::newRow("null in-room request")
            << makeMessage<TextMessagesInRoomRequest>()
            << hex("7801") + int32(0) + int64(0) + int64(0) + int32(0) + boolean(false)
            << "TextMessagesInRoomRequest[Null]";
        // Both collections are given out of order on purpose. The set is written with message 31
        // first, and the map, sorted by key, with 31 and its count 2 before 32 and 0. A count of 0
        // is written like any other.
        QTest::newRow("in-room response")
            << makeMessage<TextMessagesInRoomResponse>(7, qint64(5), qint64(0), TextMessageSet({second, first}),
                                                       AttachmentSet({attachment}),
                                                       QMap<qint64, qint32>{{32, 0}, {31, 2}})
            << hex("7901") + int32(7) + int64(5) + int64(0) + byteArray(set)
                + byteArray(textMessageHistoryAttachmentBytes({attachment}))
                + byteArray(textMessageHistoryCounts(2, {{31, 2}, {32, 0}}))
            << "TextMessagesInRoomResponse[m_requestId=7, " + TextMessageHistoryNoError
                + ", m_roomId=5, m_parentMessageId=0, m_textMessages.size()=2, m_attachments.size()=1, "
                  "m_commentCountByMessageId.size()=2]";
        // Empty sets become empty ByteArrays, but an empty count map does not: it still holds its
        // number of entries, an Int32 0, which makes 5 bytes.
        QTest::newRow("in-room response of a discussion")
            << makeMessage<TextMessagesInRoomResponse>(7, qint64(5), qint64(31), TextMessageSet(), AttachmentSet(),
                                                       QMap<qint64, qint32>())
            << hex("7901") + int32(7) + int64(5) + int64(31) + byteArray({}) + byteArray({})
                + byteArray(textMessageHistoryCounts(0, {}))
            << "TextMessagesInRoomResponse[m_requestId=7, " + TextMessageHistoryNoError
                + ", m_roomId=5, m_parentMessageId=31, m_textMessages.size()=0, m_attachments.size()=0, "
                  "m_commentCountByMessageId.size()=0]";
        // A null response writes the same empty map of 5 bytes, so its own bytes remain readable.
        // The text goes on after Null with the room, the parent and the sizes.
        QTest::newRow("null in-room response")
            << makeMessage<TextMessagesInRoomResponse>()
            << hex("7901") + int32(0) + int64(0) + int64(0) + byteArray({}) + byteArray({})
                + byteArray(textMessageHistoryCounts(0, {}))
            << "TextMessagesInRoomResponse[Null, m_roomId=0, m_parentMessageId=0, m_textMessages.size()=0, "
               "m_attachments.size()=0, m_commentCountByMessageId.size()=0]";

        // The ids arrive as 32, 31, 32 and leave as 31, 32: the request keeps a sorted set, so a
        // repeated id is neither sent twice nor counted twice in the text.
        QTest::newRow("by ids, sorted")
            << decoded<TextMessagesRequest>(int32(7) + byteArray(textMessageHistoryPackedIds({32, 31, 32})))
            << hex("7800") + int32(7) + byteArray(textMessageHistoryPackedIds({31, 32}))
            << "TextMessagesRequest[requestId()=7, m_textMessageIds.size()=2]";
        // No ids and a null request both give an empty ByteArray, since packed ids carry no count
        // of their own.
        QTest::newRow("null by ids") << makeMessage<TextMessagesRequest>() << hex("7800") + int32(0) + byteArray({})
                                     << "TextMessagesRequest[Null]";
        // The trailing empty ByteArray belongs to no field.
        QTest::newRow("by ids response")
            << makeMessage<TextMessagesResponse>(7, TextMessageSet({first, second}))
            << hex("7900") + int32(7) + byteArray(set) + byteArray({})
            << "TextMessagesResponse[m_requestId=7, " + TextMessageHistoryNoError + ", m_textMessages.size()=2]";
        // The empty ByteArray without a field is written for a null response too, so two of them
        // follow the request id.
        QTest::newRow("null by ids response")
            << makeMessage<TextMessagesResponse>() << hex("7900") + int32(0) + byteArray({}) + byteArray({})
            << "TextMessagesResponse[Null, m_textMessages.size()=0]";

        // The request is obtained by decoding, so the row covers a full round trip: the bytes
        // expected back are the arguments put in, after the two type bytes.
        QTest::newRow("latest request")
            << decoded<LatestTextMessagesInRoomRequest>(int32(7) + int64(5) + int64(100) + int32(20))
            << hex("a700") + int32(7) + int64(5) + int64(100) + int32(20)
            << "LatestTextMessagesInRoomRequest[requestId()=7, m_roomId=5, m_greaterThanTextMessageId=100, "
               "m_maxTextMessagesLimit=20]";
        // A null request writes 0 for the limit as well. Its argument list is complete and differs
        // from a real one only in its values.
        QTest::newRow("null latest request")
            << makeMessage<LatestTextMessagesInRoomRequest>() << hex("a700") + int32(0) + int64(0) + int64(0) + int32(0)
            << "LatestTextMessagesInRoomRequest[Null]";
        // An empty ByteArray that belongs to no field stands before the
        // attachments.
        QTest::newRow("latest response")
            << makeMessage<LatestTextMessagesInRoomResponse>(7, qint64(5), TextMessageSet({first, second}),
                                                             AttachmentSet({attachment}))
            << hex("a800") + int32(7) + int64(5) + byteArray(set) + byteArray({})
                + byteArray(textMessageHistoryAttachmentBytes({attachment}))
            << "LatestTextMessagesInRoomResponse[m_requestId=7, " + TextMessageHistoryNoError
                + ", m_roomId=5, m_textMessages.size()=2, m_attachments.size()=1]";
        // Three empty ByteArrays in a row: the messages, the one without a field, and the
        // attachments. Dropping the middle one would move the attachments to a position where the
        // reader does not look.
        QTest::newRow("null latest response")
            << makeMessage<LatestTextMessagesInRoomResponse>()
            << hex("a800") + int32(0) + int64(0) + byteArray({}) + byteArray({}) + byteArray({})
            << "LatestTextMessagesInRoomResponse[Null, m_roomId=0, m_textMessages.size()=0, m_attachments.size()=0]";

        // Labelled "isNull()", the flag is printed always, also for null.
        QTest::newRow("pages request") << decoded<TextMessagePagesRequest>(int32(4) + int64(12) + int32(25))
                                       << hex("3900") + int32(4) + int64(12) + int32(25)
                                       << "TextMessagePagesRequest[isNull()=false, requestId()=4, m_roomId=12, "
                                          "m_textMessagesPerPage=25]";
        // The flag turns to true while the remaining fields are still printed, so this text never
        // shortens to the bare Null of other requests.
        QTest::newRow("null pages request")
            << makeMessage<TextMessagePagesRequest>() << hex("3900") + int32(0) + int64(0) + int32(0)
            << "TextMessagePagesRequest[isNull()=true, requestId()=0, m_roomId=0, m_textMessagesPerPage=0]";
        // Two pages, one spanning the ids 31 to 40 and one holding only 41, with different 20 byte
        // values so that swapped pages would show.
        const EntityPageList pages(
            {EntityPage(31, 40, QByteArray(20, '\x01')), EntityPage(41, 41, QByteArray(20, '\x02'))});
        // The page bytes are taken from the product's own helper. The row therefore checks that
        // they are wrapped and placed correctly, but not how a single page is laid out.
        QTest::newRow("pages response")
            << makeMessage<TextMessagePagesResponse>(7, qint64(12), pages)
            << hex("3a00") + int32(7) + int64(12)
                + byteArray(client_server_protocol_impl::NetworkMessageUtil::toByteArray(pages))
            << "TextMessagePagesResponse[m_requestId=7, " + TextMessageHistoryNoError
                + ", m_roomId=12, m_textMessagePages=" + pages.toString() + "]";
        // A null response has an empty ByteArray for its pages, the same as a response with an
        // empty page list.
        QTest::newRow("null pages response")
            << makeMessage<TextMessagePagesResponse>() << hex("3a00") + int32(0) + int64(0) + byteArray({})
            << "TextMessagePagesResponse[Null, m_roomId=0, m_textMessagePages=EntityPageList[]]";

        // No request id in the text; the age is not printed.
        QTest::newRow("clear a range")
            << decoded<ClearChatHistoryRequest>(int32(7) + int64(12) + int64(-1) + int64(1000) + int64(2000))
            << hex("6801") + int32(7) + int64(12) + int64(-1) + int64(1000) + int64(2000)
            << "ClearChatHistoryRequest[m_roomId=12, "
               "m_topLevelTextMessageCreatedTimeRange=Jan 1, 1970 00:00:01 - Jan 1, 1970 00:00:02]";
        // With an age, the range read from the wire is dropped.
        QTest::newRow("clear by age")
            << decoded<ClearChatHistoryRequest>(int32(7) + int64(12) + int64(86400000) + int64(1000) + int64(2000))
            << hex("6801") + int32(7) + int64(12) + int64(86400000) + int64(0) + int64(0)
            << "ClearChatHistoryRequest[m_roomId=12, "
               "m_topLevelTextMessageCreatedTimeRange=Jan 1, 1970 00:00:00 - Jan 1, 1970 00:00:00]";
        // The age of a null request is -1, the value that stands for no age, and not 0. The range
        // beside it is 0 to 0.
        QTest::newRow("null clear")
            << makeMessage<ClearChatHistoryRequest>()
            << hex("6801") + int32(0) + int64(0) + int64(-1) + int64(0) + int64(0) << "ClearChatHistoryRequest[Null]";
        // The response has no field besides request id and error, so nothing tells the client
        // which range was cleared.
        QTest::newRow("clear response") << makeMessage<ClearChatHistoryResponse>(7, ResponseError())
                                        << hex("6901") + int32(7) + byteArray({})
                                        << "ClearChatHistoryResponse[m_requestId=7, " + TextMessageHistoryNoError + "]";
        QTest::newRow("clear response, refused")
            << makeMessage<ClearChatHistoryResponse>(7, MessageTableTest::refusal())
            << hex("6901") + int32(7) + MessageTableTest::refusalItem()
            << "ClearChatHistoryResponse[m_requestId=7, "
               "m_error=ResponseError[m_errorCode.name()=ClientError, m_errorText=refused]]";
    }
    void write() { MessageTableTest::write(); }
    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    // Clients send five arguments; the parent never travels, so a request
    // written with one reads back with the main thread's 0.
    void inRoomRequest_data()
    {
        MessageTableTest::addDecodeColumns();
        // The expected request has parent 0, although that value occurs nowhere in the arguments.
        QTest::newRow("five arguments") << int32(1) + int64(5) + int64(900) + int32(50) + boolean(true)
                                        << textMessageHistoryInRoom(0, Direction::Next) << QStringList();
        // The value 31 after the direction looks like a parent but is not taken as one: the
        // expected parent remains 0.
        QTest::newRow("extra argument ignored")
            << int32(1) + int64(5) + int64(900) + int32(50) + boolean(false) + int64(31)
            << textMessageHistoryInRoom(0, Direction::Previous) << QStringList();
        // Feeds the request's own written arguments back in. The parent 31 is lost on the way, so
        // the request read back equals one built with 0.
        QTest::newRow("written with a parent, read without")
            << textMessageHistoryInRoom(31, Direction::Next)->toArgs().bytes()
            << textMessageHistoryInRoom(0, Direction::Next) << QStringList();
        // With a parent inserted, the later arguments move by one: 900 stands where the limit is
        // read and is an Int64, not an Int32. The type check turns the list down before a shifted
        // value can be used.
        QTest::newRow("a parent in front of the boundary")
            << int32(1) + int64(5) + int64(31) + int64(900) + int32(50) + boolean(true)
            << makeMessage<TextMessagesInRoomRequest>()
            << QStringList{"critical Wrong args: \"ArgList[Int32:1, Int64:5, Int64:31, Int64:900, Int32:50, Bool:true]\""};
        // The direction has no default. Without it the request is refused, although null requests
        // write false there.
        QTest::newRow("direction missing")
            << int32(1) + int64(5) + int64(900) + int32(50) << makeMessage<TextMessagesInRoomRequest>()
            << QStringList{"critical Wrong args: \"ArgList[Int32:1, Int64:5, Int64:900, Int32:50]\""};
    }
    void inRoomRequest() { MessageTableTest::decode<TextMessagesInRoomRequest>(); }

    void inRoomResponse_data()
    {
        MessageTableTest::addDecodeColumns();
        const TextMessage first = textMessageHistorySample(31);
        const Attachment attachment = textMessageHistoryAttachment();
        // The valid part of the list, up to and including the attachments. Rows add only the
        // counts, so a refusal can be traced to them.
        const QByteArray head = int32(7) + int64(5) + int64(0) + byteArray(textMessageHistorySetBytes({first}))
            + byteArray(textMessageHistoryAttachmentBytes({attachment}));
        // Captures by reference, which is fine as long as it is called only while this slot runs.
        // Do not store it beyond that.
        const auto response = [&](const QMap<qint64, qint32> &counts) {
            return makeMessage<TextMessagesInRoomResponse>(7, qint64(5), qint64(0), TextMessageSet({first}),
                                                           AttachmentSet({attachment}), counts);
        };
        const MessagePtr refused = makeMessage<TextMessagesInRoomResponse>();
        // The dump gives the total length and, for longer arrays, the first and last three bytes
        // as signed numbers. The message set is one item of 5 + 190 = 195 bytes, and the length
        // byte 190 prints as -66. The attachment set is 5 + 109 = 114 bytes. Changing a sample
        // changes these numbers.
        const auto wrongArgs = [](const QString &counts) {
            return QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:5, Int64:0, ByteArray(195)[24, -66, 0 .. "
                               "1, 0, 0], ByteArray(114)[24, 109, 0 .. 1, 0, 0], "
                               + counts + "]\""};
        };

        // The second pair counts comments for message 40, which is not in the message set. The map
        // is not compared with the messages, so the pair is kept.
        QTest::newRow("counts") << head + byteArray(textMessageHistoryCounts(2, {{31, 2}, {40, 1}}))
                                << response({{31, 2}, {40, 1}}) << QStringList();
        // The smallest valid map is the number alone. It gives a non-null response with an empty
        // map, in contrast to the row with no bytes at all.
        QTest::newRow("count 0 alone: an empty map")
            << head + byteArray(textMessageHistoryCounts(0, {})) << response({}) << QStringList();
        // The number announces two pairs and two follow, but both have the key 31. The map ends
        // with the single entry 31 to 5, so its size can be less than the announced number.
        QTest::newRow("a later pair replaces an earlier one")
            << head + byteArray(textMessageHistoryCounts(2, {{31, 2}, {31, 5}})) << response({{31, 5}})
            << QStringList();
        // Reading stops after the announced number of pairs. The trailing Int64 99 is neither
        // taken for another key nor reported.
        QTest::newRow("items after the last pair ignored")
            << head + byteArray(textMessageHistoryCounts(1, {{31, 2}}) + int64(99)) << response({{31, 2}})
            << QStringList();
        // The number of entries is mandatory. Without it the whole response is refused, so
        // messages and attachments that were read correctly are lost as well.
        QTest::newRow("empty bytes are no map")
            << head + byteArray({}) << refused << wrongArgs(QStringLiteral("ByteArray(0)[]"));
        // A negative number is refused and not treated as an empty map. In the dump 6 is the Int32
        // tag, followed by four bytes of ff.
        QTest::newRow("count -1") << head + byteArray(textMessageHistoryCounts(-1, {})) << refused
                                  << wrongArgs(QStringLiteral("ByteArray(5)[6, -1, -1, -1, -1]"));
        // Two pairs are announced and one follows: 5 bytes for the number, 9 for the id and 5 for
        // the count make the 19 in the dump. The pair that was read is not kept.
        QTest::newRow("count beyond the pairs")
            << head + byteArray(textMessageHistoryCounts(2, {{31, 2}})) << refused
            << wrongArgs(QStringLiteral("ByteArray(19)[6, 2, 0 .. 0, 0, 0]"));
        // Nothing is sized by the count: the first missing pair ends it.
        QTest::newRow("count of the largest Int32, no pairs")
            << head + byteArray(textMessageHistoryCounts(std::numeric_limits<qint32>::max(), {})) << refused
            << wrongArgs(QStringLiteral("ByteArray(5)[6, -1, -1, -1, 127]"));
        // Cuts off the 5 bytes of the Int32 number and puts an Int64 of 9 bytes in front. With the
        // 14 bytes of the pair that makes 23, and the reader refuses the number by its type.
        QTest::newRow("a count of another type")
            << head + byteArray(textMessageHistoryCounts(1, {{31, 2}}).mid(5).prepend(int64(1))) << refused
            << wrongArgs(QStringLiteral("ByteArray(23)[8, 1, 0 .. 0, 0, 0]"));
        // The nested set fails first and logs its own line; the outer list follows with the
        // second. The counts are valid here, so they cannot be the cause of the refusal.
        QTest::newRow("message bytes that are no set")
            << int32(7) + int64(5) + int64(0) + byteArray(hex("ff")) + byteArray({})
                + byteArray(textMessageHistoryCounts(0, {}))
            << refused
            << QStringList{"critical \"Cannot create ArgList from QByteArray\"",
                           "critical Wrong args: \"ArgList[Int32:7, Int64:5, Int64:0, ByteArray(1)[-1], ByteArray(0)[], "
                           "ByteArray(5)[6, 0, 0, 0, 0]]\""};
        // Leaving the last argument out is an error, not a response without counts. Five arguments
        // give a null response.
        QTest::newRow("counts missing")
            << head << refused
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:5, Int64:0, ByteArray(195)[24, -66, 0 .. "
                           "1, 0, 0], ByteArray(114)[24, 109, 0 .. 1, 0, 0]]\""};
    }
    void inRoomResponse() { MessageTableTest::decode<TextMessagesInRoomResponse>(); }

    void byIdsRequest_data()
    {
        MessageTableTest::addDecodeColumns();
        // The expected request is decoded as well. Rows must therefore pass whole, sorted ids
        // here, so that only the left side depends on the handling of odd input.
        const auto request = [](const QList<qint64> &ids) {
            return decoded<TextMessagesRequest>(int32(7) + byteArray(textMessageHistoryPackedIds(ids)));
        };
        // Two ids fill 16 bytes and the 4 left over cannot form a third. They are dropped without
        // a log line, and 9, 4 comes back as 4, 9.
        QTest::newRow("20 bytes: two ids, the cut one ignored")
            << int32(7) + byteArray(textMessageHistoryPackedIds({9, 4}) + hex("01020304")) << request({4, 9})
            << QStringList();
        QTest::newRow("3, 1, 3: {1, 3}") << int32(7) + byteArray(textMessageHistoryPackedIds({3, 1, 3}))
                                         << request({1, 3}) << QStringList();
        // An empty array is a valid request for no messages, accepted without a log line.
        QTest::newRow("no ids") << int32(7) + byteArray({}) << request({}) << QStringList();
        // A list of Int64 would hold the same ids, but only the packed ByteArray is read. The
        // other type gives a null request.
        QTest::newRow("ids as Int64List") << int32(7) + int64List({1}) << makeMessage<TextMessagesRequest>()
                                          << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64List(1)[1]]\""};
    }
    void byIdsRequest() { MessageTableTest::decode<TextMessagesRequest>(); }

    void byIdsResponse_data()
    {
        MessageTableTest::addDecodeColumns();
        const TextMessage first = textMessageHistorySample(31);
        const QByteArray set = byteArray(textMessageHistorySetBytes({first}));
        const MessagePtr response = makeMessage<TextMessagesResponse>(7, TextMessageSet({first}));
        QTest::newRow("set and empty ByteArray") << int32(7) + set + byteArray({}) << response << QStringList();
        // The reader needs only the request id and the set, so a response without the trailing
        // empty ByteArray gives the same result.
        QTest::newRow("set alone") << int32(7) + set << response << QStringList();
        QTest::newRow("anything after the set") << int32(7) + set + int8(1) << response << QStringList();
        // The nested record holds an id and nothing else, so the read at index 1 fails. One bad
        // message refuses the whole response; the others are not salvaged. The 14 bytes are the
        // item header of 5 and the Int64 of 9.
        QTest::newRow("a message cut short")
            << int32(7) + byteArray(byteArray(int64(31))) << makeMessage<TextMessagesResponse>()
            << QStringList{"critical \"Cannot read qint64 by index 1\"",
                           "critical Wrong args: \"ArgList[Int32:7, ByteArray(14)[24, 9, 0 .. 0, 0, 0]]\""};
    }
    void byIdsResponse() { MessageTableTest::decode<TextMessagesResponse>(); }

    // The response is cut before the first message that would take its set
    // past 7549747 bytes, with one warning naming the messages left out.
    void byIdsResponseCut_data()
    {
        // The rows describe messages by the length of their text. The second column says how many
        // of them, from the front, must reach the payload.
        QTest::addColumn<QList<int>>("textLengths");
        QTest::addColumn<int>("written");
        QTest::addColumn<QStringList>("log");

        // A message's item: 5 bytes of tag and length, then its record.
        const int recordBase = int(TextMessageSerializer::toByteArray(textMessageHistorySample(1, QString())).size());
        // An ASCII character adds one byte to the record, so the limit less 5 bytes of item header
        // and the empty record leaves the text length that fills the set to the last byte.
        // Measuring the empty record keeps the row exact if fields are added.
        const int fillsLimit = 7549747 - 5 - recordBase;
        // The limit itself is still allowed; only a set larger than 7549747 bytes is cut.
        QTest::newRow("exactly the limit") << QList<int>{fillsLimit} << 1 << QStringList();
        // A single character more and nothing is sent. The response is still valid, with an empty
        // set, and the warning counts the one message left out.
        QTest::newRow("one byte over")
            << QList<int>{fillsLimit + 1} << 0
            << QStringList{"warning 1 TextMessages were not serialized due to buffer overflow."};
        // Two messages take a little over 6000000 bytes, and a third would pass 9000000. The last,
        // with 10 characters, would still fit but is left out too: the cut ends the set and does
        // not skip single messages, so what arrives has no gap.
        QTest::newRow("a set above the limit")
            << QList<int>{3000000, 3000000, 3000000, 10} << 2
            << QStringList{"warning 2 TextMessages were not serialized due to buffer overflow."};
        // Even a small message after an oversized first one is not sent, so all three count as
        // left out.
        QTest::newRow("a first message above the limit")
            << QList<int>{8000000, 10, 10} << 0
            << QStringList{"warning 3 TextMessages were not serialized due to buffer overflow."};
    }
    void byIdsResponseCut()
    {
        QFETCH(QList<int>, textLengths);
        QFETCH(int, written);
        QFETCH(QStringList, log);

        QList<TextMessage> messages;
        // Ids rise with the index from 100, so the set's id order equals the list order. The
        // comparison with the first messages of the list below relies on that.
        for (qsizetype i = 0; i < textLengths.size(); ++i)
            messages.append(textMessageHistorySample(100 + i, QString(textLengths.at(i), QLatin1Char('t'))));
        const TextMessagesResponse response(7, TextMessageSet(messages));
        QByteArray payload;
        {
            // The capture lives only in this block, so it holds the lines of this one
            // serialization. A cut must give exactly one warning and a full set none.
            LogCapture capture;
            // Passing false keeps the payload uncompressed. The offsets and sizes checked below
            // apply to the plain bytes only.
            payload = response.toByteArray(false);
            QCOMPARE(capture.lines(), log);
        }
        // Two type bytes and the Int32 item of 5 bytes make the 7 bytes compared here. As hex, a
        // mismatch is readable in the test output.
        QCOMPARE(payload.left(7).toHex(' '), (hex("7900") + int32(7)).toHex(' '));
        const QByteArray args = byteArray(textMessageHistorySetBytes(messages.first(written))) + byteArray({});
        // Comparing the sizes first makes a wrong cut show up as two numbers. The check after it
        // says only whether the megabytes of content are equal.
        QCOMPARE(payload.size(), 7 + args.size());
        QVERIFY(payload.mid(7) == args);
        // The cut touches the written bytes alone. The response keeps its messages, so its text
        // still counts the ones that were not sent.
        QCOMPARE(response.toString(),
                 "TextMessagesResponse[m_requestId=7, " + TextMessageHistoryNoError
                     + ", m_textMessages.size()=" + QString::number(messages.size()) + "]");

        // The handlers' budget stops at the same message.
        TextMessageFrameBudget budget;
        // Stops at the first refusal and does not try later messages, as the serializer does. If
        // the two ever disagreed, a handler could collect messages that the response then drops.
        int taken = 0;
        while (taken < messages.size() && budget.take(messages.at(taken), AttachmentSet()))
            ++taken;
        QCOMPARE(taken, written);
    }

    // A message's attachments count against the same budget, item by item.
    void frameBudgetWithAttachments()
    {
        const Attachment attachment = textMessageHistoryAttachment();
        // The 5 bytes of item header count as well: 5 + 109 = 114 for this attachment.
        const int attachmentItem = 5 + int(AttachmentSerializer::toByteArray(attachment).size());
        const int recordBase = int(TextMessageSerializer::toByteArray(textMessageHistorySample(1, QString())).size());
        // Leaves room for one message item and two attachment items, 228 bytes for the latter. The
        // text of this length must then fill the budget exactly.
        const int fillsLimit = TextMessageFrameBudget::MaxBytes - 5 - recordBase - 2 * attachmentItem;
        // Copies the first attachment under the id 43. With the other fields equal it has the same
        // size, which the factor 2 above depends on.
        const Attachment second(43, 31, 5, attachment.attachmentState(), attachment.fileName(), attachment.fileSize(),
                                attachment.fileChecksum(), attachment.properties(), attachment.createdUtcMillis(),
                                attachment.lastModifiedUtcMillis());
        const AttachmentSet attachments({attachment, second});

        TextMessageFrameBudget over;
        // One character too many refuses the message together with its attachments, and nothing is
        // booked for it. A failed take must leave the count as it was, or the budget would shrink
        // by something never sent.
        QVERIFY(!over.take(textMessageHistorySample(31, QString(fillsLimit + 1, QLatin1Char('t'))), attachments));
        QCOMPARE(over.takenBytes(), 0);
        TextMessageFrameBudget exact;
        QVERIFY(exact.take(textMessageHistorySample(31, QString(fillsLimit, QLatin1Char('t'))), attachments));
        // Reaching the maximum exactly is allowed. After that not even a message with an empty
        // text fits, as its record and header still need space.
        QCOMPARE(exact.takenBytes(), qint64(TextMessageFrameBudget::MaxBytes));
        QVERIFY(!exact.take(textMessageHistorySample(32, QString()), AttachmentSet()));
    }

    void latestRequest_data()
    {
        MessageTableTest::addDecodeColumns();
        // The limit has no default, unlike the page size of a pages request. Without it the
        // request is null.
        QTest::newRow("limit missing")
            << int32(7) + int64(5) + int64(100) << makeMessage<LatestTextMessagesInRoomRequest>()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:5, Int64:100]\""};
        // The value 20 would fit, but the limit is read as an Int32 and the Int64 is not
        // converted.
        QTest::newRow("limit as Int64")
            << int32(7) + int64(5) + int64(100) + int64(20) << makeMessage<LatestTextMessagesInRoomRequest>()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:5, Int64:100, Int64:20]\""};
    }
    void latestRequest() { MessageTableTest::decode<LatestTextMessagesInRoomRequest>(); }

    // The argument at 3 is never looked at, but the one at 4 must exist.
    void latestResponse_data()
    {
        MessageTableTest::addDecodeColumns();
        const TextMessage first = textMessageHistorySample(31);
        const Attachment attachment = textMessageHistoryAttachment();
        const QByteArray head = int32(7) + int64(5) + byteArray(textMessageHistorySetBytes({first}));
        const QByteArray attachments = byteArray(textMessageHistoryAttachmentBytes({attachment}));
        const MessagePtr response
            = makeMessage<LatestTextMessagesInRoomResponse>(7, qint64(5), TextMessageSet({first}),
                                                            AttachmentSet({attachment}));
        // Index 3 is counted from 0 with the request id as the first argument, so it is the place
        // right after the message set.
        QTest::newRow("empty ByteArray at 3") << head + byteArray({}) + attachments << response << QStringList();
        QTest::newRow("anything at 3") << head + string("x") + attachments << response << QStringList();
        // Here the attachments stand at index 3 and nothing at index 4. They are not found there
        // and moved; the list is refused.
        QTest::newRow("four arguments")
            << head + attachments << makeMessage<LatestTextMessagesInRoomResponse>()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:5, ByteArray(195)[24, -66, 0 .. 1, 0, 0], "
                           "ByteArray(114)[24, 109, 0 .. 1, 0, 0]]\""};
        // The attachment bytes are parsed strictly, and a failure also discards the valid message
        // set before them. The inner error is logged before the outer one.
        QTest::newRow("attachment bytes that are no set")
            << head + byteArray({}) + byteArray(hex("ff")) << makeMessage<LatestTextMessagesInRoomResponse>()
            << QStringList{"critical \"Cannot create ArgList from QByteArray\"",
                           "critical Wrong args: \"ArgList[Int32:7, Int64:5, ByteArray(195)[24, -66, 0 .. 1, 0, 0], "
                           "ByteArray(0)[], ByteArray(1)[-1]]\""};
    }
    void latestResponse() { MessageTableTest::decode<LatestTextMessagesInRoomResponse>(); }

    // The page size is read only from a list of exactly three arguments.
    void pagesRequest_data()
    {
        MessageTableTest::addDecodeColumns();
        // The expected request comes from the form with three arguments, so the rows below state
        // which explicit page size an input is equal to.
        const auto pages = [](qint32 perPage) {
            return decoded<TextMessagePagesRequest>(int32(4) + int64(12) + int32(perPage));
        };
        // With only request id and room the page size is 10, so a client that sends no size still
        // gets a valid request.
        QTest::newRow("two arguments: 10") << int32(4) + int64(12) << pages(10) << QStringList();
        QTest::newRow("three arguments: 25") << int32(4) + int64(12) + int32(25) << pages(25) << QStringList();
        // The third argument is an Int64 and would be refused if it were read. That it passes
        // shows the size falls back to 10 for a list longer than three.
        QTest::newRow("four arguments: 10, the third not looked at")
            << int32(4) + int64(12) + int64(25) + int32(1) << pages(10) << QStringList();
        // With exactly three arguments the third is read, and the same Int64 25 that was ignored
        // above now refuses the request.
        QTest::newRow("a third of another type")
            << int32(4) + int64(12) + int64(25) << makeMessage<TextMessagePagesRequest>()
            << QStringList{"critical Wrong args: \"ArgList[Int32:4, Int64:12, Int64:25]\""};
        QTest::newRow("room missing") << int32(4) << makeMessage<TextMessagePagesRequest>()
                                      << QStringList{"critical Wrong args: \"ArgList[Int32:4]\""};
    }
    void pagesRequest() { MessageTableTest::decode<TextMessagePagesRequest>(); }

    void pagesResponse_data()
    {
        MessageTableTest::addDecodeColumns();
        // An empty ByteArray is a valid empty page list. The response keeps its room 12 and is not
        // null.
        QTest::newRow("no pages") << int32(7) + int64(12) + byteArray({})
                                  << makeMessage<TextMessagePagesResponse>(7, qint64(12), EntityPageList())
                                  << QStringList();
        // Three levels report the same fault from the inside out: the page with only its first id,
        // the list holding it, and the message. Their lengths grow with the nesting, from 9 bytes
        // for the Int64 to 14 with the item header.
        QTest::newRow("a page cut short")
            << int32(7) + int64(12) + byteArray(byteArray(int64(31))) << makeMessage<TextMessagePagesResponse>()
            << QStringList{"critical Wrong args: \"ArgList[Int64:31]\"",
                           "critical Wrong args: \"ArgList[ByteArray(9)[8, 31, 0 .. 0, 0, 0]]\"",
                           "critical Wrong args: \"ArgList[Int32:7, Int64:12, ByteArray(14)[24, 9, 0 .. 0, 0, 0]]\""};
    }
    void pagesResponse() { MessageTableTest::decode<TextMessagePagesResponse>(); }

    void clearRequest_data()
    {
        MessageTableTest::addDecodeColumns();
        // No clearing is derived from an incomplete range. The start 1000 is dropped with the
        // rest, and the result is a null request.
        QTest::newRow("end missing: room 0, age -1")
            << int32(7) + int64(12) + int64(-1) + int64(1000) << makeMessage<ClearChatHistoryRequest>()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:12, Int64:-1, Int64:1000]\""};
        // An age of -1 in the narrower type is refused, so it cannot be mistaken for a request
        // that uses its range.
        QTest::newRow("age as Int32")
            << int32(7) + int64(12) + int32(-1) + int64(1000) + int64(2000) << makeMessage<ClearChatHistoryRequest>()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:12, Int32:-1, Int64:1000, Int64:2000]\""};
    }
    void clearRequest() { MessageTableTest::decode<ClearChatHistoryRequest>(); }

    // What the handler clears: the range, or from 0 to the age before now.
    void clearRange_data()
    {
        // The end column applies only while ageBeforeNow is 0. Otherwise the end depends on the
        // clock and is checked against that age instead.
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<qint64>("ageBeforeNow");

        // Request id and room are the same throughout; the rows vary only the age and the two ends
        // of the range.
        const QByteArray head = int32(7) + int64(12);
        QTest::newRow("a range") << head + int64(-1) + int64(1000) + int64(2000) << false << qint64(1000)
                                 << qint64(2000) << qint64(0);
        // An empty range at 0 is still a range. Whether it is null is a flag of its own and cannot
        // be told from the two values.
        QTest::newRow("the range 0 to 0 is not null")
            << head + int64(-1) + int64(0) + int64(0) << false << qint64(0) << qint64(0) << qint64(0);
        // The age 86400000 is one day in milliseconds. It overrides the range 1000 to 2000, so the
        // start is 0; the 0 given for the end is not compared in this row.
        QTest::newRow("a day old") << head + int64(86400000) + int64(1000) + int64(2000) << false << qint64(0)
                                   << qint64(0) << qint64(86400000);
        // Past the end of time, not below its start.
        QTest::newRow("the most negative age")
            << head + int64(std::numeric_limits<qint64>::min()) + int64(0) + int64(0) << false << qint64(0)
            << std::numeric_limits<qint64>::max() << qint64(0);
        // Empty arguments are this table's sign for a default built request, whose range has to be
        // null.
        QTest::newRow("null request") << QByteArray() << true << qint64(0) << qint64(0) << qint64(0);
    }
    void clearRange()
    {
        QFETCH(QByteArray, args);
        QFETCH(bool, isNull);
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(qint64, ageBeforeNow);

        ArgList list;
        QVERIFY(ArgList::fromByteArray(args, &list));
        // Decoding an empty list would also give a null request but log an error. Building it
        // directly leaves that out, and decoding is covered by clearRequest.
        const ClearChatHistoryRequest request
            = args.isEmpty() ? ClearChatHistoryRequest() : ClearChatHistoryRequest::fromArgs(list);
        LogCapture capture;
        // The request reads the clock somewhere between these two readings, so the end cannot be
        // compared with a single value. Keep the conversion strictly between them.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const TimeRange range = request.toLocalTimeTopLevelTextMessageCreatedTimeRange();
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        // The conversion must be silent even for the most negative age, where a plain subtraction
        // would overflow.
        QCOMPARE(capture.lines(), QStringList());
        QCOMPARE(range.m_isNull, isNull);
        QCOMPARE(range.m_startUtcMillis, start);
        if (ageBeforeNow == 0) {
            QCOMPARE(range.m_endUtcMillis, end);
        } else {
            // The end must lie in the window given by the two clock readings, less the age. With a
            // reading of 1700000000000 before the call and an age of 86400000, the lower bound is
            // 1699913600000.
            QVERIFY(range.m_endUtcMillis >= before - ageBeforeNow);
            QVERIFY(range.m_endUtcMillis <= after - ageBeforeNow);
        }
    }

    // None of these request types has an error reply.
    void errorReply_data()
    {
        // An empty expected array means that no reply is built. These rows keep it visible that a
        // refusal of such a request has no message of its own, unlike for create, update and
        // delete.
        MessageTableTest::addErrorReplyColumns();
        // Uses the short form with two arguments, which is valid. The missing reply is thus not
        // caused by a null request.
        QTest::newRow("pages: none") << decoded<TextMessagePagesRequest>(int32(42) + int64(12)) << QByteArray();
        QTest::newRow("by ids: none") << decoded<TextMessagesRequest>(int32(42) + byteArray({})) << QByteArray();
        QTest::newRow("latest: none") << decoded<LatestTextMessagesInRoomRequest>(int32(42) + int64(5) + int64(0)
                                                                                  + int32(20))
                                      << QByteArray();
        // A clear request has a response type that can carry an error, as the write rows show, yet
        // none is built for it here.
        QTest::newRow("clear: none") << decoded<ClearChatHistoryRequest>(int32(42) + int64(12) + int64(-1) + int64(0)
                                                                         + int64(1))
                                     << QByteArray();
        QTest::newRow("in room: none") << textMessageHistoryInRoom(0, Direction::Next) << QByteArray();
    }
    void errorReply() { MessageTableTest::errorReply(MessageTableTest::refusal()); }
};

// Starts without a GUI application. The moc output is included below because the test class with
// Q_OBJECT exists only in this source file.
QTEST_GUILESS_MAIN(TextMessageHistoryMessagesTest)
#include "TextMessageHistoryMessagesTest.moc"
