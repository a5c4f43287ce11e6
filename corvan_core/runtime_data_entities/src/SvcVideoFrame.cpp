/*
 * Builds a scalable video frame from its layers and summarizes it as text.
 */
#include "SvcVideoFrame.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

// Keeps the layers in the order given, which matters because receivers may get only the first
// ones. An empty list is accepted and still gives a non-null frame.
SvcVideoFrame::SvcVideoFrame(qint32 sequenceNumber, bool isKeyFrame, const QList<SvcVideoFrameLayer> &layers,
                             const QSize &originalSize)
    : m_isNull(false)
    , m_sequenceNumber(sequenceNumber)
    , m_isKeyFrame(isKeyFrame)
    , m_layers(layers)
    , m_originalSize(originalSize)
{
}

// The null flag is not printed, so a default frame reads like one with sequence number 0 and no
// layers.
QString SvcVideoFrame::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("SvcVideoFrame::toString")));
    builder.add(QStringLiteral("m_sequenceNumber"), QString::number(m_sequenceNumber));
    builder.addBool(QStringLiteral("m_isKeyFrame"), m_isKeyFrame);
    builder.add(QStringLiteral("m_layers.size()"), QString::number(m_layers.size()));
    builder.addSize(QStringLiteral("m_originalSize"), m_originalSize);
    return builder.toString();
}
