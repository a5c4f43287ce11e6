/*
 * Pins the byte layout and the debug text of CorvanAudioFrame with tables of literal bytes. The
 * expected layout is 23 header bytes followed by the encoded data: byte 0 is 01, byte 1 is written
 * as 01, then come the rate in two bytes, the channel count in one, 0a00, and the timestamp and
 * the sequence number in eight bytes each. Numbers are little-endian. Writing and reading are
 * tested apart, then together on a frame that is read and written anew.
 */
#include "CorvanAudioFrame.h"
#include "HexBytes.h"
#include "LogCapture.h"

#include <QTest>

// Lets the data tables carry a frame as a column type.
Q_DECLARE_METATYPE(CorvanAudioFrame)

namespace {

// The frame's fields as one line, so a failing row names the field.
QString fields(const CorvanAudioFrame &frame)
{
    // The formats go in as integers and the data as hex, so the text does not depend on
    // toString(), which has its own test.
    return QStringLiteral("null=%1 coding=%2 sample=%3 rate=%4 channels=%5 data=%6 seq=%7 time=%8")
        .arg(frame.isNull() ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(frame.audioCodingFormat().toInt())
        .arg(frame.audioSampleFormat().toInt())
        .arg(frame.sampleRate())
        .arg(frame.channelCount())
        .arg(QString::fromLatin1(frame.encodedData().toHex()))
        .arg(frame.sequenceNumber())
        .arg(frame.timestampUtcMillis());
}

} // namespace

class CorvanAudioFrameTest : public QObject
{
    Q_OBJECT

private slots:
    void toByteArray_data()
    {
        QTest::addColumn<CorvanAudioFrame>("frame");
        QTest::addColumn<QByteArray>("bytes");
        // A null frame is still written in full, with -1 for both the timestamp and the sequence
        // number.
        QTest::newRow("null frame") << CorvanAudioFrame()
                                    << hex("0101" "0000" "00" "0a00" "ffffffffffffffff" "ffffffffffffffff");
        // 48000 is 0xbb80, written as 80 bb. The constructor takes the sequence number before the
        // timestamp, but the bytes hold the timestamp first.
        QTest::newRow("stereo 48 kHz")
            << CorvanAudioFrame(AudioCodingFormat::OPUS, AudioSampleFormat::Int16, 48000, 2, hex("a1b2c3"),
                                0x0102030405060708, 0x1112131415161718)
            << hex("0101" "80bb" "02" "0a00" "1817161514131211" "0807060504030201" "a1b2c3");
        // The formats are not part of the layout; the rate keeps its low 16 bits.
        QTest::newRow("formats not written, rate cut")
            << CorvanAudioFrame(AudioCodingFormat::Undefined, AudioSampleFormat::Undefined, 96000, 255, QByteArray(),
                                -2, 0)
            << hex("0101" "0077" "ff" "0a00" "0000000000000000" "feffffffffffffff");
    }

    void toByteArray()
    {
        QFETCH(CorvanAudioFrame, frame);
        QFETCH(QByteArray, bytes);
        QCOMPARE(frame.toByteArray().toHex(), bytes.toHex());
    }

    void fromByteArray_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        // Rejected input must equal a default frame in each printed field.
        const QString null = fields(CorvanAudioFrame());
        // ff at byte 1 and 33 44 at bytes 5 and 6 differ from what the writer puts there, to show
        // that the reader accepts them.
        const QByteArray header = hex("01ff" "80bb" "02" "3344" "e803000000000000" "0700000000000000");
        QTest::newRow("empty") << QByteArray() << null;
        // One byte short of the header.
        QTest::newRow("22 bytes") << header.left(22) << null;
        QTest::newRow("23 bytes, first byte 02") << QByteArray(header).replace(0, 1, "\x02") << null;
        QTest::newRow("header only") << header
                                     << "null=false coding=1 sample=1 rate=48000 channels=2 data= seq=7 time=1000";
        QTest::newRow("100 data bytes, unread bytes ignored")
            << header + QByteArray(100, '\x5a')
            << "null=false coding=1 sample=1 rate=48000 channels=2 data=" + QString("5a").repeated(100)
                   + " seq=7 time=1000";
        // Little-endian 00 to 80 is the smallest signed 64-bit value; the rate ffff must read as
        // 65535 and not as -1.
        QTest::newRow("unsigned rate, negative times")
            << hex("0100" "ffff" "01" "0000" "ffffffffffffffff" "0000000000000080" "00")
            << "null=false coding=1 sample=1 rate=65535 channels=1 data=00 seq=-9223372036854775808 time=-1";
    }

    void fromByteArray()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        LogCapture log;
        QCOMPARE(fields(CorvanAudioFrame::fromByteArray(bytes)), expected);
        // Rejection is silent: no row may log anything.
        QCOMPARE(log.lines(), QStringList());
    }

    void writtenAnewAfterReading()
    {
        QByteArray received = hex("01ff" "80bb" "02" "3344") + QByteArray(16, '\x01') + QByteArray(100, '\x07');
        const CorvanAudioFrame frame = CorvanAudioFrame::fromByteArray(received);
        QCOMPARE(frame.encodedData().size(), 100);
        const QByteArray written = frame.toByteArray();
        QCOMPARE(written.size(), received.size());
        QCOMPARE(written.at(1), '\x01');
        QCOMPARE(written.at(5), '\x0a');
        QCOMPARE(written.at(6), '\x00');
        // Only these three bytes may change on the way through; the rest must come out as
        // received.
        received[1] = '\x01';
        received[5] = '\x0a';
        received[6] = '\x00';
        QCOMPARE(written.toHex(), received.toHex());
    }

    void sampleRateTravelsAsSixteenBits()
    {
        const CorvanAudioFrame frame(AudioCodingFormat::OPUS, AudioSampleFormat::Int16, 96000, 1, "x", 1, 2);
        // 96000 - 65536 = 30464.
        QCOMPARE(CorvanAudioFrame::fromByteArray(frame.toByteArray()).sampleRate(), 30464);
    }

    void debugText_data()
    {
        QTest::addColumn<CorvanAudioFrame>("frame");
        QTest::addColumn<QString>("expected");
        QTest::newRow("null shows its values")
            << CorvanAudioFrame()
            << "CorvanAudioFrame[m_audioCodingFormat.name()=Undefined, m_audioSampleFormat.name()=Undefined, "
               "m_sampleRate=0, m_channelCount=0, m_encodedData.size()=0, m_sequenceNumber=-1, "
               "m_timestampUtcMillis=-1]";
        // The six bytes of data must show as a size alone.
        QTest::newRow("data size only")
            << CorvanAudioFrame(AudioCodingFormat::OPUS, AudioSampleFormat::Int16, 48000, 2, "secret", 12, 34)
            << "CorvanAudioFrame[m_audioCodingFormat.name()=OPUS, m_audioSampleFormat.name()=Int16, "
               "m_sampleRate=48000, m_channelCount=2, m_encodedData.size()=6, m_sequenceNumber=12, "
               "m_timestampUtcMillis=34]";
    }

    void debugText()
    {
        QFETCH(CorvanAudioFrame, frame);
        QFETCH(QString, expected);
        QCOMPARE(frame.toString(), expected);
    }
};

QTEST_GUILESS_MAIN(CorvanAudioFrameTest)
#include "CorvanAudioFrameTest.moc"
