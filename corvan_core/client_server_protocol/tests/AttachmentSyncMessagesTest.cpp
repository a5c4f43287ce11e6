/*
 * Checks how the attachment checksum, page, id-to-time, record and file info messages are written,
 * printed and read back. Qt Test calls a function ending in _data first to fill a table, then runs
 * the function of the same name once per row, and that one hands the work to MessageTableTest. A
 * write row holds a message, its expected bytes (a two-byte type number, low byte first, then the
 * arguments) and its printed text. A decode row holds argument bytes, the message they must give
 * and the expected log lines. Arguments that are missing or of the wrong type give the null
 * message of that type.
 */
#include "client_server_protocol/AttachmentFileInfoRequest.h"
#include "client_server_protocol/AttachmentFileInfoResponse.h"
#include "client_server_protocol/AttachmentIdToLastModifiedRequest.h"
#include "client_server_protocol/AttachmentIdToLastModifiedResponse.h"
#include "client_server_protocol/AttachmentPagesRequest.h"
#include "client_server_protocol/AttachmentPagesResponse.h"
#include "client_server_protocol/AttachmentSummaryChecksumsRequest.h"
#include "client_server_protocol/AttachmentSummaryChecksumsResponse.h"
#include "client_server_protocol/AttachmentsRequest.h"
#include "client_server_protocol/AttachmentsResponse.h"

#include "AttachmentSerializer.h"
#include "MessageTableTest.h"
#include "NetworkMessageUtil.h"

using namespace client_server_protocol;
using namespace item_bytes;
using MessageTableTest::decoded;
using client_server_protocol_impl::NetworkMessageUtil;

namespace {

// Everything but the id and the file name is fixed, the times included, so a sample serializes to
// the same bytes on every run.
Attachment attachmentSyncSample(qint64 attachmentId, const QString &fileName = QStringLiteral("plan.pdf"))
{
    return Attachment(attachmentId, 9, 3, AttachmentState::ReadyForDownloadFromServerToClient, fileName, 1024,
                      QByteArray(20, '\x11'), AttachmentProperties(true), 1700000000000, 1700000000900);
}

// Packed ids: 8 raw little-endian bytes each.
QByteArray attachmentSyncPacked(const QList<qint64> &ids)
{
    QByteArray bytes;
    // No tag or count goes in front of an id, and nothing is sorted here: {5, 3, 5} gives 24 bytes
    // in that order. Sorting and dropping the second 5 are left to the decoder under test.
    for (qint64 id : ids)
        bytes += le(id);
    return bytes;
}

// How a response without an error prints that error. The text has it even where the written bytes
// hold no error item, so in these rows it appears in the text column and has no counterpart in the
// bytes.
const QString AttachmentSyncNoError = QStringLiteral("m_error=ResponseError[m_errorCode.name()=NoError, m_errorText=]");

} // namespace

class AttachmentSyncMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        // The columns must exist before the first newRow, and each row must stream its values in
        // the order and types of the columns, or Qt Test asserts.
        MessageTableTest::addWriteColumns();
        const EntityPageList pages({EntityPage(1, 64, hex("abcd")), EntityPage(65, 70, hex("ef01"))});
        const Attachment first = attachmentSyncSample(42);
        // The 300-character name makes this record longer than 255 bytes, so its length no longer
        // fits in the lowest length byte.
        const Attachment second = attachmentSyncSample(43, QString(300, QLatin1Char('f')));

        // The request is built from argument bytes, which fixes its request id at 4. Since + binds
        // tighter than <<, the pieces are joined first and then streamed as one column.
        QTest::newRow("checksums request")
            << decoded<AttachmentSummaryChecksumsRequest>(int32(4) + int32(25)) << hex("3d00") + int32(4) + int32(25)
            << "AttachmentSummaryChecksumsRequest[requestId()=4, m_attachmentsPerPage=25]";
        // Null is not marked in the bytes: both arguments are written as zero, and it is the text
        // that says Null.
        QTest::newRow("null checksums request") << makeMessage<AttachmentSummaryChecksumsRequest>()
                                                << hex("3d00") + int32(0) + int32(0)
                                                << "AttachmentSummaryChecksumsRequest[Null]";
        // The whole map is one ByteArray argument, holding an Int64 item for the room id and a
        // ByteArray item for the checksum. No error item stands between the request id and the
        // map.
        QTest::newRow("checksums response")
            << makeMessage<AttachmentSummaryChecksumsResponse>(4, QMap<qint64, QByteArray>{{7, hex("abcd")}})
            << hex("3e00") + int32(4) + byteArray(int64(7) + byteArray(hex("abcd")))
            << "AttachmentSummaryChecksumsResponse[m_requestId=4, " + AttachmentSyncNoError
                   + ", m_roomIdToChecksumMap={7:abcd}]";
        // The rooms are given as 9, 5 and written as 5, 9, because QMap iterates in ascending key
        // order. The bytes therefore do not depend on the order of insertion.
        QTest::newRow("checksums response, two rooms")
            << makeMessage<AttachmentSummaryChecksumsResponse>(
                   7, QMap<qint64, QByteArray>{{9, hex("01")}, {5, hex("abcd")}})
            << hex("3e00") + int32(7) + byteArray(int64(5) + byteArray(hex("abcd")) + int64(9) + byteArray(hex("01")))
            << "AttachmentSummaryChecksumsResponse[m_requestId=7, " + AttachmentSyncNoError
                   + ", m_roomIdToChecksumMap={5:abcd, 9:01}]";
        // A null response still prints its own fields after Null, where a null request prints Null
        // alone. An empty map is written as an empty ByteArray and not left out, so the number of
        // arguments stays the same.
        QTest::newRow("null checksums response")
            << makeMessage<AttachmentSummaryChecksumsResponse>() << hex("3e00") + int32(0) + byteArray({})
            << "AttachmentSummaryChecksumsResponse[Null, m_roomIdToChecksumMap={}]";

        QTest::newRow("pages request")
            << decoded<AttachmentPagesRequest>(int32(7) + int64(5) + int32(25))
            << hex("3f00") + int32(7) + int64(5) + int32(25)
            << "AttachmentPagesRequest[requestId()=7, m_roomId=5, m_attachmentsPerPage=25]";
        QTest::newRow("null pages request") << makeMessage<AttachmentPagesRequest>()
                                            << hex("3f00") + int32(0) + int64(0) + int32(0)
                                            << "AttachmentPagesRequest[Null]";
        // The expected page blob and page text come from toByteArray() and toString() themselves.
        // This row fixes where they stand in the message, not the layout inside them.
        QTest::newRow("pages response")
            << makeMessage<AttachmentPagesResponse>(7, qint64(5), pages)
            << hex("4000") + int32(7) + int64(5) + byteArray(NetworkMessageUtil::toByteArray(pages))
            << "AttachmentPagesResponse[m_requestId=7, " + AttachmentSyncNoError + ", m_roomId=5, m_attachmentPages="
                   + pages.toString() + "]";
        QTest::newRow("null pages response")
            << makeMessage<AttachmentPagesResponse>() << hex("4000") + int32(0) + int64(0) + byteArray({})
            << "AttachmentPagesResponse[Null, m_roomId=0, m_attachmentPages=" + EntityPageList().toString() + "]";

        // The range has no wrapper of its own: its two ends travel as two plain Int64 arguments,
        // 10 and then 20.
        QTest::newRow("id-to-time request")
            << decoded<AttachmentIdToLastModifiedRequest>(int32(7) + int64(5) + int64(10) + int64(20))
            << hex("4100") + int32(7) + int64(5) + int64(10) + int64(20)
            << "AttachmentIdToLastModifiedRequest[requestId()=7, m_roomId=5, "
               "m_attachmentIdRange=EntityIdRange[10..20]]";
        QTest::newRow("null id-to-time request")
            << makeMessage<AttachmentIdToLastModifiedRequest>()
            << hex("4100") + int32(0) + int64(0) + int64(0) + int64(0) << "AttachmentIdToLastModifiedRequest[Null]";
        // Unlike the checksum map, these pairs are raw: 8 bytes of id and 8 bytes of time without
        // item tags, so two entries take 32 bytes. Entry 12 is given first, yet 11 is written
        // first.
        QTest::newRow("id-to-time response")
            << makeMessage<AttachmentIdToLastModifiedResponse>(
                   7, qint64(5), EntityIdRange(10, 20),
                   EntityIdToLastModifiedMap(QMap<qint64, qint64>{{12, 1700000000000}, {11, 1600000000000}}))
            << hex("4200") + int32(7) + int64(5) + int64(10) + int64(20)
                   + byteArray(le(qint64(11)) + le(qint64(1600000000000)) + le(qint64(12)) + le(qint64(1700000000000)))
            << "AttachmentIdToLastModifiedResponse[m_requestId=7, " + AttachmentSyncNoError
                   + ", m_roomId=5, m_requestedAttachmentIdRange=EntityIdRange[10..20], "
                     "m_attachmentIdToLastModifiedMap=EntityIdToLastModifiedMap[11:1600000000000, 12:1700000000000]]";
        // The range's null flag does not travel: this one reads back as 0..0.
        QTest::newRow("null id-to-time response")
            << makeMessage<AttachmentIdToLastModifiedResponse>()
            << hex("4200") + int32(0) + int64(0) + int64(0) + int64(0) + byteArray({})
            << "AttachmentIdToLastModifiedResponse[Null, m_roomId=0, m_requestedAttachmentIdRange=EntityIdRange[Null], "
               "m_attachmentIdToLastModifiedMap=EntityIdToLastModifiedMap[]]";

        // The set is given as 5, 3 and written in ascending order, as 16 raw bytes inside one
        // ByteArray. The text shows the number of ids, not the ids.
        QTest::newRow("records request")
            << makeMessage<AttachmentsRequest>(7, FlatSet<qint64>{5, 3})
            << hex("7200") + int32(7) + byteArray(hex("0300000000000000 0500000000000000"))
            << "AttachmentsRequest[requestId()=7, m_attachmentIds.size()=2]";
        QTest::newRow("null records request") << makeMessage<AttachmentsRequest>()
                                              << hex("7200") + int32(0) + byteArray({}) << "AttachmentsRequest[Null]";
        // Each record is a ByteArray item inside the outer ByteArray, so its own length tells
        // where it ends. The set is given 43 before 42 and written with 42 first. The record bytes
        // come from AttachmentSerializer, so the layout inside a record is not fixed by this row.
        QTest::newRow("records response")
            << makeMessage<AttachmentsResponse>(7, AttachmentSet({second, first}))
            << hex("7300") + int32(7)
                   + byteArray(byteArray(AttachmentSerializer::toByteArray(first))
                               + byteArray(AttachmentSerializer::toByteArray(second)))
            << "AttachmentsResponse[m_requestId=7, " + AttachmentSyncNoError + ", m_attachments.size()=2]";
        QTest::newRow("null records response") << makeMessage<AttachmentsResponse>()
                                               << hex("7300") + int32(0) + byteArray({})
                                               << "AttachmentsResponse[Null, m_attachments.size()=0]";

        QTest::newRow("file info request")
            << decoded<AttachmentFileInfoRequest>(int32(7) + int64(42)) << hex("4c00") + int32(7) + int64(42)
            << "AttachmentFileInfoRequest[requestId()=7, m_attachmentId=42]";
        QTest::newRow("null file info request") << makeMessage<AttachmentFileInfoRequest>()
                                                << hex("4c00") + int32(0) + int64(0)
                                                << "AttachmentFileInfoRequest[Null]";
        // No error argument: Int32, Int64, Bool, Int64.
        QTest::newRow("file info response")
            << makeMessage<AttachmentFileInfoResponse>(7, qint64(42), true, qint64(65536))
            << hex("4d00") + int32(7) + int64(42) + boolean(true) + int64(65536)
            << "AttachmentFileInfoResponse[m_requestId=7, " + AttachmentSyncNoError
                   + ", m_attachmentId=42, m_isFileExistOnServer=true, m_uploadedPartSize=65536]";
        // The null response holds false and 0, values that a real answer can carry too, so they do
        // not tell a null response from a real one.
        QTest::newRow("null file info response")
            << makeMessage<AttachmentFileInfoResponse>() << hex("4d00") + int32(0) + int64(0) + boolean(false) + int64(0)
            << "AttachmentFileInfoResponse[Null, m_attachmentId=0, m_isFileExistOnServer=false, m_uploadedPartSize=0]";
    }
    void write() { MessageTableTest::write(); }
    // The write rows serve both tests: a row added to write_data() is run by copyAndCompress() as
    // well and has to suit it.
    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    // The page sizes read by exact count, the maps and the ranges are the
    // room sync family's, whose rules the text-message rows read; these rows
    // are the attachments' own.

    // The ids are cut from the bytes 8 at a time; a cut last id is ignored.
    void recordsRequest_data()
    {
        MessageTableTest::addDecodeColumns();
        // request({}) is a message with request id 7 and an empty set, which is not the null
        // message. Short or empty bytes must give the former, a wrong argument type the latter.
        const auto request = [](const FlatSet<qint64> &ids) { return makeMessage<AttachmentsRequest>(7, ids); };
        QTest::newRow("5, 3, 5: 3, 5") << int32(7) + byteArray(attachmentSyncPacked({5, 3, 5})) << request({3, 5})
                                       << QStringList();
        // 17 bytes hold two whole ids and one byte over (17 / 8 = 2). The odd byte is dropped
        // without a log line.
        QTest::newRow("17 bytes: two ids") << int32(7) + byteArray(attachmentSyncPacked({5, 3}) + hex("09"))
                                           << request({3, 5}) << QStringList();
        QTest::newRow("7 bytes: none") << int32(7) + byteArray(hex("01020304050607")) << request({}) << QStringList();
        QTest::newRow("no bytes") << int32(7) + byteArray({}) << request({}) << QStringList();
        // The list holds a usable id, but argument types must match exactly. The message is
        // refused as a whole, so the request id 7 is lost too.
        QTest::newRow("Int64List in place of the bytes")
            << int32(7) + int64List({3}) << makeMessage<AttachmentsRequest>()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64List(1)[3]]\""};
    }
    void recordsRequest() { MessageTableTest::decode<AttachmentsRequest>(); }

    void recordsResponse_data()
    {
        MessageTableTest::addDecodeColumns();
        // An empty blob is a valid answer without records: the request id is kept and nothing is
        // logged.
        QTest::newRow("no records") << int32(7) + byteArray({})
                                    << makeMessage<AttachmentsResponse>(7, AttachmentSet()) << QStringList();
        // The record ends after its first value, so reading the value at index 1 fails, and this
        // one record refuses the whole response. The 14 logged bytes are the inner item: 1 tag
        // byte, 4 length bytes and the 9 bytes of the Int64 item.
        QTest::newRow("a record cut short")
            << int32(7) + byteArray(byteArray(int64(42))) << makeMessage<AttachmentsResponse>()
            << QStringList{"critical \"Cannot read qint64 by index 1\"",
                           "critical Wrong args: \"ArgList[Int32:7, ByteArray(14)[24, 9, 0 .. 0, 0, 0]]\""};
        QTest::newRow("records missing") << int32(7) << makeMessage<AttachmentsResponse>()
                                         << QStringList{"critical Wrong args: \"ArgList[Int32:7]\""};
    }
    void recordsResponse() { MessageTableTest::decode<AttachmentsResponse>(); }

    void fileInfoResponse_data()
    {
        MessageTableTest::addDecodeColumns();
        // The first four arguments make the message; a fifth is passed over without a log line.
        QTest::newRow("extra argument ignored")
            << int32(7) + int64(42) + boolean(false) + int64(0) + int64(1)
            << makeMessage<AttachmentFileInfoResponse>(7, qint64(42), false, qint64(0)) << QStringList();
        // An Int32 of 1 is not converted to true: the flag has to arrive as a Bool.
        QTest::newRow("Int32 in place of the flag")
            << int32(7) + int64(42) + int32(1) + int64(0) << makeMessage<AttachmentFileInfoResponse>()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:42, Int32:1, Int64:0]\""};
        QTest::newRow("size missing") << int32(7) + int64(42) + boolean(true) << makeMessage<AttachmentFileInfoResponse>()
                                      << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:42, Bool:true]\""};
    }
    void fileInfoResponse() { MessageTableTest::decode<AttachmentFileInfoResponse>(); }

    // None of these request types has an error reply: their responses carry
    // no error.
    void errorReply_data()
    {
        // An empty expected value stands for no reply at all, not for a reply without content.
        MessageTableTest::addErrorReplyColumns();
        QTest::newRow("checksums: none") << decoded<AttachmentSummaryChecksumsRequest>(int32(42)) << QByteArray();
        QTest::newRow("pages: none") << decoded<AttachmentPagesRequest>(int32(42) + int64(5)) << QByteArray();
        QTest::newRow("id-to-time: none")
            << decoded<AttachmentIdToLastModifiedRequest>(int32(42) + int64(5) + int64(1) + int64(2)) << QByteArray();
        QTest::newRow("file info: none") << decoded<AttachmentFileInfoRequest>(int32(42) + int64(5)) << QByteArray();
        QTest::newRow("records: none") << makeMessage<AttachmentsRequest>(42, FlatSet<qint64>{5}) << QByteArray();
    }
    void errorReply() { MessageTableTest::errorReply(MessageTableTest::refusal()); }
};

// The macro defines main(), without a GUI application, so this file links as a test program of its
// own. The class with Q_OBJECT lives in this .cpp, so its moc code has to be included here, after
// the class; without it the program does not link.
QTEST_GUILESS_MAIN(AttachmentSyncMessagesTest)
#include "AttachmentSyncMessagesTest.moc"
