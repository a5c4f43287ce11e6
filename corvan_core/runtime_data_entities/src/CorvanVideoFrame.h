/*
 * Carries a video frame as a value: the null state, the format, the encoded bytes and the timing
 * that belongs to them. The fields are set together by the constructor and read through getters.
 */
#pragma once

#include "VideoCodingFormat.h"

#include <QByteArray>
#include <QSize>
#include <QString>

// One encoded video frame of a call with its stream index and timestamps;
// the time base and the auxiliary data are relayed unchanged.
class CorvanVideoFrame
{
public:
    CorvanVideoFrame() = default;
    CorvanVideoFrame(VideoCodingFormat videoCodingFormat, const QByteArray &encodedData, qint32 streamIndex,
                     bool isKeyFrame, qint64 duration, qint64 presentationTimestamp, qint64 decompressionTimestamp,
                     const QSize &timestampsTimeBase, const QByteArray &auxiliaryData);

    bool isNull() const { return m_isNull; }
    VideoCodingFormat videoCodingFormat() const { return m_videoCodingFormat; }
    // The reference points into this frame, so it must not outlive it; copy the QByteArray to keep
    // the data.
    const QByteArray &encodedData() const { return m_encodedData; }
    qint32 streamIndex() const { return m_streamIndex; }
    bool isKeyFrame() const { return m_isKeyFrame; }
    qint64 duration() const { return m_duration; }
    qint64 presentationTimestamp() const { return m_presentationTimestamp; }
    qint64 decompressionTimestamp() const { return m_decompressionTimestamp; }
    const QSize &timestampsTimeBase() const { return m_timestampsTimeBase; }
    const QByteArray &auxiliaryData() const { return m_auxiliaryData; }

    // Shows data sizes, never the data.
    QString toString() const;

private:
    bool m_isNull = true;
    VideoCodingFormat m_videoCodingFormat = VideoCodingFormat::Undefined;
    QByteArray m_encodedData;
    // -1 marks the index as unset, since 0 could be a real stream.
    qint32 m_streamIndex = -1;
    bool m_isKeyFrame = false;
    qint64 m_duration = 0;
    qint64 m_presentationTimestamp = -1;
    qint64 m_decompressionTimestamp = -1;
    // A default QSize is -1 by -1, which Qt treats as invalid, so an unset time base differs from
    // 0 by 0.
    QSize m_timestampsTimeBase;
    QByteArray m_auxiliaryData;
};
