/*
 * Checks the messages that move attachment data: chunks written and read, thumbnails, progress
 * reports, and the enum that tells how appending a chunk went. Write rows pair a message with its
 * bytes and text; decode rows pair argument bytes with the resulting message and log lines.
 * Decoding fails in two ways: a missing or wrongly typed argument gives the null message, while a
 * bad value inside a well-typed error argument is logged and replaced, and the rest is kept. One
 * test leaves the tables and follows a chunk after its payload is gone. The enum tests share one
 * probe table.
 */
#include "client_server_protocol/AppendAttachmentChunkError.h"
#include "client_server_protocol/AppendAttachmentChunkRequest.h"
#include "client_server_protocol/AppendAttachmentChunkResponse.h"
#include "client_server_protocol/AttachmentChecksumCalculationProgressBroadcast.h"
#include "client_server_protocol/AttachmentChunkRequest.h"
#include "client_server_protocol/AttachmentChunkResponse.h"
#include "client_server_protocol/AttachmentThumbnailRequest.h"
#include "client_server_protocol/AttachmentThumbnailResponse.h"
#include "client_server_protocol/AttachmentUploadProgressEvent.h"
#include "client_server_protocol/SetAttachmentThumbnailRequest.h"

#include "EnumClassProbe.h"
#include "MessageTableTest.h"

#include <limits>

using namespace client_server_protocol;
using namespace item_bytes;
using MessageTableTest::decoded;

namespace {

// Used for responses whose error blob is empty. The rows with a failed read spell out their error
// text instead.
const QString AttachmentTransferNoError = QStringLiteral("m_error=ResponseError[m_errorCode.name()=NoError, m_errorText=]");

// The bytes of an error blob: Int8 code, String text.
QByteArray attachmentTransferError(qint8 code, const QString &text)
{
    // The two items are returned bare. A caller wraps them in byteArray() to make the error
    // argument; a response without an error has an empty ByteArray in that place.
    return int8(code) + string(text);
}

// The request id is fixed at 7, so bytes compared with this message must start with int32(7).
MessagePtr attachmentTransferAppended(qint64 attachmentId, AppendAttachmentChunkError error)
{
    return makeMessage<AppendAttachmentChunkResponse>(7, attachmentId, error);
}

// The enum rows name their enum as a string and the probe is looked up by it, so the key here and
// the first column of those rows must be spelled alike. The table is built once, on first use, and
// lives until the program ends, which keeps the returned reference valid.
const EnumClassProbes &appendAttachmentChunkErrorProbes()
{
    static const EnumClassProbes table{
        {QStringLiteral("AppendAttachmentChunkError"), EnumClassProbe::of<AppendAttachmentChunkError>()},
    };
    return table;
}

} // namespace

class AttachmentTransferMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        // 300 bytes is more than one length byte can hold: 300 is 0x012c, so the second length
        // byte is 1 and not 0. A length cut to one byte would show up as 44.
        const QByteArray chunk(300, 'c');
        const QByteArray thumbnail = hex("ffd8ffe0");

        // The chunk goes last, after the attachment id and the offset it belongs at. The text
        // gives the size of the chunk, not its bytes.
        QTest::newRow("append chunk")
            << decoded<AppendAttachmentChunkRequest>(int32(7) + int64(8) + int64(4096) + byteArray(chunk))
            << hex("2700") + int32(7) + int64(8) + int64(4096) + byteArray(chunk)
            << "AppendAttachmentChunkRequest[requestId()=7, m_attachmentId=8, m_chunkOffset=4096, m_chunkData.size()=300]";
        // All four arguments are written for a null request too, as zeros and an empty ByteArray.
        // Nothing in the bytes says Null.
        QTest::newRow("null append chunk") << makeMessage<AppendAttachmentChunkRequest>()
                                           << hex("2700") + int32(0) + int64(0) + int64(0) + byteArray({})
                                           << "AppendAttachmentChunkRequest[Null]";
        // The chunk's outcome travels as an Int8 after an always empty error.
        QTest::newRow("chunk appended")
            << attachmentTransferAppended(8, AppendAttachmentChunkError::NoError)
            << hex("2800") + int32(7) + byteArray({}) + int64(8) + int8(0)
            << "AppendAttachmentChunkResponse[m_requestId=7, " + AttachmentTransferNoError
                   + ", m_attachmentId=8, m_error.name()=NoError]";
        // The text has two fields called m_error: the first is the response's own error, which
        // stays NoError, and the second is the outcome of the chunk, here 3. A failed append is
        // therefore seen in the second one alone.
        QTest::newRow("chunk at a wrong offset")
            << attachmentTransferAppended(8, AppendAttachmentChunkError::WrongChunkOffsetError)
            << hex("2800") + int32(7) + byteArray({}) + int64(8) + int8(3)
            << "AppendAttachmentChunkResponse[m_requestId=7, " + AttachmentTransferNoError
                   + ", m_attachmentId=8, m_error.name()=WrongChunkOffsetError]";
        // A null answer holds NoError as its chunk outcome, the same as a chunk that was appended.
        // The outcome alone does not tell the two apart.
        QTest::newRow("null append answer")
            << makeMessage<AppendAttachmentChunkResponse>() << hex("2800") + int32(0) + byteArray({}) + int64(0) + int8(0)
            << "AppendAttachmentChunkResponse[Null, m_attachmentId=0, m_error.name()=NoError]";

        // Progress is no answer to a request, so there is no request id: the two Int64 arguments
        // follow the type number directly.
        QTest::newRow("upload progress") << makeMessage<AttachmentUploadProgressEvent>(qint64(8), qint64(4096))
                                         << hex("2900") + int64(8) + int64(4096)
                                         << "AttachmentUploadProgressEvent[m_attachmentId=8, m_numberOfBytesDone=4096]";
        QTest::newRow("null upload progress") << makeMessage<AttachmentUploadProgressEvent>()
                                              << hex("2900") + int64(0) + int64(0)
                                              << "AttachmentUploadProgressEvent[Null]";
        // Same arguments as the upload progress above; the type number, 2e00 in place of 2900, is
        // what tells the messages apart.
        QTest::newRow("checksum progress")
            << decoded<AttachmentChecksumCalculationProgressBroadcast>(int64(8) + int64(4096))
            << hex("2e00") + int64(8) + int64(4096)
            << "AttachmentChecksumCalculationProgressBroadcast[m_attachmentId=8, m_numberOfBytesDone=4096]";
        QTest::newRow("null checksum progress") << makeMessage<AttachmentChecksumCalculationProgressBroadcast>()
                                                << hex("2e00") + int64(0) + int64(0)
                                                << "AttachmentChecksumCalculationProgressBroadcast[Null]";

        // Three arguments go in and four come out: the missing length is filled in as 1024000
        // while decoding and is then written like one that was sent.
        QTest::newRow("chunk asked")
            << decoded<AttachmentChunkRequest>(int32(7) + int64(5) + int64(0))
            << hex("2a00") + int32(7) + int64(5) + int64(0) + int32(1024000)
            << "AttachmentChunkRequest[requestId()=7, m_attachmentId=5, m_dataChunkOffset=0, m_dataChunkLength=1024000]";
        // The default length belongs to decoding. A null request, which was never decoded, keeps a
        // length of 0.
        QTest::newRow("null chunk asked") << makeMessage<AttachmentChunkRequest>()
                                          << hex("2a00") + int32(0) + int64(0) + int64(0) + int32(0)
                                          << "AttachmentChunkRequest[Null]";
        // A default ResponseError is written as an empty ByteArray. The argument is still there,
        // so the attachment id keeps its place.
        QTest::newRow("chunk read")
            << makeMessage<AttachmentChunkResponse>(7, ResponseError(), qint64(5), qint64(4096), chunk)
            << hex("2b00") + int32(7) + byteArray({}) + int64(5) + int64(4096) + byteArray(chunk)
            << "AttachmentChunkResponse[m_requestId=7, " + AttachmentTransferNoError
                   + ", m_attachmentId=5, m_offset=4096, m_data.size()=300]";
        // A ResponseError made from a text alone gets the code CommonError, written as 1. The
        // attachment id and offset are still sent with a failed read, and the data is an empty
        // argument, not a missing one.
        QTest::newRow("chunk not read")
            << makeMessage<AttachmentChunkResponse>(7, ResponseError(QStringLiteral("Cannot read attachment chunk")),
                                                    qint64(5), qint64(4096), QByteArray())
            << hex("2b00") + int32(7) + byteArray(attachmentTransferError(1, "Cannot read attachment chunk")) + int64(5)
                   + int64(4096) + byteArray({})
            << "AttachmentChunkResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=CommonError, "
               "m_errorText=Cannot read attachment chunk], m_attachmentId=5, m_offset=4096, m_data.size()=0]";
        QTest::newRow("null chunk read")
            << makeMessage<AttachmentChunkResponse>() << hex("2b00") + int32(0) + byteArray({}) + int64(0) + int64(0) + byteArray({})
            << "AttachmentChunkResponse[Null, m_attachmentId=0, m_offset=0, m_data.size()=0]";

        QTest::newRow("thumbnail asked") << decoded<AttachmentThumbnailRequest>(int32(7) + int64(5))
                                         << hex("6e00") + int32(7) + int64(5)
                                         << "AttachmentThumbnailRequest[requestId()=7, m_attachmentId=5]";
        QTest::newRow("null thumbnail asked") << makeMessage<AttachmentThumbnailRequest>()
                                              << hex("6e00") + int32(0) + int64(0) << "AttachmentThumbnailRequest[Null]";
        QTest::newRow("thumbnail read")
            << makeMessage<AttachmentThumbnailResponse>(7, ResponseError(), qint64(5), thumbnail)
            << hex("6f00") + int32(7) + byteArray({}) + int64(5) + byteArray(thumbnail)
            << "AttachmentThumbnailResponse[m_requestId=7, " + AttachmentTransferNoError
                   + ", m_attachmentId=5, m_thumbnailImageData.length()=4]";
        // Built like the failed chunk read: the error blob is filled, the attachment id is kept
        // and the image is empty.
        QTest::newRow("no thumbnail")
            << makeMessage<AttachmentThumbnailResponse>(
                   7, ResponseError(QStringLiteral("Cannot read attachment thumbnail")), qint64(5), QByteArray())
            << hex("6f00") + int32(7) + byteArray(attachmentTransferError(1, "Cannot read attachment thumbnail"))
                   + int64(5) + byteArray({})
            << "AttachmentThumbnailResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=CommonError, "
               "m_errorText=Cannot read attachment thumbnail], m_attachmentId=5, m_thumbnailImageData.length()=0]";
        QTest::newRow("null thumbnail read")
            << makeMessage<AttachmentThumbnailResponse>() << hex("6f00") + int32(0) + byteArray({}) + int64(0) + byteArray({})
            << "AttachmentThumbnailResponse[Null, m_attachmentId=0, m_thumbnailImageData.length()=0]";

        // Labelled "isNull()", the flag is printed always, also for null.
        QTest::newRow("thumbnail set")
            << decoded<SetAttachmentThumbnailRequest>(int32(7) + int64(5) + byteArray(thumbnail))
            << hex("8900") + int32(7) + int64(5) + byteArray(thumbnail)
            << "SetAttachmentThumbnailRequest[isNull()=false, requestId()=7, m_attachmentId=5, "
               "m_thumbnailImageData.length()=4]";
        // The one null request here that prints all its fields, so the text column cannot be the
        // short Null form of the other rows.
        QTest::newRow("null thumbnail set")
            << makeMessage<SetAttachmentThumbnailRequest>() << hex("8900") + int32(0) + int64(0) + byteArray({})
            << "SetAttachmentThumbnailRequest[isNull()=true, requestId()=0, m_attachmentId=0, "
               "m_thumbnailImageData.length()=0]";
        // The answer consists of the request id and the error blob. Neither the attachment id nor
        // the image comes back.
        QTest::newRow("thumbnail set answer") << makeMessage<SetAttachmentThumbnailResponse>(7, ResponseError())
                                              << hex("8a00") + int32(7) + byteArray({})
                                              << "SetAttachmentThumbnailResponse[" + NoErrorText + "]";
    }
    void write() { MessageTableTest::write(); }
    // Both tests run on the same rows, so the null messages and the failed reads go through
    // copyAndCompress() too.
    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    // The chunk error is read only when an argument follows the id; the
    // response's own error is NoError whatever the second argument holds.
    void appendAnswer_data()
    {
        MessageTableTest::addDecodeColumns();
        // The shortest answer that decodes: request id, empty error and attachment id. The rows
        // below add the chunk error, or leave it out, to reach the two ways of reading it.
        const QByteArray head = int32(7) + byteArray({}) + int64(8);
        // Without a fourth argument the outcome is taken to be NoError, and nothing is logged.
        QTest::newRow("[7, empty, 8]: NoError")
            << head << attachmentTransferAppended(8, AppendAttachmentChunkError::NoError) << QStringList();
        // 6 is the number of UnknownError itself, so this is a known value and gives no log line,
        // unlike the 9 below that ends at the same outcome.
        QTest::newRow("6: UnknownError") << head + int8(6)
                                         << attachmentTransferAppended(8, AppendAttachmentChunkError::UnknownError)
                                         << QStringList();
        // Never NoError: a value the server does not send is no written chunk.
        QTest::newRow("9: UnknownError, logged")
            << head + int8(9) << attachmentTransferAppended(8, AppendAttachmentChunkError::UnknownError)
            << QStringList{"critical Unexpected value: 9"};
        // The byte is read as unsigned: int8(-1) is 0xff and is logged as 255. Given straight to
        // the enum as an int, -1 is logged as -1.
        QTest::newRow("0xff: UnknownError, logged as 255")
            << head + int8(-1) << attachmentTransferAppended(8, AppendAttachmentChunkError::UnknownError)
            << QStringList{"critical Unexpected value: 255"};
        // The blob holds code 1 with a text, yet the message equals one without an error. The
        // second argument has to be a ByteArray, but its content changes nothing.
        QTest::newRow("an error blob is not looked at")
            << int32(7) + byteArray(attachmentTransferError(1, "x")) + int64(8) + int8(0)
            << attachmentTransferAppended(8, AppendAttachmentChunkError::NoError) << QStringList();
        // A bad value is replaced by UnknownError, but a bad type is not: an Int32 refuses the
        // whole message, although 3 would be a known value.
        QTest::newRow("Int32 chunk error") << head + int32(3) << makeMessage<AppendAttachmentChunkResponse>()
                                           << QStringList{"critical Wrong args: \"ArgList[Int32:7, ByteArray(0)[], "
                                                          "Int64:8, Int32:3]\""};
        // The second place belongs to the error argument even though its content is ignored.
        // Without it the attachment id moves up one place and the message is refused.
        QTest::newRow("error argument missing") << int32(7) + int64(8) << makeMessage<AppendAttachmentChunkResponse>()
                                                << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:8]\""};
    }
    void appendAnswer() { MessageTableTest::decode<AppendAttachmentChunkResponse>(); }

    // The length is read only from more than three arguments, and kept as
    // sent: bounding it is the reader's job.
    void chunkRequest_data()
    {
        MessageTableTest::addDecodeColumns();
        const QByteArray head = int32(7) + int64(5) + int64(0);
        // The expected message spells its length out, so the row without a length has to equal a
        // request that was sent with 1024000. The lambda holds head by reference, which is fine as
        // long as it is called inside this function.
        const auto request = [&head](qint32 length) { return decoded<AttachmentChunkRequest>(head + int32(length)); };
        QTest::newRow("[7, 5, 0]: 1024000") << head << request(1024000) << QStringList();
        QTest::newRow("[7, 5, 0, 4096]: 4096") << head + int32(4096) << request(4096) << QStringList();
        // More than four arguments are accepted too: the fourth is the length and the fifth is
        // passed over.
        QTest::newRow("[7, 5, 0, 4096, x]: 4096") << head + int32(4096) + int8(1) << request(4096) << QStringList();
        // A reader of the length must expect negative values: -1 arrives as -1, without a log line
        // and without falling back to the default.
        QTest::newRow("-1 kept") << head + int32(-1) << request(-1) << QStringList();
        QTest::newRow("largest kept") << head + int32(std::numeric_limits<qint32>::max())
                                      << request(std::numeric_limits<qint32>::max()) << QStringList();
        // The default stands in for an absent length only. A fourth argument of the wrong type
        // refuses the request, although 4096 would fit in an Int32.
        QTest::newRow("Int64 length") << head + int64(4096) << makeMessage<AttachmentChunkRequest>()
                                      << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:5, Int64:0, "
                                                     "Int64:4096]\""};
        QTest::newRow("offset missing") << int32(7) + int64(5) << makeMessage<AttachmentChunkRequest>()
                                        << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:5]\""};
    }
    void chunkRequest() { MessageTableTest::decode<AttachmentChunkRequest>(); }

    // Error bytes that are no error read as NoError.
    void chunkResponse_data()
    {
        MessageTableTest::addDecodeColumns();
        // The byte ff does not parse as an error, so it is logged and taken as NoError, while the
        // attachment id, offset and data are kept. This is milder than a wrong argument type,
        // which would cost the whole message.
        QTest::newRow("bad error bytes")
            << int32(7) + byteArray(hex("ff")) + int64(5) + int64(0) + byteArray("ab")
            << makeMessage<AttachmentChunkResponse>(7, ResponseError(), qint64(5), qint64(0), QByteArray("ab"))
            << QStringList{"critical Invalid serializedResponseError"};
        // The data argument is required; an answer without data has to send an empty ByteArray.
        QTest::newRow("data missing") << int32(7) + byteArray({}) + int64(5) + int64(0)
                                      << makeMessage<AttachmentChunkResponse>()
                                      << QStringList{"critical Wrong args: \"ArgList[Int32:7, ByteArray(0)[], Int64:5, "
                                                     "Int64:0]\""};
    }
    void chunkResponse() { MessageTableTest::decode<AttachmentChunkResponse>(); }

    void appendChunk_data()
    {
        MessageTableTest::addDecodeColumns();
        // An empty chunk is a valid request and not the null message, so turning it down is not
        // the decoder's task.
        QTest::newRow("empty chunk") << int32(7) + int64(8) + int64(0) + byteArray({})
                                     << decoded<AppendAttachmentChunkRequest>(int32(7) + int64(8) + int64(0) + byteArray({}))
                                     << QStringList();
        QTest::newRow("chunk missing") << int32(7) + int64(8) + int64(0) << makeMessage<AppendAttachmentChunkRequest>()
                                       << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:8, Int64:0]\""};
        // A String is not taken as bytes, even where its text would convert.
        QTest::newRow("String chunk") << int32(7) + int64(8) + int64(0) + string("ab")
                                      << makeMessage<AppendAttachmentChunkRequest>()
                                      << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:8, Int64:0, String[ab]]\""};
    }
    void appendChunk() { MessageTableTest::decode<AppendAttachmentChunkRequest>(); }

    void progress_data()
    {
        MessageTableTest::addDecodeColumns();
        // The first two arguments make the message; the third is dropped without a log line.
        QTest::newRow("extra argument ignored")
            << int64(8) + int64(10) + int64(1)
            << decoded<AttachmentChecksumCalculationProgressBroadcast>(int64(8) + int64(10)) << QStringList();
        QTest::newRow("bytes done missing") << int64(8) << makeMessage<AttachmentChecksumCalculationProgressBroadcast>()
                                            << QStringList{"critical Wrong args: \"ArgList[Int64:8]\""};
    }
    void progress() { MessageTableTest::decode<AttachmentChecksumCalculationProgressBroadcast>(); }

    // The server's progress and the client's differ in their type alone.
    void progressMessagesShareTheirArguments()
    {
        const AttachmentUploadProgressEvent event(8, 4096);
        const MessagePtr broadcast = decoded<AttachmentChecksumCalculationProgressBroadcast>(int64(8) + int64(4096));
        // The type number is not part of toArgs(), so the two sides can be equal although the
        // messages differ in type. Hex with spaces keeps a failed comparison readable.
        QCOMPARE(broadcast->toArgs().bytes().toHex(' '), event.toArgs().bytes().toHex(' '));
    }

    void thumbnailSet_data()
    {
        MessageTableTest::addDecodeColumns();
        QTest::newRow("image missing") << int32(7) + int64(5) << makeMessage<SetAttachmentThumbnailRequest>()
                                       << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:5]\""};
    }
    void thumbnailSet() { MessageTableTest::decode<SetAttachmentThumbnailRequest>(); }

    // A chunk read out of a payload is a copy of its own, which outlives the
    // payload; the messages and their copies share it after that.
    void chunkBytesOutliveThePayload()
    {
        // This is a whole message, not bare arguments: the type number in front is what
        // createFromByteArray() picks the class by.
        QByteArray payload = hex("2700") + int32(7) + int64(8) + int64(0) + byteArray(QByteArray(4096, 'c'));
        std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(payload));
        // A failed QVERIFY returns from the test at once, so the dereference below is never
        // reached with a null pointer.
        QVERIFY(message);
        // The bytes are overwritten before they are released. A chunk that was a mere view into
        // the payload would now read as x, which is easier to notice than freed memory that may
        // still hold c.
        payload.fill('x');
        payload.clear();
        // The cast is unchecked and relies on the type number 2700 in the payload. If that number
        // changes, the class named here has to change with it.
        const auto &request = static_cast<const AppendAttachmentChunkRequest &>(*message);
        QCOMPARE(request.chunkData(), QByteArray(4096, 'c'));

        // clone() returns a raw pointer that the caller owns, so it goes into a unique_ptr
        // straight away.
        const std::unique_ptr<NetworkMessage> copy(message->clone());
        QCOMPARE(static_cast<const AppendAttachmentChunkRequest &>(*copy).chunkData().constData(),
                 request.chunkData().constData());

        // As long as the length a chunk request gets when it names none.
        const QByteArray read(1024000, 'r');
        const AttachmentChunkResponse response(7, ResponseError(), 8, 0, read);
        QCOMPARE(response.data().constData(), read.constData());
    }

    // 137 answers a refusal; 39, 42 and 110 have no error reply.
    void errorReply_data()
    {
        MessageTableTest::addErrorReplyColumns();
        // The reply has type 138 (8a00), the one after the request's 137, and repeats the request
        // id 42 so that the sender can match it. That 42 is a request id and has nothing to do
        // with message type 42 in the comment above.
        QTest::newRow("set thumbnail") << decoded<SetAttachmentThumbnailRequest>(int32(42) + int64(5) + byteArray("a"))
                                       << hex("8a00") + int32(42) + MessageTableTest::refusalItem();
        QTest::newRow("append chunk: none")
            << decoded<AppendAttachmentChunkRequest>(int32(42) + int64(5) + int64(0) + byteArray("a")) << QByteArray();
        QTest::newRow("chunk: none") << decoded<AttachmentChunkRequest>(int32(42) + int64(5) + int64(0)) << QByteArray();
        QTest::newRow("thumbnail: none") << decoded<AttachmentThumbnailRequest>(int32(42) + int64(5)) << QByteArray();
    }
    void errorReply() { MessageTableTest::errorReply(MessageTableTest::refusal()); }

    // Values outside 0 to 6 are UnknownError, never NoError.
    void chunkErrorFromInt_data()
    {
        EnumClassTest::addFromIntColumns();
        const QStringList none;
        // Each known value maps to itself and logs nothing. A new enum value means moving this
        // bound, the rows for unknown values and the table of names together.
        for (int value = 0; value <= 6; ++value)
            QTest::addRow("%d", value) << "AppendAttachmentChunkError" << value << value << none;
        QTest::newRow("7") << "AppendAttachmentChunkError" << 7 << 6 << QStringList{"critical Unexpected value: 7"};
        QTest::newRow("-1") << "AppendAttachmentChunkError" << -1 << 6 << QStringList{"critical Unexpected value: -1"};
        // 256 has a low byte of 0, so a conversion that cut the int to 8 bits first would give
        // NoError. Expecting 6 here shows that the full int is checked.
        QTest::newRow("256") << "AppendAttachmentChunkError" << 256 << 6 << QStringList{"critical Unexpected value: 256"};
    }
    void chunkErrorFromInt() { EnumClassTest::fromInt(appendAttachmentChunkErrorProbes()); }

    void chunkErrorName_data()
    {
        EnumClassTest::addNameColumns();
        const QStringList none;
        // The numbers travel between client and server, so they are written out here: reordering
        // the enum would break these rows and not just change the messages silently.
        const QList<QPair<int, const char *>> names{{0, "NoError"},
                                                    {1, "AttachmentNotFoundByAttachmentIdError"},
                                                    {2, "WrongAttachmentStateError"},
                                                    {3, "WrongChunkOffsetError"},
                                                    {4, "ChunkDataTooLongError"},
                                                    {5, "FileWriteError"},
                                                    {6, "UnknownError"}};
        for (const auto &[value, name] : names)
            QTest::addRow("%s", name) << "AppendAttachmentChunkError" << value << QString::fromLatin1(name) << none;
        // A 7 that is already stored in the enum, which fromInt would have turned into 6. It
        // prints as its number, and the log line speaks of m_value, unlike the one for a failed
        // conversion.
        QTest::newRow("stored 7") << "AppendAttachmentChunkError" << 7 << "7"
                                  << QStringList{"critical Unexpected m_value: 7"};
    }
    void chunkErrorName() { EnumClassTest::name(appendAttachmentChunkErrorProbes()); }
};

// This macro defines a second main(), so the two test files cannot be linked into one program.
QTEST_GUILESS_MAIN(AttachmentTransferMessagesTest)
#include "AttachmentTransferMessagesTest.moc"
