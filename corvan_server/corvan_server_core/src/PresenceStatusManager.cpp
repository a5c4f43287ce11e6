/*
 * Turns session, connection and engine signals into one status per user and tells clients of
 * changes. A signal merely puts a user id into m_userIdsToRefresh; a zero timer then empties that
 * set into refresh(), which compares the computed status with the recorded one. Ids that differ
 * move on to m_userIdsToAnnounce, which announceChanges() drains, at once or when a timer ends the
 * current interval. The recorded status can therefore be ahead of what clients have been told.
 */
#include "PresenceStatusManager.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "EngineEvent.h"
#include "IntercomSummaryManager.h"
#include "TcpConnection.h"
#include "TcpConnectionFinder.h"
#include "TcpConnectionPool.h"
#include "UserDeletedEngineEvent.h"
#include "UserEngine.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "client_server_protocol/NetworkMessage.h"
#include "client_server_protocol/PresenceStatusChangedEvent.h"

#include <QTimer>

#include <algorithm>

PresenceStatusManager::PresenceStatusManager(CorvanServer *server, QObject *parent)
    : QObject(parent)
    , m_server(server)
{
    UserSessionPool *pool = m_server->userSessionPool();
    connect(pool, &UserSessionPool::userSessionCreated, this, &PresenceStatusManager::scheduleRefresh);
    connect(pool, &UserSessionPool::userSessionIsAboutToBeDestroyed, this, &PresenceStatusManager::scheduleRefresh);
    connect(pool, &UserSessionPool::lastConnectionForUserSessionIsAboutToBeDestroyed, this,
            &PresenceStatusManager::scheduleRefresh);
    connect(pool, &UserSessionPool::userSessionIdleStateChanged, this, &PresenceStatusManager::scheduleRefresh);
    connect(pool, &UserSessionPool::userSessionUserIntercomSummaryChanged, this,
            &PresenceStatusManager::scheduleRefresh);
    connect(m_server->tcpConnectionPool(), &TcpConnectionPool::userSessionIdSet, this,
            &PresenceStatusManager::onUserSessionIdSet);
    connect(m_server->engine(), &Engine::engineEvent, this, &PresenceStatusManager::onEngineEvent);
}

PresenceStatus PresenceStatusManager::finalPresenceStatus(qint64 userId)
{
    // Looked up without a default value, so that a recorded Offline differs from no record at all.
    const auto found = m_finalPresenceStatuses.constFind(userId);
    if (found != m_finalPresenceStatuses.cend())
        return *found;
    // Not kept: the user's pending refresh would then find nothing new, and
    // those who did not ask would go on seeing him offline.
    return computeFinalPresenceStatus(userId);
}

void PresenceStatusManager::setPresenceStatus(qint64 userId, const PresenceStatus &presenceStatus)
{
    m_selectedPresenceStatuses.insert(userId, presenceStatus);
    scheduleRefreshByUserId(userId);
}

void PresenceStatusManager::onEngineEvent(const EngineEvent &event)
{
    if (event.type().value() == EngineEventType::UserDeleted)
        scheduleRefreshByUserId(static_cast<const UserDeletedEngineEvent &>(event).userId());
}

qsizetype PresenceStatusManager::keptStatusCount() const
{
    return m_selectedPresenceStatuses.size() + m_finalPresenceStatuses.size();
}

void PresenceStatusManager::onUserSessionIdSet(TcpConnection *connection)
{
    const QByteArray &userSessionId = connection->userSessionId();
    const UserSession *session = m_server->userSessionPool()->userSessionByUserSessionId(userSessionId);
    if (!session) {
        qCritical() << "UserSession not found by userSessionId"
                    << client_server_protocol::NetworkMessage::userSessionIdHash(userSessionId).toHex();
        return;
    }
    scheduleRefreshByUserId(session->userId());
}

void PresenceStatusManager::scheduleRefresh(UserSession *session)
{
    // The user id is read now: by the time the timer fires, the session may be gone.
    scheduleRefreshByUserId(session->userId());
}

void PresenceStatusManager::scheduleRefreshByUserId(qlonglong userId)
{
    // An empty set means that no timer is pending, so this test has to come before the insert.
    // Users 5, 7 and 5 again within a turn give one timer and the set {5, 7}.
    if (m_userIdsToRefresh.isEmpty())
        QTimer::singleShot(0, this, &PresenceStatusManager::refreshScheduled);
    m_userIdsToRefresh.insert(userId);
}

void PresenceStatusManager::refreshFinalPresenceStatus(qlonglong userId)
{
    refresh({userId});
}

void PresenceStatusManager::refreshScheduled()
{
    const QList<qint64> userIds(m_userIdsToRefresh.cbegin(), m_userIdsToRefresh.cend());
    // Cleared before the pass: an id scheduled while it runs then finds the set empty and starts a
    // timer of its own, instead of being wiped out with the old ones.
    m_userIdsToRefresh.clear();
    refresh(userIds);
}

void PresenceStatusManager::refresh(const QList<qint64> &userIds)
{
    for (const qint64 userId : userIds) {
        const PresenceStatus computed = computeFinalPresenceStatus(userId);
        // With Offline as the default, a first login that computes Available counts as a change,
        // while a user with neither record nor session causes no entry and no event.
        const PresenceStatus recorded = m_finalPresenceStatuses.value(userId, PresenceStatus::Offline);
        if (computed != recorded) {
            m_finalPresenceStatuses.insert(userId, computed);
            m_userIdsToAnnounce.insert(userId);
        }
        // A deleted user's statuses go once his sessions have: kept, every
        // user ever deleted would keep his for good. An absent status reads
        // as Offline, also for the announcement still to come.
        if (computed == PresenceStatus::Offline
            && m_server->engine()->userEngine()->findUserByUserId(userId).isNull()) {
            m_finalPresenceStatuses.remove(userId);
            m_selectedPresenceStatuses.remove(userId);
        }
    }
    if (m_userIdsToAnnounce.isEmpty() || m_isAnnouncementScheduled)
        return;
    // With 4 announcements per 250 ms, those at 0, 20, 40 and 60 ms go out at once, and a change
    // at 80 ms waits the remaining 170 ms together with whatever follows it.
    if (m_intervalEnd.hasExpired() || m_announcementsInInterval < AnnouncementsPerInterval) {
        announceChanges();
        return;
    }
    m_isAnnouncementScheduled = true;
    QTimer::singleShot(m_intervalEnd.remainingTime(), this, &PresenceStatusManager::announceChanges);
}

void PresenceStatusManager::announceChanges()
{
    // Reset before the early return below, since a flag left true would hold back all later
    // announcements.
    m_isAnnouncementScheduled = false;
    const TcpConnectionFinder finder(m_server);
    // Users heard by the same users share one event: in a room, all of it.
    QHash<QList<qint64>, QMap<qint64, PresenceStatus>> changesByHearers;
    // A change undone meanwhile goes out too: a client that asked for the
    // statuses in between may hold the undone one.
    for (const qint64 userId : std::as_const(m_userIdsToAnnounce))
        changesByHearers[finder.adminAndRelatedUserIds(userId)].insert(
            userId, m_finalPresenceStatuses.value(userId, PresenceStatus::Offline));
    m_userIdsToAnnounce.clear();
    if (changesByHearers.isEmpty())
        return;
    // If users 1 and 2 are heard by {3, 4} and user 5 by {4, 6}, two events go out, and user 4
    // gets both.
    for (auto it = changesByHearers.cbegin(); it != changesByHearers.cend(); ++it)
        finder.connectionsOfUsers(it.key()).sendToClient(
            client_server_protocol::PresenceStatusChangedEvent(it.value()));
    // A new interval starts with the first announcement after the old one ran out, not on a fixed
    // grid, and that announcement already counts as one of the four.
    if (m_intervalEnd.hasExpired()) {
        m_intervalEnd.setRemainingTime(AnnouncementIntervalMs);
        m_announcementsInInterval = 0;
    }
    ++m_announcementsInInterval;
}

PresenceStatus PresenceStatusManager::computeFinalPresenceStatus(qint64 userId) const
{
    const QList<UserSession *> sessions = m_server->userSessionPool()->userSessionsByUserId(userId);
    if (sessions.isEmpty())
        return PresenceStatus::Offline;
    const PresenceStatus selected = m_selectedPresenceStatuses.value(userId, PresenceStatus::Available);
    // Selecting Available pins nothing: it reads like no selection, and the user can still become
    // Away or BusyMeeting.
    if (selected != PresenceStatus::Available)
        return selected;
    // Tested before the intercom: a user idle in all his sessions is Away even while the summary
    // lists a room for him.
    if (isEveryUserSessionIsIdleOrNoConnections(sessions))
        return PresenceStatus::Away;
    const UserIntercomSummary summary = m_server->intercomSummaryManager()->userIntercomSummary(userId);
    if (!summary.roomIdsToReceiveAudioFrom().list().isEmpty() || !summary.roomIdsToStreamAudioTo().list().isEmpty())
        return PresenceStatus::BusyMeeting;
    return PresenceStatus::Available;
}

bool PresenceStatusManager::isEveryUserSessionIsIdleOrNoConnections(const QList<UserSession *> &sessions) const
{
    // all_of is true for an empty list, which would read as Away. The caller has already returned
    // Offline for that case.
    if (sessions.isEmpty()) {
        qCritical() << "Must never enter here";
        return false;
    }
    const TcpConnectionPool *connections = m_server->tcpConnectionPool();
    // One session that is active and connected is enough for false: an idle laptop and a phone
    // without a connection give true, and a desktop in use besides them gives false.
    return std::all_of(sessions.cbegin(), sessions.cend(), [connections](const UserSession *session) {
        return session->isIdle() || connections->connectionsByUserSessionId(session->userSessionId()).isEmpty();
    });
}
