/*
 * Table tests for six text message sync messages, a request and a response each for checksums,
 * id-to-time maps and bundles. They pin the exact bytes a message is written to, its printed text,
 * and what comes back from good and malformed bytes, including the log lines. Each data slot
 * declares its columns and adds rows, and the slot of the same base name passes them to a shared
 * MessageTableTest routine. Expected bytes are put together from the item_bytes helpers, and the
 * small builders at the top supply the sample messages, attachment and maps.
 */
#include "client_server_protocol/TextMessageBundleRequest.h"
#include "client_server_protocol/TextMessageBundleResponse.h"
#include "client_server_protocol/TextMessageIdToLastModifiedRequest.h"
#include "client_server_protocol/TextMessageIdToLastModifiedResponse.h"
#include "client_server_protocol/TextMessageSummaryChecksumsRequest.h"
#include "client_server_protocol/TextMessageSummaryChecksumsResponse.h"

#include "AttachmentSerializer.h"
#include "MessageTableTest.h"
#include "TextMessageSerializer.h"

using namespace client_server_protocol;
using namespace item_bytes;
using MessageTableTest::decoded;

namespace {

// The rows vary only the id and the text. Expected bundle bytes come from TextMessageSerializer
// run on this same object, so the bundle rows check how messages are ordered and wrapped, not the
// layout inside a message.
TextMessage textMessageSyncSample(qint64 textMessageId, const QString &text = QStringLiteral("hello"))
{
    return TextMessage(textMessageId, 4, 5, 0, TextMessageType::Regular, TextMarkupType::TextPlain, text,
                       TextMessageProperties(), 1700000000000, 1700000000500);
}

// Used only in the bundle response row, where its expected bytes come from AttachmentSerializer
// and the printed text shows just the number of attachments.
Attachment textMessageSyncAttachment()
{
    return Attachment(42, 31, 5, AttachmentState::ReadyForDownloadFromServerToClient, QStringLiteral("plan.pdf"), 1024,
                      QByteArray(20, '\x11'), AttachmentProperties(false), 1700000000000, 1700000000900);
}

// The room id to checksum map: Int64 key and ByteArray value per entry.
QByteArray textMessageSyncChecksums(const QList<QPair<qint64, QByteArray>> &entries)
{
    // Entries are appended in the order given, with no sorting and no count in front. A caller
    // must list the room ids in ascending order to match what a QMap yields.
    QByteArray bytes;
    for (const auto &entry : entries)
        bytes += int64(entry.first) + byteArray(entry.second);
    return bytes;
}

// Id to time: 16 raw little-endian bytes per entry.
QByteArray textMessageSyncIdTimes(const QList<QPair<qint64, qint64>> &entries)
{
    // No type byte precedes these numbers, unlike int64(), which takes 9 bytes for one value. Two
    // entries therefore make exactly 32 bytes. Order is again the caller's.
    QByteArray bytes;
    for (const auto &entry : entries)
        bytes += le(entry.first) + le(entry.second);
    return bytes;
}

// The list alternates room id and minimum message id, so {9, 1, 5, 100} means room 9 from 1 and
// room 5 from 100. The request id is fixed at 7, which rows comparing against this message must
// also use.
MessagePtr textMessageSyncBundle(const QList<qint64> &flattened)
{
    return decoded<TextMessageBundleRequest>(int32(7) + int64List(flattened));
}

// Printed by a response that was built without an error. A null response prints "Null" in place of
// both the request id and this part.
const QString TextMessageSyncNoError = QStringLiteral("m_error=ResponseError[m_errorCode.name()=NoError, m_errorText=]");

} // namespace

// Qt Test pairs slots by name: it runs write_data() before write() and then calls write() once per
// row. Renaming one slot of a pair without the other leaves the test without its table.
class TextMessageSyncMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row holds a message, its full bytes and its printed text. The bytes start with a
    // two-byte prefix that differs per message type. The input of decoded() lacks that prefix, and
    // so do the byte columns of the decode tables below.
    void write_data()
    {
        // The columns must exist before the first newRow(), since the values streamed into a row
        // are matched to them by position and type.
        MessageTableTest::addWriteColumns();
        const QByteArray checksumA = QByteArray(20, '\xab');
        const QByteArray checksumB = QByteArray(20, '\x01');
        const TextMessage first = textMessageSyncSample(31);
        // 300 characters take the serialised message past 255 bytes, so its length cannot fit in a
        // single byte.
        const TextMessage second = textMessageSyncSample(32, QString(300, QLatin1Char('w')));
        const Attachment attachment = textMessageSyncAttachment();

        // Labelled "isNull()", the flag is printed always, also for null.
        QTest::newRow("checksums request")
            << decoded<TextMessageSummaryChecksumsRequest>(int32(4) + int32(50)) << hex("3700") + int32(4) + int32(50)
            << "TextMessageSummaryChecksumsRequest[isNull()=false, requestId()=4, m_textMessagesPerPage=50]";
        QTest::newRow("null checksums request")
            << makeMessage<TextMessageSummaryChecksumsRequest>() << hex("3700") + int32(0) + int32(0)
            << "TextMessageSummaryChecksumsRequest[isNull()=true, requestId()=0, m_textMessagesPerPage=0]";
        // The map is given as 9 then 5 but is written as 5 then 9, because QMap iterates by
        // ascending key. The NoError part appears in the text only: the bytes go straight from the
        // request id to the map. Each 20-byte checksum prints as 40 hex digits.
        QTest::newRow("checksums response")
            << makeMessage<TextMessageSummaryChecksumsResponse>(7, QMap<qint64, QByteArray>{{9, checksumB}, {5, checksumA}})
            << hex("3800") + int32(7) + byteArray(textMessageSyncChecksums({{5, checksumA}, {9, checksumB}}))
            << "TextMessageSummaryChecksumsResponse[m_requestId=7, " + TextMessageSyncNoError
                + ", m_roomIdToChecksumMap={5:" + checksumA.toHex() + ", 9:" + checksumB.toHex() + "}]";
        // A null message is still written in full, with zero for the request id and an empty byte
        // array for the map, so the bytes alone carry no null mark.
        QTest::newRow("null checksums response")
            << makeMessage<TextMessageSummaryChecksumsResponse>() << hex("3800") + int32(0) + byteArray({})
            << "TextMessageSummaryChecksumsResponse[Null, m_roomIdToChecksumMap={}]";

        QTest::newRow("id-to-time request")
            << decoded<TextMessageIdToLastModifiedRequest>(int32(7) + int64(5) + int64(10) + int64(20))
            << hex("3b00") + int32(7) + int64(5) + int64(10) + int64(20)
            << "TextMessageIdToLastModifiedRequest[requestId()=7, m_roomId=5, "
               "m_textMessageIdRange=EntityIdRange[10..20]]";
        QTest::newRow("null id-to-time request")
            << makeMessage<TextMessageIdToLastModifiedRequest>()
            << hex("3b00") + int32(0) + int64(0) + int64(0) + int64(0) << "TextMessageIdToLastModifiedRequest[Null]";
        // The entries go in as 12, 11 and must come out as 11, 12, in the bytes as well as in the
        // text.
        QTest::newRow("id-to-time response")
            << makeMessage<TextMessageIdToLastModifiedResponse>(
                   7, qint64(5), EntityIdRange(10, 20),
                   EntityIdToLastModifiedMap(QMap<qint64, qint64>{{12, 1700000000000}, {11, 1600000000000}}))
            << hex("3c00") + int32(7) + int64(5) + int64(10) + int64(20)
                + byteArray(textMessageSyncIdTimes({{11, 1600000000000}, {12, 1700000000000}}))
            << "TextMessageIdToLastModifiedResponse[m_requestId=7, " + TextMessageSyncNoError
                + ", m_roomId=5, m_requestedTextMessageIdRange=EntityIdRange[10..20], "
                  "m_textMessageIdToLastModifiedMap=EntityIdToLastModifiedMap[11:1600000000000, 12:1700000000000]]";
        // The range's null flag does not travel: this one reads back as 0..0.
        QTest::newRow("null id-to-time response")
            << makeMessage<TextMessageIdToLastModifiedResponse>()
            << hex("3c00") + int32(0) + int64(0) + int64(0) + int64(0) + byteArray({})
            << "TextMessageIdToLastModifiedResponse[Null, m_roomId=0, m_requestedTextMessageIdRange=EntityIdRange[Null], "
               "m_textMessageIdToLastModifiedMap=EntityIdToLastModifiedMap[]]";

        // Pairs are sorted by room id and stay together: 9, 1, 5, 100 is written as 5, 100, 9, 1.
        // Sorting the flat list instead would tie ids to the wrong rooms.
        QTest::newRow("bundle request")
            << textMessageSyncBundle({9, 1, 5, 100}) << hex("8101") + int32(7) + int64List({5, 100, 9, 1})
            << "TextMessageBundleRequest[requestId()=7, m_roomIdToMinTextMessageIdMap=[5=100, 9=1]]";
        QTest::newRow("null bundle request") << makeMessage<TextMessageBundleRequest>()
                                             << hex("8101") + int32(0) + int64List({})
                                             << "TextMessageBundleRequest[Null]";
        // The set is given message 32 first, yet 31 is expected first in the bytes. Every element
        // is wrapped in its own byte array, and the whole set is wrapped once more as a single
        // argument.
        QTest::newRow("bundle response")
            << makeMessage<TextMessageBundleResponse>(7, TextMessageSet({second, first}), AttachmentSet({attachment}))
            << hex("8201") + int32(7)
                + byteArray(byteArray(TextMessageSerializer::toByteArray(first))
                            + byteArray(TextMessageSerializer::toByteArray(second)))
                + byteArray(byteArray(AttachmentSerializer::toByteArray(attachment)))
            << "TextMessageBundleResponse[m_requestId=7, " + TextMessageSyncNoError
                + ", m_textMessages.size()=2, m_attachments.size()=1]";
        // An empty set is still written as an empty byte array. Decoding needs both arguments to
        // be there, as the "attachments missing" row of bundleResponse_data() shows.
        QTest::newRow("bundle response, empty sets")
            << makeMessage<TextMessageBundleResponse>(7, TextMessageSet(), AttachmentSet())
            << hex("8201") + int32(7) + byteArray({}) + byteArray({})
            << "TextMessageBundleResponse[m_requestId=7, " + TextMessageSyncNoError
                + ", m_textMessages.size()=0, m_attachments.size()=0]";
        QTest::newRow("null bundle response")
            << makeMessage<TextMessageBundleResponse>() << hex("8201") + int32(0) + byteArray({}) + byteArray({})
            << "TextMessageBundleResponse[Null, m_textMessages.size()=0, m_attachments.size()=0]";
    }
    void write() { MessageTableTest::write(); }
    // Shares the write table, so a row added there is also run through copyAndCompress().
    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    // The page size is read only from a list of exactly two arguments.
    void checksumsRequest_data()
    {
        MessageTableTest::addDecodeColumns();
        // Builds the expected message from a full two-argument list, so the page size is stated
        // outright and the default of 10 is compared with an explicit 10.
        const auto request = [](qint32 perPage) {
            return decoded<TextMessageSummaryChecksumsRequest>(int32(3) + int32(perPage));
        };
        QTest::newRow("[3]: 10") << int32(3) << request(10) << QStringList();
        QTest::newRow("[3, 25]: 25") << int32(3) + int32(25) << request(25) << QStringList();
        // The 25 is ignored here although it is valid, because a third argument makes the list
        // length wrong. The request is still accepted and nothing is logged.
        QTest::newRow("[3, 25, 1]: 10") << int32(3) + int32(25) + int8(1) << request(10) << QStringList();
        // With exactly two arguments the second must be an Int32. A wrong type does not fall back
        // to 10: the whole request is refused, which gives a null message and one log line.
        QTest::newRow("[3, true]") << int32(3) + boolean(true) << makeMessage<TextMessageSummaryChecksumsRequest>()
                                   << QStringList{"critical Wrong args: \"ArgList[Int32:3, Bool:true]\""};
        QTest::newRow("no arguments") << QByteArray() << makeMessage<TextMessageSummaryChecksumsRequest>()
                                      << QStringList{"critical Wrong args: \"ArgList[]\""};
    }
    void checksumsRequest() { MessageTableTest::decode<TextMessageSummaryChecksumsRequest>(); }

    void checksumsResponse_data()
    {
        MessageTableTest::addDecodeColumns();
        QTest::newRow("no rooms") << int32(7) + byteArray({})
                                  << makeMessage<TextMessageSummaryChecksumsResponse>(7, QMap<qint64, QByteArray>())
                                  << QStringList();
        // Two log lines, inner first: the map's own list fails with a lone key, then the outer
        // list is refused because of it. The 9 bytes are one leading byte, 8, followed by the
        // eight bytes of the value 5.
        QTest::newRow("a key without its checksum")
            << int32(7) + byteArray(int64(5)) << makeMessage<TextMessageSummaryChecksumsResponse>()
            << QStringList{"critical Wrong args: \"ArgList[Int64:5]\"",
                           "critical Wrong args: \"ArgList[Int32:7, ByteArray(9)[8, 5, 0 .. 0, 0, 0]]\""};
        QTest::newRow("map missing") << int32(7) << makeMessage<TextMessageSummaryChecksumsResponse>()
                                     << QStringList{"critical Wrong args: \"ArgList[Int32:7]\""};
    }
    void checksumsResponse() { MessageTableTest::decode<TextMessageSummaryChecksumsResponse>(); }

    void idToTimeRequest_data()
    {
        MessageTableTest::addDecodeColumns();
        // The range is not checked for order: a first id above the last one is accepted without a
        // log line.
        QTest::newRow("ends 10 and 2 kept as they are")
            << int32(7) + int64(5) + int64(10) + int64(2)
            << decoded<TextMessageIdToLastModifiedRequest>(int32(7) + int64(5) + int64(10) + int64(2))
            << QStringList();
        QTest::newRow("last id missing")
            << int32(7) + int64(5) + int64(10) << makeMessage<TextMessageIdToLastModifiedRequest>()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:5, Int64:10]\""};
    }
    void idToTimeRequest() { MessageTableTest::decode<TextMessageIdToLastModifiedRequest>(); }

    void idToTimeResponse_data()
    {
        MessageTableTest::addDecodeColumns();
        // Shared by all the rows, so that only the map argument differs between them.
        const QByteArray head = int32(7) + int64(5) + int64(10) + int64(20);
        QTest::newRow("32 bytes: two entries")
            << head + byteArray(textMessageSyncIdTimes({{11, 100}, {12, 200}}))
            << makeMessage<TextMessageIdToLastModifiedResponse>(
                   7, qint64(5), EntityIdRange(10, 20), EntityIdToLastModifiedMap(QMap<qint64, qint64>{{11, 100}, {12, 200}}))
            << QStringList();
        // One entry of 16 bytes plus 4 stray ones makes 20, which is not a multiple of 16. The
        // complete first entry is not kept: the length is logged, then the whole response is
        // refused and reads as null.
        QTest::newRow("20 bytes") << head + byteArray(textMessageSyncIdTimes({{11, 100}}) + hex("01020304"))
                                  << makeMessage<TextMessageIdToLastModifiedResponse>()
                                  << QStringList{"critical Invalid byteArray.length(): 20",
                                                 "critical Wrong args: \"ArgList[Int32:7, Int64:5, Int64:10, Int64:20, "
                                                 "ByteArray(20)[11, 0, 0 .. 2, 3, 4]]\""};
        QTest::newRow("map missing") << head << makeMessage<TextMessageIdToLastModifiedResponse>()
                                     << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:5, Int64:10, Int64:20]\""};
    }
    void idToTimeResponse() { MessageTableTest::decode<TextMessageIdToLastModifiedResponse>(); }

    void bundleRequest_data()
    {
        MessageTableTest::addDecodeColumns();
        // Room 9 comes twice, with 1 and then 3, and the later 3 replaces the earlier value. No
        // log line is expected for the duplicate.
        QTest::newRow("a room twice: the later id")
            << int32(7) + int64List({9, 1, 5, 100, 9, 3}) << textMessageSyncBundle({5, 100, 9, 3}) << QStringList();
        QTest::newRow("no rooms") << int32(7) + int64List({}) << textMessageSyncBundle({}) << QStringList();
        // The last 9 has no minimum id to go with it. The good pair 5, 100 is dropped too, so a
        // caller never sees a partly read map.
        QTest::newRow("odd length refused whole")
            << int32(7) + int64List({5, 100, 9}) << makeMessage<TextMessageBundleRequest>()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64List(3)[5, 100, 9]]\""};
        QTest::newRow("map missing") << int32(7) << makeMessage<TextMessageBundleRequest>()
                                     << QStringList{"critical Wrong args: \"ArgList[Int32:7]\""};
    }
    void bundleRequest() { MessageTableTest::decode<TextMessageBundleRequest>(); }

    // A set that does not read is logged by its serialiser alone.
    void bundleResponse_data()
    {
        MessageTableTest::addDecodeColumns();
        const TextMessage first = textMessageSyncSample(31);
        // The inner byteArray() is the one element, the outer one is the set passed as an
        // argument. Leaving out either level would change what the decoder reads as the list of
        // messages.
        const QByteArray set = byteArray(byteArray(TextMessageSerializer::toByteArray(first)));
        QTest::newRow("empty sets") << int32(7) + byteArray({}) + byteArray({})
                                    << makeMessage<TextMessageBundleResponse>(7, TextMessageSet(), AttachmentSet())
                                    << QStringList();
        // The element holds only the id 31, so index 0 reads and index 1 is the first value
        // missing. One broken message makes the entire response null.
        QTest::newRow("message cut short")
            << int32(7) + byteArray(byteArray(int64(31))) + byteArray({}) << makeMessage<TextMessageBundleResponse>()
            << QStringList{"critical \"Cannot read qint64 by index 1\""};
        // The message set is valid here, so the failure comes from the attachments alone, and the
        // messages already read are not handed out.
        QTest::newRow("attachment bytes that are no list")
            << int32(7) + set + byteArray(hex("ff")) << makeMessage<TextMessageBundleResponse>()
            << QStringList{"critical \"Cannot create ArgList from QByteArray\""};
        // The numbers depend on the sample message: it serialises to 190 bytes, and a leading byte
        // plus a four-byte length make 195. The -66 is the low length byte 190 printed as signed,
        // 190 - 256. A change to the sample's default text length changes both.
        QTest::newRow("attachments missing")
            << int32(7) + set << makeMessage<TextMessageBundleResponse>()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, ByteArray(195)[24, -66, 0 .. 1, 0, 0]]\""};
    }
    void bundleResponse() { MessageTableTest::decode<TextMessageBundleResponse>(); }

    // None of these request types has an error reply.
    void errorReply_data()
    {
        MessageTableTest::addErrorReplyColumns();
        // The empty byte array in the last column stands for no reply. A lone request id is enough
        // for this type, as the "[3]: 10" row shows, while the other two need all their arguments
        // to decode to a message that is not null.
        QTest::newRow("checksums: none") << decoded<TextMessageSummaryChecksumsRequest>(int32(42)) << QByteArray();
        QTest::newRow("id-to-time: none")
            << decoded<TextMessageIdToLastModifiedRequest>(int32(42) + int64(5) + int64(1) + int64(2)) << QByteArray();
        QTest::newRow("bundle: none") << decoded<TextMessageBundleRequest>(int32(42) + int64List({5, 1}))
                                      << QByteArray();
    }
    // Every row is given the same refusal, so the outcome depends on the request type alone.
    void errorReply() { MessageTableTest::errorReply(MessageTableTest::refusal()); }
};

// Runs the slots under a QCoreApplication, with no GUI needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TextMessageSyncMessagesTest)
#include "TextMessageSyncMessagesTest.moc"
