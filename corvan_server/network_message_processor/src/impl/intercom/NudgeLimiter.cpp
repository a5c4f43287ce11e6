/*
 * Keeps one limiter for each server object by storing it as a named direct child, and leaves the
 * counting of pairs to UserPairLimiter.
 */
#include "NudgeLimiter.h"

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
    , m_pairs(QStringLiteral("nudge"), IntervalInMillis, MaxRecentNudges)
{
    setObjectName(nudgeLimiterName());
}

NudgeLimiter *NudgeLimiter::instance(QObject *server)
{
    // Finds the limiter by the name its constructor sets; without that name every call would make
    // another one with no nudges remembered.
    if (auto *limiter = server->findChild<NudgeLimiter *>(nudgeLimiterName(), Qt::FindDirectChildrenOnly))
        return limiter;
    return new NudgeLimiter(server);
}

FlatSet<qint64> NudgeLimiter::take(qint64 senderUserId, const FlatSet<qint64> &targetUserIds)
{
    return m_pairs.take(senderUserId, targetUserIds);
}

} // namespace network_message_processor_impl
