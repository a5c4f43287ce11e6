#pragma once

#include "UserPairLimiter.h"

#include <QObject>

namespace network_message_processor_impl {

// Lets one user broadcast a camera snapshot at most once in
// IntervalInMillis: each one goes to every user who shares a room with him,
// so a client sending them in a loop would multiply its traffic by all of
// them. Main thread only.
class CameraSnapshotLimiter : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 IntervalInMillis = 5000;
    // Senders remembered within the interval; past them a snapshot goes to
    // nobody.
    static constexpr qsizetype MaxRecentSnapshots = 100000;

    // The limiter that is the server's direct child, made on first use.
    static CameraSnapshotLimiter *instance(QObject *server);

    // Whether the user may broadcast a snapshot now, counted as sent; a
    // refusal is logged.
    bool take(qint64 userId);

private:
    explicit CameraSnapshotLimiter(QObject *server);

    // Pairs of the sender with himself.
    UserPairLimiter m_senders;
};

} // namespace network_message_processor_impl
