#pragma once

#include <QList>
#include <QString>

// Latency (mean ping time) and jitter (mean change between consecutive ping
// times) of one session, in milliseconds.
class PingScore
{
public:
    PingScore() = default;
    PingScore(qint16 latencyInMillis, qint16 jitterInMillis);

    // Means truncated toward zero; an empty list scores (0, 0).
    static PingScore fromPingTimes(const QList<qint16> &pingTimes);

    qint16 latencyInMillis() const { return m_latencyInMillis; }
    qint16 jitterInMillis() const { return m_jitterInMillis; }

    QString toString() const;

private:
    qint16 m_latencyInMillis = 0;
    qint16 m_jitterInMillis = 0;
};
