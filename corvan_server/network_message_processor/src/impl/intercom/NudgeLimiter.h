#pragma once

#include "FlatSet.h"
#include "UserPairLimiter.h"

#include <QObject>

namespace network_message_processor_impl {

// Lets one user nudge another at most once in IntervalInMillis: a loop of
// nudges buzzes the target once, and asks the push services for one push
// per device, instead of one per request. Main thread only.
class NudgeLimiter : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 IntervalInMillis = 5000;
    // Pairs of sender and target remembered within the interval; past them
    // a nudge goes to nobody.
    static constexpr qsizetype MaxRecentNudges = 100000;

    // The limiter that is the server's direct child, made on first use.
    static NudgeLimiter *instance(QObject *server);

    // The targets the sender may nudge now, counted as nudged; the others
    // are logged.
    FlatSet<qint64> take(qint64 senderUserId, const FlatSet<qint64> &targetUserIds);

private:
    explicit NudgeLimiter(QObject *server);

    UserPairLimiter m_pairs;
};

} // namespace network_message_processor_impl
