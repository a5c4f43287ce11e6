#pragma once

#include "SvcPendingFrame.h"

#include <QByteArray>
#include <QList>

// How one sending session's scalable frames reach one receiver: the latest
// confirmed samples, how fast the client's gaps grow against the server's,
// and how many layers are forwarded.
class SvcSenderQuality
{
public:
    static constexpr int SampleCount = 32;
    static constexpr int MaxLayerCount = 3;
    // A record unused for longer is expired.
    static constexpr qint64 ActivityTimeoutInMillis = 10000;

    SvcSenderQuality(const QByteArray &userSessionId, qint64 nowUtcMillis);

    const QByteArray &userSessionId() const { return m_userSessionId; }
    bool isActive(qint64 nowUtcMillis) const { return nowUtcMillis - m_lastActivityUtcMillis <= ActivityTimeoutInMillis; }
    void restartActivity(qint64 nowUtcMillis) { m_lastActivityUtcMillis = nowUtcMillis; }

    const QList<SvcPendingFrame> &samples() const { return m_samples; }
    double delayGrowth() const { return m_delayGrowth; }
    // Appends a confirmed frame; from SampleCount samples on, the oldest
    // leaves and the growth is smoothed.
    void addSample(const SvcPendingFrame &frame);

    int allowedLayerCount() const { return m_allowedLayerCount; }
    // Kept between 1 and MaxLayerCount.
    void setAllowedLayerCount(int count);
    // The layers of the sender's latest frame.
    int lastFrameLayerCount() const { return m_lastFrameLayerCount; }
    void setLastFrameLayerCount(int count) { m_lastFrameLayerCount = count; }
    // A raise forwards more of the sender's frames only while they carry
    // more layers than allowed.
    bool isRaisable() const { return m_allowedLayerCount < qMin(MaxLayerCount, m_lastFrameLayerCount); }

private:
    QByteArray m_userSessionId;
    qint64 m_lastActivityUtcMillis;
    QList<SvcPendingFrame> m_samples;
    double m_delayGrowth = 0;
    int m_allowedLayerCount = MaxLayerCount;
    int m_lastFrameLayerCount = MaxLayerCount;
};
