/*
 * Checks the messages that carry camera frames, screen frames, key frame requests and the end of
 * screen sharing. The write rows pin the bytes and debug text of filled and null messages, and the
 * copy and compress test reuses them. The decode tests give the items without the message's two
 * leading bytes and compare the result with an expected message and the expected log lines;
 * refused input yields the null message. The last tests cover how a relayed screen frame takes
 * over the request's data and which requests have an error reply. The comparisons themselves are
 * done by the shared MessageTableTest functions.
 */
#include "client_server_protocol/KeyFrameForScreenSharingRequiredEvent.h"
#include "client_server_protocol/KeyFrameForScreenSharingRequiredRequest.h"
#include "client_server_protocol/NotifyScreenSharingFinishedCommand.h"
#include "client_server_protocol/ScreenSharingFinishedEvent.h"
#include "client_server_protocol/ScreenVideoFrameEvent.h"
#include "client_server_protocol/SendScreenVideoFrameRequest.h"
#include "client_server_protocol/TransmitVideoFrameRequest.h"
#include "client_server_protocol/TransmitVideoFrameResponse.h"
#include "client_server_protocol/VideoFrameEvent.h"

#include "MessageTableTest.h"
#include "VideoFrameSerializer.h"

using namespace client_server_protocol;
using namespace item_bytes;
using client_server_protocol_impl::VideoFrameSerializer;
using MessageTableTest::decoded;

namespace {

// The values are chosen to show up width and sign errors: 90000 does not fit into 16 bits, and -3
// and -5 have to survive as signed 64-bit numbers. The last argument, the auxiliary data, is
// empty.
const CorvanVideoFrame VideoAndScreenFrame(VideoCodingFormat::H265, hex("abcd"), 1, true, 40, -3, -5, QSize(1, 90000),
                                           QByteArray());

// The items of a camera frame's record with the coding format given.
QByteArray videoAndScreenFrameRecord(qint8 codingFormat)
{
    // The format is a parameter so that a test can pass a number with no matching enum value, such
    // as 9. The other items repeat VideoAndScreenFrame and must follow it if it changes.
    return int8(codingFormat) + byteArray(hex("abcd")) + int32(1) + boolean(true) + int64(40) + int64(-3) + int64(-5)
           + size(1, 90000) + byteArray({});
}

// The failure line of an argument list as ArgList prints it.
QString videoAndScreenWrongArgs(const QByteArray &items)
{
    // Parses the outer items and lets ArgList print them, so a test need not spell out by hand how
    // a long nested frame is abbreviated.
    ArgList list;
    ArgList::fromByteArray(items, &list);
    return QStringLiteral("critical Wrong args: \"%1\"").arg(list.toString());
}

} // namespace

class VideoAndScreenMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        // The frame's own bytes come from its serializer, so these rows pin how a message wraps a
        // frame, not the layout of the frame.
        const QByteArray frame = VideoFrameSerializer::toByteArray(VideoAndScreenFrame);
        const QString frameText = VideoAndScreenFrame.toString();
        const QString nullFrameText = CorvanVideoFrame().toString();

        // decoded() takes the items alone, while the expected bytes put the two type bytes in
        // front of the same items.
        QTest::newRow("camera frame") << decoded<TransmitVideoFrameRequest>(int32(7) + byteArray(frame))
                                      << hex("7a01") + int32(7) + byteArray(frame)
                                      << "TransmitVideoFrameRequest[requestId()=7, m_videoFrame=" + frameText + "]";
        // An empty frame is the null frame and is written empty again.
        QTest::newRow("camera frame, empty") << decoded<TransmitVideoFrameRequest>(int32(7) + byteArray({}))
                                             << hex("7a01") + int32(7) + byteArray({})
                                             << "TransmitVideoFrameRequest[requestId()=7, m_videoFrame=" + nullFrameText
                                                    + "]";
        // A null message is still written in full, with request id 0 and an empty blob, although
        // its text shrinks to "[Null]". The row above differs: there the message is filled and
        // just its frame is null.
        QTest::newRow("null camera frame") << makeMessage<TransmitVideoFrameRequest>()
                                           << hex("7a01") + int32(0) + byteArray({}) << "TransmitVideoFrameRequest[Null]";
        // The error is not on the wire.
        QTest::newRow("camera frame answer") << makeMessage<TransmitVideoFrameResponse>(7) << hex("7b01") + int32(7)
                                             << "TransmitVideoFrameResponse[" + NoErrorText + "]";
        // The relayed message has no request id; the sender's user id takes the first place, as an
        // Int64.
        QTest::newRow("camera frame relayed") << makeMessage<VideoFrameEvent>(qint64(3), VideoAndScreenFrame)
                                              << hex("7c01") + int64(3) + byteArray(frame)
                                              << "VideoFrameEvent[m_senderUserId=3, m_videoFrame=" + frameText + "]";
        // The sender of a null event is written as 0, not as the -1 that null screen frame
        // messages use for their ids.
        QTest::newRow("null camera frame relayed") << makeMessage<VideoFrameEvent>() << hex("7c01") + int64(0) + byteArray({})
                                                   << "VideoFrameEvent[Null]";

        // A thousand equal bytes would shrink well if compressed, so the full length in the
        // expected bytes means something. The debug text gives the length in place of the data.
        const QByteArray screen(1000, 's');
        QTest::newRow("screen frame") << decoded<SendScreenVideoFrameRequest>(int32(3) + int64(8) + byteArray(screen))
                                      << hex("f500") + int32(3) + int64(8) + byteArray(screen)
                                      << "SendScreenVideoFrameRequest[requestId()=3, m_roomId=8, "
                                         "m_screenVideoFrameData.length()=1000]";
        // The room id of a null request is -1, while its request id is 0.
        QTest::newRow("null screen frame") << makeMessage<SendScreenVideoFrameRequest>()
                                           << hex("f500") + int32(0) + int64(-1) + byteArray({})
                                           << "SendScreenVideoFrameRequest[Null]";
        // Unlike the camera frame answer, this one has an item for the error; without an error it
        // is an empty blob.
        QTest::newRow("screen frame answer") << makeMessage<SendScreenVideoFrameResponse>(7, ResponseError())
                                             << hex("f600") + int32(7) + byteArray({})
                                             << "SendScreenVideoFrameResponse[" + NoErrorText + "]";
        // Long, but never compressed.
        QTest::newRow("screen frame relayed") << makeMessage<ScreenVideoFrameEvent>(qint64(8), qint64(3), screen)
                                              << hex("f700") + int64(8) + int64(3) + byteArray(screen)
                                              << "ScreenVideoFrameEvent[m_roomId=8, m_screenPublisherUserId=3, "
                                                 "m_screenVideoFrameData.length()=1000]";
        // Both ids of a null event are written as -1.
        QTest::newRow("null screen frame relayed") << makeMessage<ScreenVideoFrameEvent>()
                                                   << hex("f700") + int64(-1) + int64(-1) + byteArray({})
                                                   << "ScreenVideoFrameEvent[Null]";

        QTest::newRow("key frame wanted")
            << decoded<KeyFrameForScreenSharingRequiredRequest>(int32(7) + int64(8) + int64(3))
            << hex("3701") + int32(7) + int64(8) + int64(3)
            << "KeyFrameForScreenSharingRequiredRequest[requestId()=7, m_roomId=8, m_screenPublisherUserId=3]";
        // Defaults are mixed here too: request id 0, room and publisher -1.
        QTest::newRow("null key frame wanted") << makeMessage<KeyFrameForScreenSharingRequiredRequest>()
                                               << hex("3701") + int32(0) + int64(-1) + int64(-1)
                                               << "KeyFrameForScreenSharingRequiredRequest[Null]";
        // As with the screen frame answer, no error is written as an empty blob.
        QTest::newRow("key frame answer") << makeMessage<KeyFrameForScreenSharingRequiredResponse>(7, ResponseError())
                                          << hex("3801") + int32(7) + byteArray({})
                                          << "KeyFrameForScreenSharingRequiredResponse[" + NoErrorText + "]";
        // Labelled "isNull()", the flag is printed always, also for null.
        QTest::newRow("key frame wanted event") << makeMessage<KeyFrameForScreenSharingRequiredEvent>(qint64(12))
                                                << hex("3901") + int64(12)
                                                << "KeyFrameForScreenSharingRequiredEvent[isNull()=false, m_roomId=12]";
        // The text lists the room id even for the null event, where the other null messages print
        // "[Null]".
        QTest::newRow("null key frame wanted event") << makeMessage<KeyFrameForScreenSharingRequiredEvent>()
                                                     << hex("3901") + int64(-1)
                                                     << "KeyFrameForScreenSharingRequiredEvent[isNull()=true, m_roomId=-1]";

        QTest::newRow("sharing finished") << makeMessage<NotifyScreenSharingFinishedCommand>(qint64(8))
                                          << hex("8700") + int64(8) << "NotifyScreenSharingFinishedCommand[m_roomId=8]";
        // The null room id is 0 here, not -1, so the defaults differ between messages and one
        // shared constant would break some of these rows.
        QTest::newRow("null sharing finished") << makeMessage<NotifyScreenSharingFinishedCommand>() << hex("8700") + int64(0)
                                               << "NotifyScreenSharingFinishedCommand[Null]";
        QTest::newRow("sharing finished event") << makeMessage<ScreenSharingFinishedEvent>(qint64(8), qint64(3))
                                                << hex("8800") + int64(8) + int64(3)
                                                << "ScreenSharingFinishedEvent[m_roomId=8, m_screenPublisherUserId=3]";
        // Both ids default to 0, as in the command above.
        QTest::newRow("null sharing finished event") << makeMessage<ScreenSharingFinishedEvent>()
                                                     << hex("8800") + int64(0) + int64(0)
                                                     << "ScreenSharingFinishedEvent[Null]";
    }
    void write() { MessageTableTest::write(); }
    // A row added to write_data() is also run through the copy and compress test.
    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    // An empty frame decodes; bytes that are no frame refuse the message;
    // an unknown coding format is logged and read as Undefined.
    void transmitVideoFrame_data()
    {
        MessageTableTest::addDecodeColumns();
        QTest::newRow("empty frame") << int32(7) + byteArray({})
                                     << decoded<TransmitVideoFrameRequest>(int32(7) + byteArray({})) << QStringList();
        // The outer items are well formed and the blob holds the single byte FF, which does not
        // start a frame record. The log prints bytes as signed numbers, hence -1.
        QTest::newRow("no argument list") << int32(7) + byteArray(hex("ff")) << makeMessage<TransmitVideoFrameRequest>()
                                          << QStringList{"critical Wrong args: \"ArgList[Int32:7, ByteArray(1)[-1]]\""};
        // The last item is empty auxiliary data, 1 type byte plus 4 length bytes, so cutting 5
        // removes that item exactly and leaves eight complete ones.
        const QByteArray cut = videoAndScreenFrameRecord(2).chopped(5);
        QTest::newRow("frame cut short") << int32(7) + byteArray(cut) << makeMessage<TransmitVideoFrameRequest>()
                                         << QStringList{videoAndScreenWrongArgs(int32(7) + byteArray(cut))};
        // The expected message is decoded from the same record with format 0, so 9 has to end up
        // as the same format as 0. The message is kept and one line is logged.
        QTest::newRow("coding format 9")
            << int32(7) + byteArray(videoAndScreenFrameRecord(9))
            << decoded<TransmitVideoFrameRequest>(int32(7) + byteArray(videoAndScreenFrameRecord(0)))
            << QStringList{"critical Unexpected intValue: 9"};
        // A missing frame item is refused, whereas an empty one is accepted.
        QTest::newRow("frame missing") << int32(7) << makeMessage<TransmitVideoFrameRequest>()
                                       << QStringList{"critical Wrong args: \"ArgList[Int32:7]\""};
    }
    void transmitVideoFrame() { MessageTableTest::decode<TransmitVideoFrameRequest>(); }

    // The relayed frame keeps what the request read, coding format included.
    void videoFrameEvent_data()
    {
        MessageTableTest::addDecodeColumns();
        // Expects the frame built directly with Undefined, where the request's row compares two
        // decoded messages.
        QTest::newRow("coding format 9") << int64(3) + byteArray(videoAndScreenFrameRecord(9))
                                         << makeMessage<VideoFrameEvent>(
                                                qint64(3), CorvanVideoFrame(VideoCodingFormat::Undefined, hex("abcd"), 1,
                                                                            true, 40, -3, -5, QSize(1, 90000), QByteArray()))
                                         << QStringList{"critical Unexpected intValue: 9"};
        // The sender has to be an Int64; an Int32 with the same value is not widened. The empty
        // frame beside it would be accepted, so the sender is the cause.
        QTest::newRow("Int32 sender") << int32(3) + byteArray({}) << makeMessage<VideoFrameEvent>()
                                      << QStringList{"critical Wrong args: \"ArgList[Int32:3, ByteArray(0)[]]\""};
    }
    void videoFrameEvent() { MessageTableTest::decode<VideoFrameEvent>(); }

    // The error is not on the wire: a second argument is ignored.
    void videoFrameAnswer_data()
    {
        MessageTableTest::addDecodeColumns();
        // The refusal is well formed, and the message still equals an answer without an error.
        QTest::newRow("error argument ignored") << int32(7) + byteArray(MessageTableTest::refusal().toByteArray())
                                                << makeMessage<TransmitVideoFrameResponse>(7) << QStringList();
        // The request id is the one item this answer needs, so no items at all is refused.
        QTest::newRow("empty") << QByteArray() << makeMessage<TransmitVideoFrameResponse>()
                               << QStringList{"critical Wrong args: \"ArgList[]\""};
    }
    void videoFrameAnswer() { MessageTableTest::decode<TransmitVideoFrameResponse>(); }

    void screenFrame_data()
    {
        MessageTableTest::addDecodeColumns();
        // Stops after the request id, so the room and the frame are both absent.
        QTest::newRow("room missing") << int32(3) << makeMessage<SendScreenVideoFrameRequest>()
                                      << QStringList{"critical Wrong args: \"ArgList[Int32:3]\""};
        // A string is not taken as frame data, although its content could be stored as bytes.
        QTest::newRow("String frame") << int32(3) + int64(8) + string("x") << makeMessage<SendScreenVideoFrameRequest>()
                                      << QStringList{"critical Wrong args: \"ArgList[Int32:3, Int64:8, String[x]]\""};
    }
    void screenFrame() { MessageTableTest::decode<SendScreenVideoFrameRequest>(); }

    void screenFrameEvent_data()
    {
        MessageTableTest::addDecodeColumns();
        // Both ids are present and correctly typed, so the absent data is what refuses the event.
        QTest::newRow("frame missing") << int64(8) + int64(3) << makeMessage<ScreenVideoFrameEvent>()
                                       << QStringList{"critical Wrong args: \"ArgList[Int64:8, Int64:3]\""};
    }
    void screenFrameEvent() { MessageTableTest::decode<ScreenVideoFrameEvent>(); }

    void keyFrameEvent_data()
    {
        MessageTableTest::addDecodeColumns();
        // Items after the last one that the message reads are skipped without a log line.
        QTest::newRow("extra argument ignored") << int64(12) + int64(3)
                                                << makeMessage<KeyFrameForScreenSharingRequiredEvent>(qint64(12))
                                                << QStringList();
        // The value 12 is the same as in the row above; the narrower type is what refuses it.
        QTest::newRow("Int32 room") << int32(12) << makeMessage<KeyFrameForScreenSharingRequiredEvent>()
                                    << QStringList{"critical Wrong args: \"ArgList[Int32:12]\""};
    }
    void keyFrameEvent() { MessageTableTest::decode<KeyFrameForScreenSharingRequiredEvent>(); }

    void sharingFinished_data()
    {
        MessageTableTest::addDecodeColumns();
        // The room alone is not enough: the event needs the publisher as well and is not filled in
        // part.
        QTest::newRow("publisher missing") << int64(8) << makeMessage<ScreenSharingFinishedEvent>()
                                           << QStringList{"critical Wrong args: \"ArgList[Int64:8]\""};
    }
    void sharingFinished() { MessageTableTest::decode<ScreenSharingFinishedEvent>(); }

    // The relayed event holds the request's own bytes: no copy per frame.
    void screenFrameBytesShared()
    {
        const auto request = decoded<SendScreenVideoFrameRequest>(int32(3) + int64(8) + byteArray(QByteArray(5000, 's')));
        // A reference into the decoded message, so request has to stay alive as long as read is
        // used.
        const auto &read = static_cast<const SendScreenVideoFrameRequest &>(*request);
        const ScreenVideoFrameEvent event(read.roomId(), 3, read.screenVideoFrameData());
        QCOMPARE(event.screenVideoFrameData().constData(), read.screenVideoFrameData().constData());
    }

    // Only the screen frame has an error reply.
    void errorReply_data()
    {
        MessageTableTest::addErrorReplyColumns();
        // The reply starts with the type bytes of the screen frame answer, f600, not those of the
        // request, and carries the request id 42 over so that the sender can match it.
        QTest::newRow("screen frame") << decoded<SendScreenVideoFrameRequest>(int32(42) + int64(8) + byteArray("x"))
                                      << hex("f600") + int32(42) + MessageTableTest::refusalItem();
        // The answer to a camera frame has no place for an error, and an empty expected array
        // means that no reply is built.
        QTest::newRow("camera frame") << decoded<TransmitVideoFrameRequest>(int32(42) + byteArray({})) << QByteArray();
        QTest::newRow("key frame wanted")
            << decoded<KeyFrameForScreenSharingRequiredRequest>(int32(42) + int64(8) + int64(3)) << QByteArray();
    }
    void errorReply() { MessageTableTest::errorReply(MessageTableTest::refusal()); }
};

QTEST_GUILESS_MAIN(VideoAndScreenMessagesTest)
#include "VideoAndScreenMessagesTest.moc"
