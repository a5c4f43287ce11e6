/*
 * Checks how an encoded audio frame travels inside TransmitAudioFrameCommand and AudioFrameEvent,
 * byte for byte, and which frames are refused. audioFrameBytes() builds the frame by hand, so
 * written messages are compared with something other than their own writer. The tables feed
 * MessageTableTest: write rows pair a message with its bytes and text, decode rows pair argument
 * bytes with the message and log lines they must give. The last test joins both directions by
 * passing a command's frame on in an event.
 */
#include "client_server_protocol/AudioFrameEvent.h"
#include "client_server_protocol/TransmitAudioFrameCommand.h"

#include "MessageTableTest.h"

using namespace client_server_protocol;
using namespace item_bytes;

namespace {

// A frame header written by hand: version, a byte nobody reads, sample
// rate, channel count, the 16-bit field nobody reads, timestamp, sequence
// number; then the encoded data.
QByteArray audioFrameBytes(const QByteArray &data, char version = 1, quint16 unreadField = 10)
{
    // The fields take 1+1+2+1+2+8+8 = 23 bytes, numbers little-endian, so 48000 goes out as 80 bb.
    // The row names with 22 and 23 bytes count on this total.
    return QByteArray(1, version) + QByteArray(1, 1) + le(quint16(48000)) + QByteArray(1, 2) + le(unreadField)
           + le(qint64(1700000000123)) + le(qint64(77)) + data;
}

const QString AudioFrameText = QStringLiteral(
    "CorvanAudioFrame[m_audioCodingFormat.name()=OPUS, m_audioSampleFormat.name()=Int16, m_sampleRate=48000, "
    "m_channelCount=2, m_encodedData.size()=%1, m_sequenceNumber=77, m_timestampUtcMillis=1700000000123]");

// The reader itself builds the expected frame, so decode rows show only that a message hands its
// bytes on to that reader intact. The byte layout is pinned by the write rows.
CorvanAudioFrame audioFrame(const QByteArray &data)
{
    return CorvanAudioFrame::fromByteArray(audioFrameBytes(data));
}

// A refused message logs its whole argument list, so the expected line is made by parsing the same
// bytes.
QStringList audioFrameWrongArgs(const QByteArray &args)
{
    ArgList list;
    ArgList::fromByteArray(args, &list);
    return {QStringLiteral("critical Wrong args: \"%1\"").arg(list.toString())};
}

} // namespace

// Qt Test runs a slot once for each row of the slot named the same plus _data, so the two must be
// renamed together.
class AudioFrameMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        // The columns must exist before the first newRow(). Each row fills them in the order
        // message, bytes, text; + binds tighter than <<, so a joined sum is one column.
        MessageTableTest::addWriteColumns();
        const QByteArray opus(5, 'o');
        QTest::newRow("command") << makeMessage<TransmitAudioFrameCommand>(audioFrame(opus))
                                 << hex("a100") + byteArray(audioFrameBytes(opus))
                                 << "TransmitAudioFrameCommand[m_audioFrame=" + AudioFrameText.arg(5) + "]";
        QTest::newRow("event") << makeMessage<AudioFrameEvent>(qint64(12), qint32(3), audioFrame(opus))
                               << hex("a200") + int64(12) + int32(3) + byteArray(audioFrameBytes(opus))
                               << "AudioFrameEvent[m_senderUserId=12, m_audioChannelId=3, m_audioFrame="
                                      + AudioFrameText.arg(5) + "]";
        // Long, but never compressed.
        const QByteArray loud(900, 'l');
        // 900 equal bytes would shrink well, so a writer that compressed them could not match
        // these plain bytes.
        QTest::newRow("long event") << makeMessage<AudioFrameEvent>(qint64(12), qint32(3), audioFrame(loud))
                                    << hex("a200") + int64(12) + int32(3) + byteArray(audioFrameBytes(loud))
                                    << "AudioFrameEvent[m_senderUserId=12, m_audioChannelId=3, m_audioFrame="
                                           + AudioFrameText.arg(900) + "]";
        // A null frame still writes a whole header.
        const QByteArray nullHeader = hex("0101 0000 00 0a00") + le(qint64(-1)) + le(qint64(-1));
        // Seven hex bytes and two 8-byte values of -1 make the usual 23: sample rate and channel
        // count are 0, the unread field is still 10 (0a 00).
        QTest::newRow("null command") << makeMessage<TransmitAudioFrameCommand>() << hex("a100") + byteArray(nullHeader)
                                      << "TransmitAudioFrameCommand[Null]";
        QTest::newRow("null event") << makeMessage<AudioFrameEvent>()
                                    << hex("a200") + int64(0) + int32(0) + byteArray(nullHeader)
                                    << "AudioFrameEvent[Null]";
    }
    void write() { MessageTableTest::write(); }
    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    void command_data()
    {
        // Rows hold argument bytes, expected message, expected log lines. The bytes start at the
        // first argument, without the two leading bytes of the write rows.
        MessageTableTest::addDecodeColumns();
        const QByteArray header = audioFrameBytes({});
        QTest::newRow("23 bytes: empty data") << byteArray(header)
                                              << makeMessage<TransmitAudioFrameCommand>(audioFrame({}))
                                              << QStringList();
        QTest::newRow("extra argument ignored") << byteArray(header) + int32(9)
                                                << makeMessage<TransmitAudioFrameCommand>(audioFrame({}))
                                                << QStringList();
        // An empty frame is an item of length 0, a missing one is no item at all; both end as a
        // null message. 22 bytes is one short of a header.
        const QList<QPair<const char *, QByteArray>> refused{
            {"empty frame", byteArray({})},
            {"22 bytes", byteArray(header.left(22))},
            {"version 2", byteArray(audioFrameBytes({}, 2))},
            {"frame missing", QByteArray()},
            {"Int64 in place of the frame", int64(5)},
        };
        for (const auto &[name, args] : refused)
            QTest::newRow(name) << args << makeMessage<TransmitAudioFrameCommand>() << audioFrameWrongArgs(args);
    }
    void command() { MessageTableTest::decode<TransmitAudioFrameCommand>(); }

    void event_data()
    {
        MessageTableTest::addDecodeColumns();
        const QByteArray frame = audioFrameBytes("abc");
        QTest::newRow("whole") << int64(12) + int32(3) + byteArray(frame)
                               << makeMessage<AudioFrameEvent>(qint64(12), qint32(3), audioFrame("abc")) << QStringList();
        // The item type counts, not just the value: 3 would fit an Int32, but sent as Int64 it
        // spoils the whole event.
        const QList<QPair<const char *, QByteArray>> refused{
            {"Int64 channel", int64(12) + int64(3) + byteArray(frame)},
            {"empty frame", int64(12) + int32(3) + byteArray({})},
            {"version 0", int64(12) + int32(3) + byteArray(audioFrameBytes("abc", 0))},
            {"frame missing", int64(12) + int32(3)},
        };
        for (const auto &[name, args] : refused)
            QTest::newRow(name) << args << makeMessage<AudioFrameEvent>() << audioFrameWrongArgs(args);
    }
    void event() { MessageTableTest::decode<AudioFrameEvent>(); }

    // The relay writes the header afresh: the unread field leaves as 10,
    // everything the reader reads leaves unchanged.
    void relayRewritesUnreadHeaderField()
    {
        ArgList args;
        // 0x1234 differs from the default 10, so a header copied through unchanged would fail the
        // last comparison.
        ArgList::fromByteArray(byteArray(audioFrameBytes("xyz", 1, 0x1234)), &args);
        const TransmitAudioFrameCommand command = TransmitAudioFrameCommand::fromArgs(args);
        QVERIFY(!command.isNull());
        const AudioFrameEvent event(12, 3, command.audioFrame());
        const ArgList written = event.toArgs();
        QCOMPARE(written.size(), 3);
        QByteArray frame;
        QVERIFY(written.getByteArray(2, &frame));
        // 23 header bytes and the 3 of "xyz" make 26.
        QCOMPARE(frame.size(), CorvanAudioFrame::HeaderSize + 3);
        QCOMPARE(frame.toHex(' '), audioFrameBytes("xyz").toHex(' '));
    }
};

QTEST_GUILESS_MAIN(AudioFrameMessagesTest)
#include "AudioFrameMessagesTest.moc"
