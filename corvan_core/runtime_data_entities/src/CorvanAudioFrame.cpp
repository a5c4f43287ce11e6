/*
 * Converts an audio frame between its fields and the raw bytes sent over UDP. Reading checks the
 * length and the first byte, then picks the fields out by fixed offsets; writing appends them one
 * after another in the same layout, so both directions must change together. The coding and sample
 * formats are not part of the bytes, and toString() is for display only.
 */
#include "CorvanAudioFrame.h"

#include "ByteArrayWriter.h"
#include "StringUtil.h"
#include "ToStringBuilder.h"

#include <QtEndian>

namespace {

// Header layout: version 0x01, a second byte 0x01 nobody reads, sample rate
// (16 bits), channel count, the 16-bit number 10 nobody reads, timestamp and
// sequence number (64 bits each).
constexpr char Version = 0x01;
// The offsets follow from the field widths: 1 + 1 bytes put the rate at 2, its 2 bytes put the
// channel count at 4, then 1 + 2 bytes put the timestamp at 7, and 8 more the sequence number at
// 15. Another 8 end the header at 23, which is HeaderSize.
constexpr int SampleRateOffset = 2;
constexpr int ChannelCountOffset = 4;
constexpr int TimestampOffset = 7;
constexpr int SequenceNumberOffset = 15;

} // namespace

CorvanAudioFrame::CorvanAudioFrame(AudioCodingFormat audioCodingFormat, AudioSampleFormat audioSampleFormat,
                                   qint32 sampleRate, quint8 channelCount, const QByteArray &encodedData,
                                   qint64 sequenceNumber, qint64 timestampUtcMillis)
    : m_isNull(false)
    , m_audioCodingFormat(audioCodingFormat)
    , m_audioSampleFormat(audioSampleFormat)
    , m_sampleRate(sampleRate)
    , m_channelCount(channelCount)
    , m_encodedData(encodedData)
    , m_sequenceNumber(sequenceNumber)
    , m_timestampUtcMillis(timestampUtcMillis)
{
}

CorvanAudioFrame CorvanAudioFrame::fromByteArray(const QByteArray &bytes)
{
    // The size test comes first, so at(0) and the header reads below stay within the bytes.
    // Exactly 23 bytes are accepted and give a frame with no encoded data.
    if (bytes.size() < HeaderSize || bytes.at(0) != Version)
        return {};
    const auto *header = reinterpret_cast<const uchar *>(bytes.constData());
    // The constructor takes the sequence number before the timestamp, the reverse of their order
    // in the header. Both are qint64, so the compiler would not notice a swap.
    return CorvanAudioFrame(AudioCodingFormat::OPUS, AudioSampleFormat::Int16,
                            qFromLittleEndian<quint16>(header + SampleRateOffset), header[ChannelCountOffset],
                            bytes.mid(HeaderSize), qFromLittleEndian<qint64>(header + SequenceNumberOffset),
                            qFromLittleEndian<qint64>(header + TimestampOffset));
}

QByteArray CorvanAudioFrame::toByteArray() const
{
    ByteArrayWriter writer;
    writer.appendInt8(Version);
    writer.appendInt8(0x01);
    // Only the bit pattern matters here: 48000 becomes the qint16 -17536, and reading it as
    // quint16 gives 48000 again. A rate of 96000 would come back as 30464.
    writer.appendInt16(qint16(quint16(m_sampleRate)));
    writer.appendInt8(qint8(m_channelCount));
    writer.appendInt16(10);
    writer.appendInt64(m_timestampUtcMillis);
    writer.appendInt64(m_sequenceNumber);
    return writer.data() + m_encodedData;
}

QString CorvanAudioFrame::toString() const
{
    ToStringBuilder builder(
        StringUtil::shortClassNameFromFullMethodName(QStringLiteral("CorvanAudioFrame::toString")));
    builder.add(QStringLiteral("m_audioCodingFormat.name()"), m_audioCodingFormat.name());
    builder.add(QStringLiteral("m_audioSampleFormat.name()"), m_audioSampleFormat.name());
    builder.add(QStringLiteral("m_sampleRate"), QString::number(m_sampleRate));
    builder.add(QStringLiteral("m_channelCount"), QString::number(m_channelCount));
    builder.add(QStringLiteral("m_encodedData.size()"), QString::number(m_encodedData.size()));
    builder.add(QStringLiteral("m_sequenceNumber"), QString::number(m_sequenceNumber));
    builder.add(QStringLiteral("m_timestampUtcMillis"), QString::number(m_timestampUtcMillis));
    return builder.toString();
}
