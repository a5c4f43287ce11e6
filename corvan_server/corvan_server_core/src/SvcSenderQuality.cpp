#include "SvcSenderQuality.h"

SvcSenderQuality::SvcSenderQuality(const QByteArray &userSessionId, qint64 nowUtcMillis)
    : m_userSessionId(userSessionId)
    , m_lastActivityUtcMillis(nowUtcMillis)
{
}

void SvcSenderQuality::addSample(const SvcPendingFrame &frame)
{
    m_samples.append(frame);
    // A server-time gap of 0 (two events made in the same millisecond)
    // measures nothing: dividing by it would leave infinity or NaN for the
    // record's life, so the growth stays as it was.
    if (m_samples.size() == SampleCount) {
        const double serverGap =
            double(m_samples.last().serverUtcTimestampInMillis) - double(m_samples.first().serverUtcTimestampInMillis);
        const double clientGap =
            double(m_samples.last().clientUtcTimestampInMillis) - double(m_samples.first().clientUtcTimestampInMillis);
        if (serverGap != 0)
            m_delayGrowth = (clientGap - serverGap) / serverGap;
    } else if (m_samples.size() > SampleCount) {
        const SvcPendingFrame &last = m_samples.last();
        const SvcPendingFrame &previous = m_samples.at(m_samples.size() - 2);
        const double serverGap = double(last.serverUtcTimestampInMillis) - double(previous.serverUtcTimestampInMillis);
        const double clientGap = double(last.clientUtcTimestampInMillis) - double(previous.clientUtcTimestampInMillis);
        if (serverGap != 0)
            m_delayGrowth = 0.95 * m_delayGrowth + 0.05 * (clientGap - serverGap) / serverGap;
        m_samples.removeFirst();
    }
}

void SvcSenderQuality::setAllowedLayerCount(int count)
{
    m_allowedLayerCount = qBound(1, count, MaxLayerCount);
}
