/*
 * Lets a sender reach the same target once per interval and returns the targets allowed now.
 * take() first retires old takes, then tests each target for a repeat, the overall bound and the
 * sender's own bound. The queue, the pair set and the counts per sender describe the same takes,
 * so they must change together.
 */
#include "UserPairLimiter.h"

#include "GreenTimer.h"

#include <QDebug>

UserPairLimiter::UserPairLimiter(const QString &what, qint64 intervalInMillis, qsizetype maxRecentPairs,
                                 qsizetype maxTargetsPerSender)
    : m_what(what)
    , m_intervalInMillis(intervalInMillis)
    , m_maxRecentPairs(maxRecentPairs)
    , m_maxTargetsPerSender(maxTargetsPerSender)
{
}

FlatSet<qint64> UserPairLimiter::take(qint64 senderUserId, const FlatSet<qint64> &targetUserIds)
{
    const qint64 now = GreenTimer::threadSteadyClockNow();
    // Oldest first: what has passed the interval leaves from the front.
    while (!m_recentTakes.isEmpty() && now - m_recentTakes.head().first >= m_intervalInMillis) {
        const SenderAndTarget gone = m_recentTakes.dequeue().second;
        m_recentPairs.remove(gone);
        // Forgotten with the pair, so a repeat after its next take is logged once again.
        m_loggedRepeats.remove(gone);
        const auto count = m_recentTakeCountsBySender.find(gone.first);
        // The entry exists, because every queued take also raised its sender's count.
        if (--*count == 0)
            m_recentTakeCountsBySender.erase(count);
    }
    QList<qint64> allowed;
    qsizetype repeated = 0;
    bool isRepeatToLog = false;
    qsizetype overBound = 0;
    qsizetype overSenderBound = 0;
    // This creates a zero entry for a new sender, which is removed below if nothing was taken.
    qsizetype &senderTakes = m_recentTakeCountsBySender[senderUserId];
    for (qint64 targetUserId : targetUserIds.list()) {
        const SenderAndTarget pair(senderUserId, targetUserId);
        // A repeat does not renew the interval: with 1000 ms and a take at 0, a try at 900 is
        // refused and one at 1000 is allowed.
        if (m_recentPairs.contains(pair)) {
            ++repeated;
            if (!m_loggedRepeats.contains(pair)) {
                m_loggedRepeats.insert(pair);
                isRepeatToLog = true;
            }
        } else if (m_recentTakes.size() >= m_maxRecentPairs) {
            // Nothing is recorded for a target over a bound, so it may be tried again at any time.
            ++overBound;
        } else if (m_maxTargetsPerSender > 0 && senderTakes >= m_maxTargetsPerSender) {
            ++overSenderBound;
        } else {
            m_recentPairs.insert(pair);
            m_recentTakes.enqueue({now, pair});
            ++senderTakes;
            allowed.append(targetUserId);
        }
    }
    if (senderTakes == 0)
        m_recentTakeCountsBySender.remove(senderUserId);
    if (isRepeatToLog)
        qDebug().noquote() << "userId" << senderUserId << "sent a" << m_what << "to" << repeated
                           << "user(s) again within" << m_intervalInMillis << "ms, skipped";
    if (overBound > 0)
        qWarning().noquote() << "Too many" << m_what << "targets in the last" << m_intervalInMillis
                             << "ms, skipped" << overBound << "of userId" << senderUserId;
    if (overSenderBound > 0)
        qDebug().noquote() << "userId" << senderUserId << "reached" << m_maxTargetsPerSender << m_what
                           << "targets within" << m_intervalInMillis << "ms, skipped" << overSenderBound;
    return FlatSet<qint64>(allowed);
}
