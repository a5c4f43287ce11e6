#include "NudgeLimiter.h"

#include "GreenTimer.h"

#include <QDebug>

namespace network_message_processor_impl {

namespace {

const QString &nudgeLimiterName()
{
    static const QString name = QStringLiteral("network_message_processor_impl::NudgeLimiter::instance");
    return name;
}

} // namespace

NudgeLimiter::NudgeLimiter(QObject *server)
    : QObject(server)
{
    setObjectName(nudgeLimiterName());
}

NudgeLimiter *NudgeLimiter::instance(QObject *server)
{
    if (auto *limiter = server->findChild<NudgeLimiter *>(nudgeLimiterName(), Qt::FindDirectChildrenOnly))
        return limiter;
    return new NudgeLimiter(server);
}

FlatSet<qint64> NudgeLimiter::take(qint64 senderUserId, const FlatSet<qint64> &targetUserIds)
{
    const qint64 now = GreenTimer::threadSteadyClockNow();
    // Oldest first: what has passed the interval leaves from the front.
    while (!m_recentNudges.isEmpty() && now - m_recentNudges.head().first >= IntervalInMillis)
        m_recentPairs.remove(m_recentNudges.dequeue().second);
    QList<qint64> allowed;
    qsizetype repeated = 0;
    qsizetype overBound = 0;
    for (qint64 targetUserId : targetUserIds.list()) {
        const SenderAndTarget pair(senderUserId, targetUserId);
        if (m_recentPairs.contains(pair)) {
            ++repeated;
        } else if (m_recentNudges.size() >= MaxRecentNudges) {
            ++overBound;
        } else {
            m_recentPairs.insert(pair);
            m_recentNudges.enqueue({now, pair});
            allowed.append(targetUserId);
        }
    }
    if (repeated > 0)
        qDebug() << "userId" << senderUserId << "nudged" << repeated << "user(s) again within" << IntervalInMillis
                 << "ms, skipped";
    if (overBound > 0)
        qWarning() << "Too many nudges in the last" << IntervalInMillis << "ms, skipped" << overBound
                   << "of userId" << senderUserId;
    return FlatSet<qint64>(allowed);
}

} // namespace network_message_processor_impl
