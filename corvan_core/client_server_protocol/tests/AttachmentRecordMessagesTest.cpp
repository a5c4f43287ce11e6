/*
 * Checks the byte form, debug text, decoding and error replies of the messages that create,
 * change, move and delete attachment records. Data functions fill tables, and one-line test bodies
 * hand the rows to MessageTableTest, where the checks are made. Write rows hold a message, its
 * full bytes and its text; decode rows hold argument bytes without the message type, the expected
 * message and the expected log lines. Expected bytes are joined from helpers such as int32 and
 * string, so a row shows the wire order item by item.
 */
#include "client_server_protocol/AttachmentCreatedEvent.h"
#include "client_server_protocol/AttachmentDeletedEvent.h"
#include "client_server_protocol/AttachmentUpdatedEvent.h"
#include "client_server_protocol/CreateAttachmentRequest.h"
#include "client_server_protocol/CreateAttachmentResponse.h"
#include "client_server_protocol/DeleteAttachmentRequest.h"
#include "client_server_protocol/MoveAttachmentToAnotherTextMessageRequest.h"
#include "client_server_protocol/RenameAttachmentRequest.h"
#include "client_server_protocol/SetAttachmentFileChecksumRequest.h"
#include "client_server_protocol/UpdateAttachmentStateRequest.h"

#include "AttachmentSerializer.h"
#include "MessageTableTest.h"

using namespace client_server_protocol;
using namespace item_bytes;
using MessageTableTest::decoded;

namespace {

Attachment attachmentRecordSample()
{
    return Attachment(42, 9, 3, AttachmentState::ReadyForDownloadFromServerToClient, QStringLiteral("plan.pdf"), 1024,
                      QByteArray(20, '\x11'), AttachmentProperties(true), 1700000000000, 1700000000900);
}

// Wraps the record's blob as the ByteArray item a message carries. It uses the real serializer, so
// the rows test how messages carry a record and not the record's own layout.
QByteArray attachmentRecordItem(const Attachment &attachment)
{
    return byteArray(AttachmentSerializer::toByteArray(attachment));
}

// The error part of a response's text when its error item is empty.
const QString AttachmentRecordNoError
    = QStringLiteral("m_error=ResponseError[m_errorCode.name()=NoError, m_errorText=]");
const QString AttachmentRecordRefused
    = QStringLiteral("m_error=ResponseError[m_errorCode.name()=ClientError, m_errorText=refused]");
// The text form of a checksum, 40 lower-case hex digits; write_data turns it into the 20 raw bytes
// that travel.
const QString AttachmentRecordChecksum = QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709");

} // namespace

// Qt Test runs the private slots as tests and first calls the slot of the same name plus _data for
// the rows. Row values are streamed in column order, so their types must match the columns added
// at the top of the data function.
class AttachmentRecordMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    // One table for all messages tested here, in filled, null and refused forms. The first two hex
    // bytes are the message type, low byte first: 7000 is 0x0070 = 112 and 7601 is 0x0176 = 374.
    // The request id follows in requests and responses, while events go straight to their own
    // arguments.
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        const Attachment attachment = attachmentRecordSample();
        const QByteArray checksum = QByteArray::fromHex(AttachmentRecordChecksum.toLatin1());

        // The two ids print in the reverse of their wire order.
        QTest::newRow("create request") << makeMessage<CreateAttachmentRequest>(7, qint64(3), qint64(9),
                                                                                QStringLiteral("a.txt"), qint64(5000))
                                        << hex("7000") + int32(7) + int64(3) + int64(9) + string("a.txt") + int64(5000)
                                        << "CreateAttachmentRequest[requestId()=7, m_textMessageId=9, m_roomId=3, "
                                           "m_fileName=a.txt, m_fileSize=5000]";
        QTest::newRow("create request, the newest message")
            << makeMessage<CreateAttachmentRequest>(7, qint64(3), qint64(-1), QStringLiteral("a.txt"), qint64(0))
            << hex("7000") + int32(7) + int64(3) + int64(-1) + string("a.txt") + int64(0)
            << "CreateAttachmentRequest[requestId()=7, m_textMessageId=-1, m_roomId=3, m_fileName=a.txt, m_fileSize=0]";
        // A null message still writes all its items with default values, so its bytes have the
        // usual shape; the text just says Null.
        QTest::newRow("null create request")
            << makeMessage<CreateAttachmentRequest>()
            << hex("7000") + int32(0) + int64(0) + int64(0) + string("") + int64(0) << "CreateAttachmentRequest[Null]";
        // The empty ByteArray after the request id is the error item: no error is written as no
        // bytes.
        QTest::newRow("create response") << makeMessage<CreateAttachmentResponse>(7, attachment)
                                         << hex("7100") + int32(7) + byteArray({}) + attachmentRecordItem(attachment)
                                         << "CreateAttachmentResponse[m_requestId=7, " + AttachmentRecordNoError
                + ", m_attachment=" + attachment.toString() + "]";
        // A null record without an error still makes a non-null response: the text shows the
        // request id and error, unlike the null response below.
        QTest::newRow("create response, failed: a null record")
            << makeMessage<CreateAttachmentResponse>(7, Attachment())
            << hex("7100") + int32(7) + byteArray({}) + byteArray({})
            << "CreateAttachmentResponse[m_requestId=7, " + AttachmentRecordNoError
                + ", m_attachment=" + Attachment().toString() + "]";
        QTest::newRow("create response with an error")
            << makeMessage<CreateAttachmentResponse>(7, MessageTableTest::refusal(), Attachment())
            << hex("7100") + int32(7) + MessageTableTest::refusalItem() + byteArray({})
            << "CreateAttachmentResponse[m_requestId=7, " + AttachmentRecordRefused
                + ", m_attachment=" + Attachment().toString() + "]";
        QTest::newRow("null create response")
            << makeMessage<CreateAttachmentResponse>() << hex("7100") + int32(0) + byteArray({}) + byteArray({})
            << "CreateAttachmentResponse[Null, m_attachment=" + Attachment().toString() + "]";

        // The text leaves out the request id, though the bytes carry 7; the create request's text
        // shows it.
        QTest::newRow("delete request") << makeMessage<DeleteAttachmentRequest>(7, qint64(42))
                                        << hex("c000") + int32(7) + int64(42)
                                        << "DeleteAttachmentRequest[m_attachmentId=42]";
        QTest::newRow("null delete request") << makeMessage<DeleteAttachmentRequest>()
                                             << hex("c000") + int32(0) + int64(0) << "DeleteAttachmentRequest[Null]";
        QTest::newRow("delete response") << makeMessage<DeleteAttachmentResponse>(7, ResponseError())
                                         << hex("c100") + int32(7) + byteArray({})
                                         << "DeleteAttachmentResponse[m_requestId=7, " + AttachmentRecordNoError + "]";

        // The request is made by decoding its argument bytes, so the row also checks that reading
        // and writing agree. The type bytes are absent from the input and appear in the output.
        QTest::newRow("rename request") << decoded<RenameAttachmentRequest>(int32(7) + int64(42) + string("b.txt"))
                                        << hex("be00") + int32(7) + int64(42) + string("b.txt")
                                        << "RenameAttachmentRequest[m_attachmentId=42, m_attachmentFileName=b.txt]";
        QTest::newRow("null rename request")
            << makeMessage<RenameAttachmentRequest>() << hex("be00") + int32(0) + int64(0) + string("")
            << "RenameAttachmentRequest[Null]";
        QTest::newRow("rename response, refused")
            << makeMessage<RenameAttachmentResponse>(7, MessageTableTest::refusal())
            << hex("bf00") + int32(7) + MessageTableTest::refusalItem()
            << "RenameAttachmentResponse[m_requestId=7, " + AttachmentRecordRefused + "]";

        QTest::newRow("move request")
            << decoded<MoveAttachmentToAnotherTextMessageRequest>(int32(7) + int64(42) + int64(10))
            << hex("7601") + int32(7) + int64(42) + int64(10)
            << "MoveAttachmentToAnotherTextMessageRequest[m_attachmentIdToBeMoved=42, m_textMessageIdToMoveInto=10]";
        QTest::newRow("null move request")
            << makeMessage<MoveAttachmentToAnotherTextMessageRequest>() << hex("7601") + int32(0) + int64(0) + int64(0)
            << "MoveAttachmentToAnotherTextMessageRequest[Null]";
        QTest::newRow("move response") << makeMessage<MoveAttachmentToAnotherTextMessageResponse>(7, ResponseError())
                                       << hex("7701") + int32(7) + byteArray({})
                                       << "MoveAttachmentToAnotherTextMessageResponse[m_requestId=7, "
                + AttachmentRecordNoError + "]";

        QTest::newRow("state request") << decoded<UpdateAttachmentStateRequest>(int32(7) + int64(42) + int8(8))
                                       << hex("4a00") + int32(7) + int64(42) + int8(8)
                                       << "UpdateAttachmentStateRequest[requestId()=7, m_attachmentId=42, "
                                          "m_attachmentState.name()=UploadFromClientToServerInProgress]";
        // The null request's state is written as 1, not 0: that is the value of Initial, as the
        // rows of stateRequest_data show.
        QTest::newRow("null state request")
            << makeMessage<UpdateAttachmentStateRequest>() << hex("4a00") + int32(0) + int64(0) + int8(1)
            << "UpdateAttachmentStateRequest[Null]";
        QTest::newRow("state response") << makeMessage<UpdateAttachmentStateResponse>(7, ResponseError())
                                        << hex("4b00") + int32(7)
                + byteArray({}) << "UpdateAttachmentStateResponse[m_requestId=7, " + AttachmentRecordNoError + "]";

        // Labelled "isNull()", the flag is printed always, also for null.
        QTest::newRow("checksum request")
            << decoded<SetAttachmentFileChecksumRequest>(int32(5) + int64(17) + byteArray(checksum))
            << hex("0a01") + int32(5) + int64(17) + byteArray(checksum)
            << "SetAttachmentFileChecksumRequest[isNull()=false, requestId()=5, m_attachmentId=17, "
               "m_attachmentFileChecksum="
                + AttachmentRecordChecksum + "]";
        QTest::newRow("null checksum request")
            << makeMessage<SetAttachmentFileChecksumRequest>() << hex("0a01") + int32(0) + int64(0) + byteArray({})
            << "SetAttachmentFileChecksumRequest[isNull()=true, requestId()=0, m_attachmentId=0, "
               "m_attachmentFileChecksum=]";
        QTest::newRow("checksum response")
            << makeMessage<SetAttachmentFileChecksumResponse>(7, ResponseError())
            << hex("0b01") + int32(7) + byteArray({})
            << "SetAttachmentFileChecksumResponse[m_requestId=7, " + AttachmentRecordNoError + "]";

        // Events have no request id or error item: the record follows the type bytes directly.
        QTest::newRow("created event") << makeMessage<AttachmentCreatedEvent>(attachment)
                                       << hex("7400") + attachmentRecordItem(attachment)
                                       << "AttachmentCreatedEvent[m_attachment=" + attachment.toString() + "]";
        // This row and the null event below have the same bytes, 7400 and an empty item, yet
        // differ in text. The difference between a null event and an event with a null record is
        // therefore lost on the wire; createdEvent_data expects such bytes to read as an event
        // with a null record.
        QTest::newRow("created event of a null record")
            << makeMessage<AttachmentCreatedEvent>(Attachment()) << hex("7400") + byteArray({})
            << "AttachmentCreatedEvent[m_attachment=" + Attachment().toString() + "]";
        QTest::newRow("null created event")
            << makeMessage<AttachmentCreatedEvent>() << hex("7400") + byteArray({}) << "AttachmentCreatedEvent[Null]";
        QTest::newRow("updated event") << makeMessage<AttachmentUpdatedEvent>(attachment)
                                       << hex("7500") + attachmentRecordItem(attachment)
                                       << "AttachmentUpdatedEvent[m_attachment=" + attachment.toString() + "]";
        QTest::newRow("deleted event") << makeMessage<AttachmentDeletedEvent>(qint64(42)) << hex("2400") + int64(42)
                                       << "AttachmentDeletedEvent[m_attachmentId=42]";
        QTest::newRow("null deleted event")
            << makeMessage<AttachmentDeletedEvent>() << hex("2400") + int64(0) << "AttachmentDeletedEvent[Null]";
    }
    void write() { MessageTableTest::write(); }
    // Reuses the write rows, so a message added there is also covered by the copy and compress
    // checks.
    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    // The rows pair argument bytes with the message they should give. Room 3 comes before message
    // 9, so a reader that swaps them fails the first row.
    void createRequest_data()
    {
        MessageTableTest::addDecodeColumns();
        QTest::newRow("fields in wire order")
            << int32(7) + int64(3) + int64(9) + string("a.txt") + int64(5000)
            << makeMessage<CreateAttachmentRequest>(7, qint64(3), qint64(9), QStringLiteral("a.txt"), qint64(5000))
            << QStringList();
        // A missing last item makes the whole request null, not partly filled, and the log lists
        // the items that did arrive.
        QTest::newRow("file size missing")
            << int32(7) + int64(3) + int64(9) + string("a.txt") << makeMessage<CreateAttachmentRequest>()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:3, Int64:9, String[a.txt]]\""};
    }
    void createRequest() { MessageTableTest::decode<CreateAttachmentRequest>(); }

    void createResponse_data()
    {
        MessageTableTest::addDecodeColumns();
        const Attachment attachment = attachmentRecordSample();
        QTest::newRow("record") << int32(7) + byteArray({}) + attachmentRecordItem(attachment)
                                << makeMessage<CreateAttachmentResponse>(7, attachment) << QStringList();
        // An empty record item is valid and reads as a null record, so a refusal keeps its request
        // id and error.
        QTest::newRow("empty record: non-null, the error kept")
            << int32(7) + MessageTableTest::refusalItem() + byteArray({})
            << makeMessage<CreateAttachmentResponse>(7, MessageTableTest::refusal(), Attachment()) << QStringList();
        // Leaving the item out is different from sending it empty: with two items instead of three
        // the response is refused and reads as null.
        QTest::newRow("record missing") << int32(7) + byteArray({}) << makeMessage<CreateAttachmentResponse>()
                                        << QStringList{"critical Wrong args: \"ArgList[Int32:7, ByteArray(0)[]]\""};
        // The record's first two Int64 items are present and the third is not, hence index 2. An
        // Int64 item takes 9 bytes, one tag byte of 8 and eight of value, so the blob is 18 bytes
        // long. Two lines are logged, first for the record and then for the message around it.
        QTest::newRow("record cut short")
            << int32(7) + byteArray({}) + byteArray(int64(42) + int64(9)) << makeMessage<CreateAttachmentResponse>()
            << QStringList{
                   "critical \"Cannot read qint64 by index 2\"",
                   "critical Wrong args: \"ArgList[Int32:7, ByteArray(0)[], ByteArray(18)[8, 42, 0 .. 0, 0, 0]]\""};
    }
    void createResponse() { MessageTableTest::decode<CreateAttachmentResponse>(); }

    void deleteRequest_data()
    {
        MessageTableTest::addDecodeColumns();
        QTest::newRow("id") << int32(7) + int64(42) << makeMessage<DeleteAttachmentRequest>(7, qint64(42))
                            << QStringList();
        // An id must come with the right item type; the text 42 is not converted to a number.
        QTest::newRow("id as String") << int32(7) + string("42") << makeMessage<DeleteAttachmentRequest>()
                                      << QStringList{"critical Wrong args: \"ArgList[Int32:7, String[42]]\""};
    }
    void deleteRequest() { MessageTableTest::decode<DeleteAttachmentRequest>(); }

    void renameRequest_data()
    {
        MessageTableTest::addDecodeColumns();
        QTest::newRow("name missing") << int32(7) + int64(42) << makeMessage<RenameAttachmentRequest>()
                                      << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:42]\""};
        // An empty name is valid at this level: the request decodes without a log line and keeps
        // its ids.
        QTest::newRow("empty name: the handler refuses it")
            << int32(7) + int64(42) + string("") << decoded<RenameAttachmentRequest>(int32(7) + int64(42) + string(""))
            << QStringList();
    }
    void renameRequest() { MessageTableTest::decode<RenameAttachmentRequest>(); }

    void moveRequest_data()
    {
        MessageTableTest::addDecodeColumns();
        QTest::newRow("one id only: both ids 0")
            << int32(7) + int64(42) << makeMessage<MoveAttachmentToAnotherTextMessageRequest>()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:42]\""};
    }
    void moveRequest() { MessageTableTest::decode<MoveAttachmentToAnotherTextMessageRequest>(); }

    void stateRequest_data()
    {
        MessageTableTest::addDecodeColumns();
        QTest::newRow("state 15") << int32(7) + int64(42) + int8(15)
                                  << decoded<UpdateAttachmentStateRequest>(int32(7) + int64(42) + int8(15))
                                  << QStringList();
        // An unknown state does not refuse the message. It is replaced by Initial, value 1, which
        // is why the expected request is decoded from int8(1), and the only log line names the bad
        // value 3.
        QTest::newRow("state 3: Initial")
            << int32(7) + int64(42) + int8(3) << decoded<UpdateAttachmentStateRequest>(int32(7) + int64(42) + int8(1))
            << QStringList{"critical Unexpected intValue: 3"};
        // A missing state, unlike an unknown one, makes the whole request null. Initial is then
        // just the default, so no second line about an unexpected value may appear.
        QTest::newRow("state missing: Initial, logged once")
            << int32(7) + int64(42) << makeMessage<UpdateAttachmentStateRequest>()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:42]\""};
    }
    void stateRequest() { MessageTableTest::decode<UpdateAttachmentStateRequest>(); }

    void checksumRequest_data()
    {
        MessageTableTest::addDecodeColumns();
        QTest::newRow("checksum as Int64List")
            << int32(7) + int64(42) + int64List({1}) << makeMessage<SetAttachmentFileChecksumRequest>()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:42, Int64List(1)[1]]\""};
    }
    void checksumRequest() { MessageTableTest::decode<SetAttachmentFileChecksumRequest>(); }

    void createdEvent_data()
    {
        MessageTableTest::addDecodeColumns();
        const Attachment attachment = attachmentRecordSample();
        QTest::newRow("record") << attachmentRecordItem(attachment) << makeMessage<AttachmentCreatedEvent>(attachment)
                                << QStringList();
        QTest::newRow("empty record") << byteArray({}) << makeMessage<AttachmentCreatedEvent>(Attachment())
                                      << QStringList();
        // An item that is present but holds no readable record fails at index 0. The record's
        // failure is logged first, then the event's, and the event ends up null.
        QTest::newRow("bytes that are no record")
            << byteArray(hex("0102")) << makeMessage<AttachmentCreatedEvent>()
            << QStringList{"critical \"Cannot read qint64 by index 0\"",
                           "critical Wrong args: \"ArgList[ByteArray(2)[1, 2]]\""};
    }
    void createdEvent() { MessageTableTest::decode<AttachmentCreatedEvent>(); }

    void updatedEvent_data()
    {
        MessageTableTest::addDecodeColumns();
        // No items at all gives a null event and a single line, with an empty item list.
        QTest::newRow("no arguments") << QByteArray() << makeMessage<AttachmentUpdatedEvent>()
                                      << QStringList{"critical Wrong args: \"ArgList[]\""};
    }
    void updatedEvent() { MessageTableTest::decode<AttachmentUpdatedEvent>(); }

    void deletedEvent_data()
    {
        MessageTableTest::addDecodeColumns();
        // Items after the expected ones are ignored, so a longer argument list still decodes
        // without a log line.
        QTest::newRow("id and more") << int64(42) + int64(1) << makeMessage<AttachmentDeletedEvent>(qint64(42))
                                     << QStringList();
    }
    void deletedEvent() { MessageTableTest::decode<AttachmentDeletedEvent>(); }

    // 74, 190, 192 and 266 are answered by their error replies; 112 and 374
    // are not.
    void errorReply_data()
    {
        // The rows give a request and the full bytes of its reply. The request id 42 must come
        // back in the reply, and the reply's type is the request's plus one: 4a00 is answered by
        // 4b00, 0a01 by 0b01.
        MessageTableTest::addErrorReplyColumns();
        const QByteArray refusal = MessageTableTest::refusalItem();
        QTest::newRow("state") << decoded<UpdateAttachmentStateRequest>(int32(42) + int64(1) + int8(1))
                               << hex("4b00") + int32(42) + refusal;
        QTest::newRow("rename") << decoded<RenameAttachmentRequest>(int32(42) + int64(1) + string("x"))
                                << hex("bf00") + int32(42) + refusal;
        QTest::newRow("delete") << makeMessage<DeleteAttachmentRequest>(42, qint64(1))
                                << hex("c100") + int32(42) + refusal;
        QTest::newRow("checksum") << decoded<SetAttachmentFileChecksumRequest>(int32(42) + int64(1) + byteArray({}))
                                  << hex("0b01") + int32(42) + refusal;
        // Empty bytes mean that no reply is made, although a create response can carry an error,
        // as the write rows show.
        QTest::newRow("create: none") << makeMessage<CreateAttachmentRequest>(42, qint64(3), qint64(9),
                                                                              QStringLiteral("a"), qint64(1))
                                      << QByteArray();
        QTest::newRow("move: none") << decoded<MoveAttachmentToAnotherTextMessageRequest>(int32(42) + int64(1)
                                                                                          + int64(2))
                                    << QByteArray();
    }
    void errorReply() { MessageTableTest::errorReply(MessageTableTest::refusal()); }
};

// Runs the tests without a GUI application. The moc include below is needed because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(AttachmentRecordMessagesTest)
#include "AttachmentRecordMessagesTest.moc"
