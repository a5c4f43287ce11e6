/*
 * Checks how messages carrying a layered video frame, their answer and their confirmation are
 * written, decoded and refused. A three-layer sample frame feeds the write, copy and read-back
 * tests, while hand-built records that announce more layers than they hold feed the decode tests.
 * Decode rows leave out the type number and give the items, the expected message and the expected
 * log lines. A refused message is expected to equal a default-made one.
 */
#include "client_server_protocol/SvcVideoFrameEvent.h"
#include "client_server_protocol/SvcVideoFrameEventConfirmationCommand.h"
#include "client_server_protocol/TransmitSvcVideoFrameRequest.h"
#include "client_server_protocol/TransmitSvcVideoFrameResponse.h"

#include "MessageTableTest.h"
#include "SvcVideoFrameSerializer.h"

using namespace client_server_protocol;
using namespace item_bytes;
using client_server_protocol_impl::SvcVideoFrameSerializer;
using MessageTableTest::decoded;

namespace {

// The layers differ in size, number and data length, so a swapped or lost layer shows up in a
// comparison. The list must stay above the frame below, which is built from it during static
// initialisation in order of definition.
const QList<SvcVideoFrameLayer> SvcMessagesLayers{SvcVideoFrameLayer(QSize(320, 180), 0, hex("01")),
                                                  SvcVideoFrameLayer(QSize(640, 360), 1, hex("0202")),
                                                  SvcVideoFrameLayer(QSize(1280, 720), 2, hex("030303"))};

const SvcVideoFrame SvcMessagesFrame(77, true, SvcMessagesLayers, QSize(1920, 1080));

// A frame's record that announces count layers and holds the first present.
QByteArray svcMessagesRecord(qint32 count, int present)
{
    // The layer count is written apart from the layers, which is what lets the two disagree. With
    // count 3 and present 2, the closing size sits where the third layer's size is expected, and
    // nothing comes after it. present must not exceed the 3 sample layers, as at() needs a valid
    // index.
    QByteArray items = int32(77) + boolean(true) + int32(count);
    for (int i = 0; i < present; ++i) {
        const SvcVideoFrameLayer &layer = SvcMessagesLayers.at(i);
        items += size(layer.size().width(), layer.size().height()) + int32(layer.layerValue())
                 + byteArray(layer.encodedData());
    }
    return items + size(1920, 1080);
}

// Gives the log line expected when items are refused, by parsing them and letting ArgList describe
// itself. The frame bytes need not be spelled out that way, but rows using this check which list
// was logged, not how ArgList formats it.
QString svcMessagesWrongArgs(const QByteArray &items)
{
    ArgList list;
    ArgList::fromByteArray(items, &list);
    return QStringLiteral("critical Wrong args: \"%1\"").arg(list.toString());
}

// Every layer's size, number and data: what the debug text leaves out.
QString svcMessagesLayersText(const SvcVideoFrame &frame)
{
    // The first sample layer becomes 320x180/0/01, and layers are joined by spaces. The hex text
    // goes in last and holds no percent signs, so the chained arg() calls cannot mistake data for
    // a placeholder.
    QStringList layers;
    for (const SvcVideoFrameLayer &layer : frame.layers())
        layers.append(QStringLiteral("%1x%2/%3/%4")
                          .arg(layer.size().width())
                          .arg(layer.size().height())
                          .arg(layer.layerValue())
                          .arg(QString::fromLatin1(layer.encodedData().toHex())));
    return layers.join(QLatin1Char(' '));
}

} // namespace

class SvcVideoFrameMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        // The expected frame bytes come from the serializer itself, so these rows check how a
        // frame is wrapped in its message, not the layout inside the frame.
        const QByteArray frame = SvcVideoFrameSerializer::toByteArray(SvcMessagesFrame);
        const QString frameText = SvcMessagesFrame.toString();

        // The type number a3 00 is 163; the answer, the event and the confirmation follow as 164
        // to 166.
        QTest::newRow("frame") << decoded<TransmitSvcVideoFrameRequest>(int32(7) + byteArray(frame))
                               << hex("a300") + int32(7) + byteArray(frame)
                               << "TransmitSvcVideoFrameRequest[requestId()=7, m_svcVideoFrame=" + frameText + "]";
        // An empty byte array decodes to a request that keeps its id 7 and holds a null frame.
        // That is not the null request of the next row, which has id 0 and prints as Null.
        QTest::newRow("frame, empty") << decoded<TransmitSvcVideoFrameRequest>(int32(7) + byteArray({}))
                                      << hex("a300") + int32(7) + byteArray({})
                                      << "TransmitSvcVideoFrameRequest[requestId()=7, m_svcVideoFrame="
                                             + SvcVideoFrame().toString() + "]";
        QTest::newRow("null frame") << makeMessage<TransmitSvcVideoFrameRequest>()
                                    << hex("a300") + int32(0) + byteArray({}) << "TransmitSvcVideoFrameRequest[Null]";
        // The error is not on the wire; the server's time is.
        QTest::newRow("answer") << makeMessage<TransmitSvcVideoFrameResponse>(7, qint64(900))
                                << hex("a400") + int32(7) + int64(900)
                                << "TransmitSvcVideoFrameResponse[" + NoErrorText + ", m_serverUtcTimestampInMillis=900]";
        // The null answer still shows its time in the text, whereas the other null messages here
        // print Null alone.
        QTest::newRow("null answer") << makeMessage<TransmitSvcVideoFrameResponse>() << hex("a400") + int32(0) + int64(0)
                                     << "TransmitSvcVideoFrameResponse[Null, m_serverUtcTimestampInMillis=0]";
        QTest::newRow("event") << makeMessage<SvcVideoFrameEvent>(qint64(41), qint64(3), SvcMessagesFrame)
                               << hex("a500") + int64(41) + int64(3) + byteArray(frame)
                               << "SvcVideoFrameEvent[m_svcVideoFrameEventId=41, m_senderUserId=3, m_svcVideoFrame="
                                      + frameText + "]";
        QTest::newRow("null event") << makeMessage<SvcVideoFrameEvent>() << hex("a500") + int64(0) + int64(0) + byteArray({})
                                    << "SvcVideoFrameEvent[Null]";
        QTest::newRow("confirmation") << makeMessage<SvcVideoFrameEventConfirmationCommand>(qint64(41), qint64(900))
                                      << hex("a600") + int64(41) + int64(900)
                                      << "SvcVideoFrameEventConfirmationCommand[m_svcVideoFrameEventId=41, "
                                         "m_clientUtcTimestampInMillis=900]";
        QTest::newRow("null confirmation") << makeMessage<SvcVideoFrameEventConfirmationCommand>()
                                           << hex("a600") + int64(0) + int64(0)
                                           << "SvcVideoFrameEventConfirmationCommand[Null]";
        // Long, but never compressed.
        const SvcVideoFrame big(1, false, {SvcVideoFrameLayer(QSize(2, 2), 0, QByteArray(3000, 'v'))}, QSize(2, 2));
        QTest::newRow("big event") << makeMessage<SvcVideoFrameEvent>(qint64(1), qint64(3), big)
                                   << hex("a500") + int64(1) + int64(3) + byteArray(SvcVideoFrameSerializer::toByteArray(big))
                                   << "SvcVideoFrameEvent[m_svcVideoFrameEventId=1, m_senderUserId=3, m_svcVideoFrame="
                                          + big.toString() + "]";
    }
    void write() { MessageTableTest::write(); }
    // A row added to write_data() runs here as well, so it must hold for both tests.
    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    // An empty frame decodes to the null frame; fewer layers than announced
    // refuse the message.
    void transmit_data()
    {
        MessageTableTest::addDecodeColumns();
        QTest::newRow("empty frame") << int32(7) + byteArray({})
                                     << decoded<TransmitSvcVideoFrameRequest>(int32(7) + byteArray({})) << QStringList();
        // The request id 7 is readable, yet the short frame refuses the whole message, and the
        // expected result is the default request without that id.
        const QByteArray twoOfThree = int32(7) + byteArray(svcMessagesRecord(3, 2));
        QTest::newRow("three layers announced, two held") << twoOfThree << makeMessage<TransmitSvcVideoFrameRequest>()
                                                          << QStringList{svcMessagesWrongArgs(twoOfThree)};
        // The empty frame is acceptable, as the first row shows; the Int64 id alone causes this
        // refusal.
        QTest::newRow("Int64 request id") << int64(7) + byteArray({}) << makeMessage<TransmitSvcVideoFrameRequest>()
                                          << QStringList{"critical Wrong args: \"ArgList[Int64:7, ByteArray(0)[]]\""};
    }
    void transmit() { MessageTableTest::decode<TransmitSvcVideoFrameRequest>(); }

    void answer_data()
    {
        MessageTableTest::addDecodeColumns();
        // There is no fallback to time 0: an answer without its time is refused.
        QTest::newRow("time missing") << int32(5) << makeMessage<TransmitSvcVideoFrameResponse>()
                                      << QStringList{"critical Wrong args: \"ArgList[Int32:5]\""};
        QTest::newRow("id and time") << int32(5) + int64(900) << makeMessage<TransmitSvcVideoFrameResponse>(5, qint64(900))
                                     << QStringList();
    }
    void answer() { MessageTableTest::decode<TransmitSvcVideoFrameResponse>(); }

    void event_data()
    {
        MessageTableTest::addDecodeColumns();
        const QByteArray oneOfTwo = int64(41) + int64(3) + byteArray(svcMessagesRecord(2, 1));
        QTest::newRow("two layers announced, one held") << oneOfTwo << makeMessage<SvcVideoFrameEvent>()
                                                        << QStringList{svcMessagesWrongArgs(oneOfTwo)};
        QTest::newRow("sender missing") << int64(41) << makeMessage<SvcVideoFrameEvent>()
                                        << QStringList{"critical Wrong args: \"ArgList[Int64:41]\""};
    }
    void event() { MessageTableTest::decode<SvcVideoFrameEvent>(); }

    void confirmation_data()
    {
        MessageTableTest::addDecodeColumns();
        // The value 900 is in range, but the item's type counts too: an Int32 is not widened to
        // the Int64 time.
        QTest::newRow("Int32 time") << int64(41) + int32(900) << makeMessage<SvcVideoFrameEventConfirmationCommand>()
                                    << QStringList{"critical Wrong args: \"ArgList[Int64:41, Int32:900]\""};
    }
    void confirmation() { MessageTableTest::decode<SvcVideoFrameEventConfirmationCommand>(); }

    // The event read back holds every layer as written, data included.
    void eventLayersReadBack()
    {
        // The event goes through toArgs() and fromArgs(), without a type number. The layers are
        // compared through svcMessagesLayersText() because toString() leaves out their details, so
        // equal debug texts alone would prove too little.
        const SvcVideoFrameEvent event(41, 3, SvcMessagesFrame);
        const SvcVideoFrameEvent read = SvcVideoFrameEvent::fromArgs(event.toArgs());
        QCOMPARE(read.svcVideoFrameEventId(), 41);
        QCOMPARE(read.senderUserId(), 3);
        QCOMPARE(svcMessagesLayersText(read.svcVideoFrame()), svcMessagesLayersText(SvcMessagesFrame));
        QCOMPARE(read.svcVideoFrame().toString(), SvcMessagesFrame.toString());
    }

    // The frame request has no error reply: a refusal gets a ServerErrorEvent.
    void errorReply_data()
    {
        MessageTableTest::addErrorReplyColumns();
        // The empty byte array is the expected outcome when no reply message is made.
        QTest::newRow("frame") << decoded<TransmitSvcVideoFrameRequest>(int32(42) + byteArray({})) << QByteArray();
    }
    void errorReply() { MessageTableTest::errorReply(MessageTableTest::refusal()); }
};

QTEST_GUILESS_MAIN(SvcVideoFrameMessagesTest)
#include "SvcVideoFrameMessagesTest.moc"
