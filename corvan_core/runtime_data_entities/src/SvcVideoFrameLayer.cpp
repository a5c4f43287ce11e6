/*
 * Stores one layer's size, number and data without checking them.
 */
#include "SvcVideoFrameLayer.h"

SvcVideoFrameLayer::SvcVideoFrameLayer(const QSize &size, qint32 layerValue, const QByteArray &encodedData)
    : m_size(size)
    , m_layerValue(layerValue)
    , m_encodedData(encodedData)
{
}
