#pragma once

#include "AudioCodingFormat.h"
#include "AudioSampleFormat.h"

#include <QByteArray>
#include <QString>

// One encoded audio frame of a call, relayed over UDP in its own raw form:
// a 23-byte little-endian header, then the encoded data.
class CorvanAudioFrame
{
public:
    static constexpr int HeaderSize = 23;

    CorvanAudioFrame() = default;
    CorvanAudioFrame(AudioCodingFormat audioCodingFormat, AudioSampleFormat audioSampleFormat, qint32 sampleRate,
                     quint8 channelCount, const QByteArray &encodedData, qint64 sequenceNumber,
                     qint64 timestampUtcMillis);

    // Bytes that are too short or do not start with 0x01 give the null
    // frame. The header carries no format: a frame read is OPUS, Int16.
    static CorvanAudioFrame fromByteArray(const QByteArray &bytes);
    // Writes the header and the data whatever the null state; the sample
    // rate travels as its low 16 bits.
    QByteArray toByteArray() const;

    bool isNull() const { return m_isNull; }
    AudioCodingFormat audioCodingFormat() const { return m_audioCodingFormat; }
    AudioSampleFormat audioSampleFormat() const { return m_audioSampleFormat; }
    qint32 sampleRate() const { return m_sampleRate; }
    quint8 channelCount() const { return m_channelCount; }
    const QByteArray &encodedData() const { return m_encodedData; }
    qint64 sequenceNumber() const { return m_sequenceNumber; }
    qint64 timestampUtcMillis() const { return m_timestampUtcMillis; }

    // Shows the data size, never the data.
    QString toString() const;

private:
    bool m_isNull = true;
    AudioCodingFormat m_audioCodingFormat = AudioCodingFormat::Undefined;
    AudioSampleFormat m_audioSampleFormat = AudioSampleFormat::Undefined;
    qint32 m_sampleRate = 0;
    quint8 m_channelCount = 0;
    QByteArray m_encodedData;
    qint64 m_sequenceNumber = -1;
    qint64 m_timestampUtcMillis = -1;
};
