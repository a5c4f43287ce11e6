/*
 * Builds an encoded video frame and describes it as text. The constructor stores its arguments as
 * they are and clears the null state; no field is checked against another, and the encoded bytes
 * are not looked into.
 */
#include "CorvanVideoFrame.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

// The duration and the two timestamps are adjacent qint64 values, so a swapped pair compiles. The
// presentation timestamp comes before the decompression one.
CorvanVideoFrame::CorvanVideoFrame(VideoCodingFormat videoCodingFormat, const QByteArray &encodedData,
                                   qint32 streamIndex, bool isKeyFrame, qint64 duration, qint64 presentationTimestamp,
                                   qint64 decompressionTimestamp, const QSize &timestampsTimeBase,
                                   const QByteArray &auxiliaryData)
    : m_isNull(false)
    , m_videoCodingFormat(videoCodingFormat)
    , m_encodedData(encodedData)
    , m_streamIndex(streamIndex)
    , m_isKeyFrame(isKeyFrame)
    , m_duration(duration)
    , m_presentationTimestamp(presentationTimestamp)
    , m_decompressionTimestamp(decompressionTimestamp)
    , m_timestampsTimeBase(timestampsTimeBase)
    , m_auxiliaryData(auxiliaryData)
{
}

// Leaves out the null flag: a null frame is recognizable only by its defaults, such as a stream
// index of -1 and timestamps of -1.
QString CorvanVideoFrame::toString() const
{
    ToStringBuilder builder(
        StringUtil::shortClassNameFromFullMethodName(QStringLiteral("CorvanVideoFrame::toString")));
    builder.add(QStringLiteral("m_videoCodingFormat.name()"), m_videoCodingFormat.name());
    builder.add(QStringLiteral("m_encodedData.size()"), QString::number(m_encodedData.size()));
    builder.add(QStringLiteral("m_streamIndex"), QString::number(m_streamIndex));
    builder.addBool(QStringLiteral("m_isKeyFrame"), m_isKeyFrame);
    builder.add(QStringLiteral("m_duration"), QString::number(m_duration));
    builder.add(QStringLiteral("m_presentationTimestamp"), QString::number(m_presentationTimestamp));
    builder.add(QStringLiteral("m_decompressionTimestamp"), QString::number(m_decompressionTimestamp));
    // The time base is a pair of integers kept in a QSize, hence the size helper.
    builder.addSize(QStringLiteral("m_timestampsTimeBase"), m_timestampsTimeBase);
    builder.add(QStringLiteral("m_auxiliaryData.size()"), QString::number(m_auxiliaryData.size()));
    return builder.toString();
}
