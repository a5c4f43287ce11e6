/*
 * Keeps one limiter per server as a named child object and answers whether a user's snapshot may
 * go now, leaving the bookkeeping to a UserPairLimiter.
 */
#include "CameraSnapshotLimiter.h"

namespace network_message_processor_impl {

namespace {

const QString &cameraSnapshotLimiterName()
{
    static const QString name = QStringLiteral("network_message_processor_impl::CameraSnapshotLimiter::instance");
    return name;
}

} // namespace

CameraSnapshotLimiter::CameraSnapshotLimiter(QObject *server)
    : QObject(server)
    , m_senders(QStringLiteral("camera snapshot"), IntervalInMillis, MaxRecentSnapshots)
{
    // instance finds the limiter by this name; without it each call would make a new one.
    setObjectName(cameraSnapshotLimiterName());
}

CameraSnapshotLimiter *CameraSnapshotLimiter::instance(QObject *server)
{
    if (auto *limiter = server->findChild<CameraSnapshotLimiter *>(cameraSnapshotLimiterName(),
                                                                   Qt::FindDirectChildrenOnly))
        return limiter;
    return new CameraSnapshotLimiter(server);
}

bool CameraSnapshotLimiter::take(qint64 userId)
{
    // For user 7 the pair is 7 with 7: he may send if 7 is in the returned set.
    return m_senders.take(userId, FlatSet<qint64>{userId}).contains(userId);
}

} // namespace network_message_processor_impl
