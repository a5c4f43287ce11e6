#pragma once

#include <QByteArray>
#include <QSize>

// One layer of a scalable video frame: its picture size, a number the
// sender gives it (relayed unchanged) and its encoded data.
class SvcVideoFrameLayer
{
public:
    SvcVideoFrameLayer() = default;
    SvcVideoFrameLayer(const QSize &size, qint32 layerValue, const QByteArray &encodedData);

    const QSize &size() const { return m_size; }
    qint32 layerValue() const { return m_layerValue; }
    const QByteArray &encodedData() const { return m_encodedData; }

private:
    QSize m_size;
    qint32 m_layerValue = 0;
    QByteArray m_encodedData;
};
