#include "UserPairLimiter.h"

#include "GreenTimer.h"

#include <QDebug>

UserPairLimiter::UserPairLimiter(const QString &what, qint64 intervalInMillis, qsizetype maxRecentPairs)
    : m_what(what)
    , m_intervalInMillis(intervalInMillis)
    , m_maxRecentPairs(maxRecentPairs)
{
}

FlatSet<qint64> UserPairLimiter::take(qint64 senderUserId, const FlatSet<qint64> &targetUserIds)
{
    const qint64 now = GreenTimer::threadSteadyClockNow();
    // Oldest first: what has passed the interval leaves from the front.
    while (!m_recentTakes.isEmpty() && now - m_recentTakes.head().first >= m_intervalInMillis)
        m_recentPairs.remove(m_recentTakes.dequeue().second);
    QList<qint64> allowed;
    qsizetype repeated = 0;
    qsizetype overBound = 0;
    for (qint64 targetUserId : targetUserIds.list()) {
        const SenderAndTarget pair(senderUserId, targetUserId);
        if (m_recentPairs.contains(pair)) {
            ++repeated;
        } else if (m_recentTakes.size() >= m_maxRecentPairs) {
            ++overBound;
        } else {
            m_recentPairs.insert(pair);
            m_recentTakes.enqueue({now, pair});
            allowed.append(targetUserId);
        }
    }
    if (repeated > 0)
        qDebug().noquote() << "userId" << senderUserId << "sent a" << m_what << "to" << repeated
                           << "user(s) again within" << m_intervalInMillis << "ms, skipped";
    if (overBound > 0)
        qWarning().noquote() << "Too many" << m_what << "targets in the last" << m_intervalInMillis
                             << "ms, skipped" << overBound << "of userId" << senderUserId;
    return FlatSet<qint64>(allowed);
}
