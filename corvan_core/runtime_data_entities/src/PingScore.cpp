/*
 * Reduces a session's ping times to a mean and a mean change, both in whole milliseconds.
 */
#include "PingScore.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

#include <cstdlib>

PingScore::PingScore(qint16 latencyInMillis, qint16 jitterInMillis)
    : m_latencyInMillis(latencyInMillis)
    , m_jitterInMillis(jitterInMillis)
{
}

// For 10, 14, 11 the sum is 35 and the changes are 4 + 3 = 7, so the score is 35 / 3 = 11 and 7 /
// 2 = 3.
PingScore PingScore::fromPingTimes(const QList<qint16> &pingTimes)
{
    const qint64 count = pingTimes.size();
    // Also keeps the division by count below from dividing by zero.
    if (count == 0)
        return {};
    // 64-bit sums: 32 bits would overflow after about 65 000 samples.
    qint64 sum = 0;
    qint64 changes = 0;
    for (qint64 i = 0; i < count; ++i) {
        sum += pingTimes.at(i);
        if (i > 0)
            changes += std::abs(qint64(pingTimes.at(i)) - pingTimes.at(i - 1));
    }
    // n samples have n - 1 changes; a single sample has none and gets a jitter of 0.
    const qint64 jitter = count > 1 ? changes / (count - 1) : 0;
    // The low 16 bits: a mean change above 32767 wraps like the wire value.
    return PingScore(qint16(quint16(sum / count)), qint16(quint16(jitter)));
}

QString PingScore::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("PingScore::toString")));
    builder.add(QStringLiteral("m_latencyInMillis"), QString::number(m_latencyInMillis));
    builder.add(QStringLiteral("m_jitterInMillis"), QString::number(m_jitterInMillis));
    return builder.toString();
}
