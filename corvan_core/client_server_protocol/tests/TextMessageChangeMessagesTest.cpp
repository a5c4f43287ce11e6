/*
 * Checks the wire form of the messages that create, update or delete a text message. The write
 * rows pair a message with its expected bytes and printed text, and the same rows also drive the
 * copy and compression test. The decode rows go the other way: argument bytes, the message they
 * must give, and the log lines the decoding must leave. The errorReply rows pair a request with
 * the bytes of its refusal. Qt Test runs a slot once per row of the slot with the same name plus
 * _data, and the helpers of MessageTableTest fetch the row and compare.
 */
#include "client_server_protocol/CreateTextMessageRequest.h"
#include "client_server_protocol/CreateTextMessageResponse.h"
#include "client_server_protocol/DeleteTextMessageRequest.h"
#include "client_server_protocol/TextMessageCreatedEvent.h"
#include "client_server_protocol/TextMessageDeletedEvent.h"
#include "client_server_protocol/TextMessageUpdatedEvent.h"
#include "client_server_protocol/UpdateTextMessageRequest.h"
#include "client_server_protocol/UpdateTextMessageResponse.h"

#include "MessageTableTest.h"
#include "TextMessageSerializer.h"

using namespace client_server_protocol;
using namespace item_bytes;

namespace {

// Shared by the write rows and the event decode rows, so both directions are checked against the
// same record. Rows print it through toString(), so changing a value here needs no change in the
// expected texts.
TextMessage textMessageChangeSample()
{
    return TextMessage(31, 4, 12, 0, TextMessageType::Issue, TextMarkupType::TextMarkdown, QStringLiteral("fix *it*"),
                       TextMessageProperties(), 1700000000000, 1700000000500);
}

// A message whose record alone passes the compression threshold.
TextMessage textMessageChangeLongSample()
{
    // The text alone is 300 characters, above the 256 bytes at which compression starts. Keep it
    // above that size, or the long event row no longer differs from the short one in what it
    // exercises.
    return TextMessage(32, 4, 12, 31, TextMessageType::Regular, TextMarkupType::TextPlain,
                       QString(300, QLatin1Char('w')), TextMessageProperties(), 1700000000000, 1700000000000);
}

// Wraps a record as one ByteArray item. The record comes from the same serializer the product
// uses, so the event rows prove how a record is framed in a message, not how the record itself is
// laid out.
QByteArray textMessageChangeRecordItem(const TextMessage &message)
{
    return byteArray(TextMessageSerializer::toByteArray(message));
}

// The printed form of a response error, spliced into the expected texts below. The refused variant
// has to match the code and text of MessageTableTest::refusal(), because rows build the message
// from that and the text from this.
const QString TextMessageChangeNoError = QStringLiteral("ResponseError[m_errorCode.name()=NoError, m_errorText=]");
const QString TextMessageChangeRefused
    = QStringLiteral("ResponseError[m_errorCode.name()=ClientError, m_errorText=refused]");

} // namespace

// Each X_data slot must stay next to a slot named X: Qt Test finds the pair by name and calls
// private slots by itself. A renamed half would leave the test without its rows.
class TextMessageChangeMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        // The columns have to exist before the first newRow. Each row then streams three values in
        // this order: the message, its full bytes, its text. Since + binds tighter than <<, a
        // chain of items joined by + arrives as one value.
        MessageTableTest::addWriteColumns();
        const QByteArray props = hex("0102");
        const TextMessage message = textMessageChangeSample();
        const TextMessage longMessage = textMessageChangeLongSample();

        // Enumerations travel as numbers of different widths: Meeting is the Int16 512 and
        // TextHtml the Int8 2. The properties go out as opaque bytes, and the text shows only
        // their length, here 2.
        QTest::newRow("create request")
            << makeMessage<CreateTextMessageRequest>(
                   7, qint64(12), qint64(0), TextMessageType(TextMessageType::Meeting),
                   TextMarkupType(TextMarkupType::TextHtml), QStringLiteral("hi"), props)
            << hex("c600") + int32(7) + int64(12) + int64(0) + int16(512) + int8(2) + string("hi") + byteArray(props)
            << "CreateTextMessageRequest[requestId()=7, m_roomId=12, m_parentTextMessageId=0, "
               "m_textMessageType.name()=Meeting, m_textMarkupType.name()=TextHtml, m_text=hi, "
               "m_properties.length()=2]";
        // A reply differs from a top-level message only in its parent id, 31 in place of 0. Empty
        // properties still take up an argument, an empty ByteArray, so the argument count does not
        // change.
        QTest::newRow("create request, a reply in a discussion")
            << makeMessage<CreateTextMessageRequest>(
                   8, qint64(12), qint64(31), TextMessageType(TextMessageType::Regular),
                   TextMarkupType(TextMarkupType::TextPlain), QStringLiteral("ok"), QByteArray())
            << hex("c600") + int32(8) + int64(12) + int64(31) + int16(0) + int8(1) + string("ok") + byteArray({})
            << "CreateTextMessageRequest[requestId()=8, m_roomId=12, m_parentTextMessageId=31, "
               "m_textMessageType.name()=Regular, m_textMarkupType.name()=TextPlain, m_text=ok, "
               "m_properties.length()=0]";
        // A null request still writes its full argument list. The markup is 1, TextPlain, and not
        // 0, so a default built message carries a valid markup value on the wire.
        QTest::newRow("null create request")
            << makeMessage<CreateTextMessageRequest>()
            << hex("c600") + int32(0) + int64(0) + int64(0) + int16(0) + int8(1) + string("") + byteArray({})
            << "CreateTextMessageRequest[Null]";
        // Success is written as an empty ByteArray in the error position, between the request id
        // and the created id. The text spells the same state out as NoError.
        QTest::newRow("create response") << makeMessage<CreateTextMessageResponse>(7, qint64(77))
                                         << hex("c700") + int32(7) + byteArray({}) + int64(77)
                                         << "CreateTextMessageResponse[m_requestId=7, m_error="
                + TextMessageChangeNoError + ", m_createdTextMessageId=77]";
        // The constructor that takes an error gets no id, so -1 is sent in its place. The argument
        // is written even on failure, since the reader refuses a list without it.
        QTest::newRow("create response, refused: the id stays -1")
            << makeMessage<CreateTextMessageResponse>(7, MessageTableTest::refusal())
            << hex("c700") + int32(7) + MessageTableTest::refusalItem() + int64(-1)
            << "CreateTextMessageResponse[m_requestId=7, m_error=" + TextMessageChangeRefused
                + ", m_createdTextMessageId=-1]";
        // Unlike a null request, which prints nothing but Null, a null response goes on to print
        // its own field. The missing id is -1 here, not 0.
        QTest::newRow("null create response")
            << makeMessage<CreateTextMessageResponse>() << hex("c700") + int32(0) + byteArray({}) + int64(-1)
            << "CreateTextMessageResponse[Null, m_createdTextMessageId=-1]";

        // A long text passes 256 bytes of arguments: compressed when allowed.
        QTest::newRow("update request, long text")
            << makeMessage<UpdateTextMessageRequest>(9, qint64(31), TextMessageType(TextMessageType::Issue),
                                                     TextMarkupType(TextMarkupType::TextLatex),
                                                     QString(300, QLatin1Char('x')), props)
            << hex("c800") + int32(9) + int64(31) + int16(256) + int8(5) + string(QString(300, QLatin1Char('x')))
                + byteArray(props)
            << "UpdateTextMessageRequest[requestId()=9, m_textMessageId=31, m_textMessageType.name()=Issue, "
               "m_textMarkupType.name()=TextLatex, m_text="
                + QString(300, QLatin1Char('x')) + ", m_properties.size()=2]";
        // An update names the message by its id alone and carries neither room nor parent, so the
        // Int64 items number one where a create request has two.
        QTest::newRow("null update request")
            << makeMessage<UpdateTextMessageRequest>()
            << hex("c800") + int32(0) + int64(0) + int16(0) + int8(1) + string("") + byteArray({})
            << "UpdateTextMessageRequest[Null]";
        // The layout equals that of the create response, with the leading c9 in place of c7. The
        // id is that of the updated message.
        QTest::newRow("update response") << makeMessage<UpdateTextMessageResponse>(7, qint64(31))
                                         << hex("c900") + int32(7) + byteArray({}) + int64(31)
                                         << "UpdateTextMessageResponse[m_requestId=7, m_error="
                + TextMessageChangeNoError + ", m_updatedTextMessageId=31]";
        // As with a null create response, the id falls back to -1 and is printed after Null.
        QTest::newRow("null update response")
            << makeMessage<UpdateTextMessageResponse>() << hex("c900") + int32(0) + byteArray({}) + int64(-1)
            << "UpdateTextMessageResponse[Null, m_updatedTextMessageId=-1]";

        // The delete request prints no request id.
        QTest::newRow("delete request") << makeMessage<DeleteTextMessageRequest>(7, qint64(31))
                                        << hex("ca00") + int32(7) + int64(31)
                                        << "DeleteTextMessageRequest[m_textMessageId=31]";
        // The id of a null delete request is 0, whereas null responses use -1. Both defaults are
        // part of the expected bytes.
        QTest::newRow("null delete request") << makeMessage<DeleteTextMessageRequest>()
                                             << hex("ca00") + int32(0) + int64(0) << "DeleteTextMessageRequest[Null]";
        // This response adds no id to the request id and error, so the error is its last argument.
        // Its constructor takes the error explicitly, and a default ResponseError stands for
        // success.
        QTest::newRow("delete response") << makeMessage<DeleteTextMessageResponse>(7, ResponseError())
                                         << hex("cb00") + int32(7)
                + byteArray({}) << "DeleteTextMessageResponse[m_requestId=7, m_error=" + TextMessageChangeNoError + "]";
        QTest::newRow("delete response, refused")
            << makeMessage<DeleteTextMessageResponse>(7, MessageTableTest::refusal())
            << hex("cb00") + int32(7) + MessageTableTest::refusalItem()
            << "DeleteTextMessageResponse[m_requestId=7, m_error=" + TextMessageChangeRefused + "]";

        // The two message events end in an always empty ByteArray.
        QTest::newRow("created event") << makeMessage<TextMessageCreatedEvent>(message)
                                       << hex("7700") + textMessageChangeRecordItem(message) + byteArray({})
                                       << "TextMessageCreatedEvent[m_textMessage=" + message.toString() + "]";
        // The record is longer than 256 bytes, so this row takes an event through the compression
        // test as well. The bytes given here are the uncompressed form.
        QTest::newRow("created event, long message")
            << makeMessage<TextMessageCreatedEvent>(longMessage)
            << hex("7700") + textMessageChangeRecordItem(longMessage) + byteArray({})
            << "TextMessageCreatedEvent[m_textMessage=" + longMessage.toString() + "]";
        // An event around a null message and a null event write identical bytes, with an empty
        // record in both. Only the text tells them apart, so the receiver cannot see the
        // difference; createdEvent_data shows which of the two it gets.
        QTest::newRow("created event of a null message")
            << makeMessage<TextMessageCreatedEvent>(TextMessage()) << hex("7700") + byteArray({}) + byteArray({})
            << "TextMessageCreatedEvent[m_textMessage=" + TextMessage().toString() + "]";
        QTest::newRow("null created event")
            << makeMessage<TextMessageCreatedEvent>() << hex("7700") + byteArray({}) + byteArray({})
            << "TextMessageCreatedEvent[Null]";
        // The body is built exactly as for the created event. The leading 7a in place of 77 is all
        // that separates the two on the wire.
        QTest::newRow("updated event") << makeMessage<TextMessageUpdatedEvent>(message)
                                       << hex("7a00") + textMessageChangeRecordItem(message) + byteArray({})
                                       << "TextMessageUpdatedEvent[m_textMessage=" + message.toString() + "]";
        QTest::newRow("null updated event")
            << makeMessage<TextMessageUpdatedEvent>() << hex("7a00") + byteArray({}) + byteArray({})
            << "TextMessageUpdatedEvent[Null]";
        // A deletion sends the id instead of a record, and no empty ByteArray follows it as in the
        // other two events.
        QTest::newRow("deleted event") << makeMessage<TextMessageDeletedEvent>(qint64(31)) << hex("1d00") + int64(31)
                                       << "TextMessageDeletedEvent[m_textMessageId=31]";
        QTest::newRow("null deleted event")
            << makeMessage<TextMessageDeletedEvent>() << hex("1d00") + int64(0) << "TextMessageDeletedEvent[Null]";
    }
    // The helper takes no parameters because Qt Test keeps the current row: fetching a column by
    // name works from the helper too, as long as the _data slot added that column.
    void write() { MessageTableTest::write(); }
    // Hands on the same table, so a row added to write_data is also copied and compressed without
    // further work.
    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    void createRequest_data()
    {
        // Decode rows stream the argument bytes, the expected message and the expected log lines.
        // The bytes start at the request id, without the two leading type bytes that the write
        // rows have.
        MessageTableTest::addDecodeColumns();
        const QByteArray head = int32(7) + int64(12) + int64(31);
        // Builds the expected request from raw enumeration values. Rows pass only known values
        // here, such as 0 for an unknown type, so the builder itself adds nothing to the log.
        const auto request = [](qint16 type, qint8 markup) {
            return makeMessage<CreateTextMessageRequest>(7, qint64(12), qint64(31), TextMessageType::fromInt(type),
                                                         TextMarkupType::fromInt(markup), QStringLiteral("t"),
                                                         hex("aa"));
        };
        // An empty list in the last column is a check too: decoding valid arguments must log
        // nothing.
        QTest::newRow("all fields") << head + int16(256) + int8(3) + string("t") + byteArray(hex("aa"))
                                    << request(256, 3) << QStringList();
        // Arguments after the last known one do not refuse the list, so a sender may append fields
        // without breaking this reader.
        QTest::newRow("extra argument ignored")
            << head + int16(256) + int8(3) + string("t") + byteArray(hex("aa")) + boolean(true) << request(256, 3)
            << QStringList();
        // An unknown enumeration value does not refuse the request. Type 7 becomes 0, Regular, the
        // other fields are kept, and one critical line records the value.
        QTest::newRow("unknown type: Regular") << head + int16(7) + int8(3) + string("t") + byteArray(hex("aa"))
                                               << request(0, 3) << QStringList{"critical Unexpected value: 7"};
        // The markup falls back to 1, TextPlain, which is also the markup of a null request. The
        // type 256 beside it stays untouched.
        QTest::newRow("unknown markup: TextPlain") << head + int16(256) + int8(9) + string("t") + byteArray(hex("aa"))
                                                   << request(256, 1) << QStringList{"critical Unexpected value: 9"};
        // Enumerations convert only after every read, so a refused list
        // logs its one line even with an unknown type in it.
        QTest::newRow("properties missing, unknown type")
            << head + int16(7) + int8(3) + string("t") << makeMessage<CreateTextMessageRequest>()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:12, Int64:31, Int16:7, Int8:3, String[t]]\""};
        // Argument types must match exactly. An Int64 holding 7 is not narrowed to the Int32
        // request id; the result is a null request, and the log line prints the whole list with
        // its types.
        QTest::newRow("request id of another type")
            << int64(7) + int64(12) + int64(31) + int16(0) + int8(1) + string("t") + byteArray({})
            << makeMessage<CreateTextMessageRequest>()
            << QStringList{"critical Wrong args: \"ArgList[Int64:7, Int64:12, Int64:31, Int16:0, Int8:1, String[t], "
                           "ByteArray(0)[]]\""};
        // Widening is refused as well: the value 1 would fit an Int16, but the argument is an
        // Int8. No line about an unexpected value appears, because the list is turned down before
        // any conversion.
        QTest::newRow("type as Int8") << head + int8(1) + int8(1) + string("t") + byteArray({})
                                      << makeMessage<CreateTextMessageRequest>()
                                      << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:12, Int64:31, "
                                                     "Int8:1, Int8:1, String[t], ByteArray(0)[]]\""};
    }
    void createRequest() { MessageTableTest::decode<CreateTextMessageRequest>(); }

    void updateRequest_data()
    {
        MessageTableTest::addDecodeColumns();
        // Meeting is 512 and TextCode 4 here, written as the same Int16 and Int8 widths as in a
        // create request.
        QTest::newRow("all fields") << int32(7) + int64(31) + int16(512) + int8(4) + string("c") + byteArray(hex("01"))
                                    << makeMessage<UpdateTextMessageRequest>(
                                           7, qint64(31), TextMessageType(TextMessageType::Meeting),
                                           TextMarkupType(TextMarkupType::TextCode), QStringLiteral("c"), hex("01"))
                                    << QStringList();
        // The list stops after the markup, so both text and properties are absent. There is no
        // partly filled request: the known id 31 is dropped with the rest.
        QTest::newRow("text missing") << int32(7) + int64(31) + int16(512) + int8(4)
                                      << makeMessage<UpdateTextMessageRequest>()
                                      << QStringList{
                                             "critical Wrong args: \"ArgList[Int32:7, Int64:31, Int16:512, Int8:4]\""};
    }
    void updateRequest() { MessageTableTest::decode<UpdateTextMessageRequest>(); }

    void createResponse_data()
    {
        MessageTableTest::addDecodeColumns();
        // Empty error bytes decode to NoError, which makes the result equal to a response built
        // from the request id and the created id alone.
        QTest::newRow("id") << int32(5) + byteArray({}) + int64(77)
                            << makeMessage<CreateTextMessageResponse>(5, qint64(77)) << QStringList();
        // The error does not suppress the id. A sender that gives both, here a refusal and id 3,
        // gets both back, although the write rows pair a refusal with -1.
        QTest::newRow("error and id") << int32(5) + MessageTableTest::refusalItem()
                + int64(3) << makeMessage<CreateTextMessageResponse>(5, MessageTableTest::refusal(), qint64(3))
                                      << QStringList();
        // Unreadable error bytes cost only the error: the response stays valid with id 77 and
        // reports NoError. The log line is the one trace that something was wrong, so a caller
        // cannot tell from the response.
        QTest::newRow("error bytes that are no error: NoError")
            << int32(5) + byteArray(hex("ff")) + int64(77) << makeMessage<CreateTextMessageResponse>(5, qint64(77))
            << QStringList{"critical Invalid serializedResponseError"};
        // A missing argument is treated more harshly than a bad error. The request id 5 is lost
        // too, and the result equals a default built response.
        QTest::newRow("id missing: null, id -1")
            << int32(5) + byteArray({}) << makeMessage<CreateTextMessageResponse>()
            << QStringList{"critical Wrong args: \"ArgList[Int32:5, ByteArray(0)[]]\""};
    }
    void createResponse() { MessageTableTest::decode<CreateTextMessageResponse>(); }

    void updateResponse_data()
    {
        MessageTableTest::addDecodeColumns();
        QTest::newRow("id") << int32(5) + byteArray({}) + int64(31)
                            << makeMessage<UpdateTextMessageResponse>(5, qint64(31)) << QStringList();
        // The same number in the narrower type is refused, so sender and reader have to agree on
        // Int64 for ids.
        QTest::newRow("id as Int32") << int32(5) + byteArray({}) + int32(31) << makeMessage<UpdateTextMessageResponse>()
                                     << QStringList{
                                            "critical Wrong args: \"ArgList[Int32:5, ByteArray(0)[], Int32:31]\""};
    }
    void updateResponse() { MessageTableTest::decode<UpdateTextMessageResponse>(); }

    void deleteRequest_data()
    {
        MessageTableTest::addDecodeColumns();
        QTest::newRow("id") << int32(5) + int64(31) << makeMessage<DeleteTextMessageRequest>(5, qint64(31))
                            << QStringList();
        // With the message id absent the result is a null request, not one that would delete
        // message 0 under request id 5.
        QTest::newRow("id missing") << int32(5) << makeMessage<DeleteTextMessageRequest>()
                                    << QStringList{"critical Wrong args: \"ArgList[Int32:5]\""};
    }
    void deleteRequest() { MessageTableTest::decode<DeleteTextMessageRequest>(); }

    void deleteResponse_data()
    {
        MessageTableTest::addDecodeColumns();
        // The refusal has to survive decoding unchanged, since the error is this response's only
        // content besides the request id.
        QTest::newRow("error") << int32(5) + MessageTableTest::refusalItem()
                               << makeMessage<DeleteTextMessageResponse>(5, MessageTableTest::refusal())
                               << QStringList();
        // An absent error is not read as success. Only an empty ByteArray means NoError; a list
        // that ends after the request id gives a null response.
        QTest::newRow("error missing") << int32(5) << makeMessage<DeleteTextMessageResponse>()
                                       << QStringList{"critical Wrong args: \"ArgList[Int32:5]\""};
    }
    void deleteResponse() { MessageTableTest::decode<DeleteTextMessageResponse>(); }

    void createdEvent_data()
    {
        MessageTableTest::addDecodeColumns();
        const TextMessage message = textMessageChangeSample();
        // Kept without its item header, so that the rows can wrap it themselves and vary what
        // follows it.
        const QByteArray record = TextMessageSerializer::toByteArray(message);
        QTest::newRow("record and empty ByteArray")
            << byteArray(record) + byteArray({}) << makeMessage<TextMessageCreatedEvent>(message) << QStringList();
        // The trailing empty ByteArray is written but not required on reading, so a sender that
        // leaves it out is still understood.
        QTest::newRow("record alone") << byteArray(record) << makeMessage<TextMessageCreatedEvent>(message)
                                      << QStringList();
        // What stands after the record is not checked for its type either; an Int8 passes as well
        // as a ByteArray.
        QTest::newRow("second argument of any type")
            << byteArray(record) + int8(1) << makeMessage<TextMessageCreatedEvent>(message) << QStringList();
        // Of the two messages that write these bytes, decoding picks the non-null event with a
        // null message inside. Code that handles the event therefore has to test the message and
        // not only the event.
        QTest::newRow("empty record: a null message in a non-null event")
            << byteArray({}) + byteArray({}) << makeMessage<TextMessageCreatedEvent>(TextMessage()) << QStringList();
        // The failure is logged twice, from the inside out: first the record that cannot be
        // parsed, then the argument list that held it. The dump prints bytes as signed numbers, so
        // ff appears as -1.
        QTest::newRow("bytes that are no record")
            << byteArray(hex("ff")) + byteArray({}) << makeMessage<TextMessageCreatedEvent>()
            << QStringList{"critical \"Cannot create ArgList from QByteArray\"",
                           "critical Wrong args: \"ArgList[ByteArray(1)[-1], ByteArray(0)[]]\""};
        QTest::newRow("no arguments") << QByteArray() << makeMessage<TextMessageCreatedEvent>()
                                      << QStringList{"critical Wrong args: \"ArgList[]\""};
    }
    void createdEvent() { MessageTableTest::decode<TextMessageCreatedEvent>(); }

    void updatedEvent_data()
    {
        MessageTableTest::addDecodeColumns();
        const TextMessage message = textMessageChangeSample();
        QTest::newRow("record") << byteArray(TextMessageSerializer::toByteArray(message)) + byteArray({})
                                << makeMessage<TextMessageUpdatedEvent>(message) << QStringList();
        // An updated event treats an empty record as a created event does, and accepts it without
        // the second argument.
        QTest::newRow("empty record") << byteArray({}) << makeMessage<TextMessageUpdatedEvent>(TextMessage())
                                      << QStringList();
        // The record has to be a ByteArray item. A String is refused by its type before its
        // content is parsed, hence a single log line.
        QTest::newRow("record as String") << string("x") << makeMessage<TextMessageUpdatedEvent>()
                                          << QStringList{"critical Wrong args: \"ArgList[String[x]]\""};
    }
    void updatedEvent() { MessageTableTest::decode<TextMessageUpdatedEvent>(); }

    void deletedEvent_data()
    {
        MessageTableTest::addDecodeColumns();
        QTest::newRow("id") << int64(31) << makeMessage<TextMessageDeletedEvent>(qint64(31)) << QStringList();
        QTest::newRow("id as Int32") << int32(31) << makeMessage<TextMessageDeletedEvent>()
                                     << QStringList{"critical Wrong args: \"ArgList[Int32:31]\""};
    }
    void deletedEvent() { MessageTableTest::decode<TextMessageDeletedEvent>(); }

    void errorReply_data()
    {
        MessageTableTest::addErrorReplyColumns();
        // Expected replies are the complete bytes, type included. The request id 42 must come back
        // in them so that the sender can match the refusal to its request.
        const QByteArray refusal = MessageTableTest::refusalItem();
        // The reply to a create request is a create response, c7, with the error in place and -1
        // as the id, because no message was created.
        QTest::newRow("create") << makeMessage<CreateTextMessageRequest>(
            42, qint64(1), qint64(0), TextMessageType(TextMessageType::Regular),
            TextMarkupType(TextMarkupType::TextPlain), QString(), QByteArray())
                                << hex("c700") + int32(42) + refusal + int64(-1);
        // The reply does not repeat the id 31 of the request. It carries -1, as other failed
        // responses with an id do.
        QTest::newRow("update") << makeMessage<UpdateTextMessageRequest>(
            42, qint64(31), TextMessageType(TextMessageType::Regular), TextMarkupType(TextMarkupType::TextPlain),
            QString(), QByteArray())
                                << hex("c900") + int32(42) + refusal + int64(-1);
        // A delete response has no id argument, so the reply ends with the error.
        QTest::newRow("delete") << makeMessage<DeleteTextMessageRequest>(42, qint64(31))
                                << hex("cb00") + int32(42) + refusal;
    }
    void errorReply() { MessageTableTest::errorReply(MessageTableTest::refusal()); }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TextMessageChangeMessagesTest)
#include "TextMessageChangeMessagesTest.moc"
