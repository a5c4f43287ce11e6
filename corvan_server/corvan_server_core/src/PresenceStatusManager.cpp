#include "PresenceStatusManager.h"

#include "CorvanServer.h"
#include "IntercomSummaryManager.h"
#include "TcpConnection.h"
#include "TcpConnectionFinder.h"
#include "TcpConnectionPool.h"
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
}

PresenceStatus PresenceStatusManager::finalPresenceStatus(qint64 userId)
{
    const auto found = m_finalPresenceStatuses.constFind(userId);
    if (found != m_finalPresenceStatuses.cend())
        return *found;
    const PresenceStatus computed = computeFinalPresenceStatus(userId);
    m_finalPresenceStatuses.insert(userId, computed);
    return computed;
}

void PresenceStatusManager::setPresenceStatus(qint64 userId, const PresenceStatus &presenceStatus)
{
    m_selectedPresenceStatuses.insert(userId, presenceStatus);
    scheduleRefreshByUserId(userId);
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
    scheduleRefreshByUserId(session->userId());
}

void PresenceStatusManager::scheduleRefreshByUserId(qlonglong userId)
{
    if (m_userIdsToRefresh.contains(userId))
        return;
    m_userIdsToRefresh.insert(userId);
    QTimer::singleShot(0, this, [this, userId] {
        m_userIdsToRefresh.remove(userId);
        refreshFinalPresenceStatus(userId);
    });
}

void PresenceStatusManager::refreshFinalPresenceStatus(qlonglong userId)
{
    const PresenceStatus computed = computeFinalPresenceStatus(userId);
    if (computed == m_finalPresenceStatuses.value(userId, PresenceStatus::Offline))
        return;
    m_finalPresenceStatuses.insert(userId, computed);
    TcpConnectionFinder(m_server)
        .connectionsOfAdminsAndRelatedUsers(userId)
        .sendToClient(client_server_protocol::PresenceStatusChangedEvent({{userId, computed}}));
}

PresenceStatus PresenceStatusManager::computeFinalPresenceStatus(qint64 userId) const
{
    const QList<UserSession *> sessions = m_server->userSessionPool()->userSessionsByUserId(userId);
    if (sessions.isEmpty())
        return PresenceStatus::Offline;
    const PresenceStatus selected = m_selectedPresenceStatuses.value(userId, PresenceStatus::Available);
    if (selected != PresenceStatus::Available)
        return selected;
    if (isEveryUserSessionIsIdleOrNoConnections(sessions))
        return PresenceStatus::Away;
    const UserIntercomSummary summary = m_server->intercomSummaryManager()->userIntercomSummary(userId);
    if (!summary.roomIdsToReceiveAudioFrom().list().isEmpty() || !summary.roomIdsToStreamAudioTo().list().isEmpty())
        return PresenceStatus::BusyMeeting;
    return PresenceStatus::Available;
}

bool PresenceStatusManager::isEveryUserSessionIsIdleOrNoConnections(const QList<UserSession *> &sessions) const
{
    if (sessions.isEmpty()) {
        qCritical() << "Must never enter here";
        return false;
    }
    const TcpConnectionPool *connections = m_server->tcpConnectionPool();
    return std::all_of(sessions.cbegin(), sessions.cend(), [connections](const UserSession *session) {
        return session->isIdle() || connections->connectionsByUserSessionId(session->userSessionId()).isEmpty();
    });
}
