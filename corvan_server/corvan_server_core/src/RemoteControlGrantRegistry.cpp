#include "RemoteControlGrantRegistry.h"

#include "CorvanServer.h"
#include "RemoteControlAccessKeeper.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include <QMetaObject>

RemoteControlGrantRegistry::RemoteControlGrantRegistry(CorvanServer *server)
    : QObject(server)
{
    connect(server->userSessionPool(), &UserSessionPool::userSessionCreated, this,
            &RemoteControlGrantRegistry::onUserSessionCreated);
    connect(server->userSessionPool(), &UserSessionPool::userSessionIsAboutToBeDestroyed, this,
            &RemoteControlGrantRegistry::onUserSessionIsAboutToBeDestroyed);
}

void RemoteControlGrantRegistry::setGrantedUserIds(RemoteControlAccessKeeper *keeper, const FlatSet<qint64> &before,
                                                   const FlatSet<qint64> &after)
{
    for (qint64 userId : before.list()) {
        if (after.contains(userId))
            continue;
        const auto it = m_keepersByGrantedUserId.find(userId);
        if (it == m_keepersByGrantedUserId.end())
            continue;
        it->removeOne(keeper);
        if (it->isEmpty())
            m_keepersByGrantedUserId.erase(it);
    }
    for (qint64 userId : after.list()) {
        if (!before.contains(userId))
            m_keepersByGrantedUserId[userId].append(keeper);
    }
}

void RemoteControlGrantRegistry::onUserSessionCreated(UserSession *session)
{
    const auto it = m_keepersByGrantedUserId.constFind(session->userId());
    if (it == m_keepersByGrantedUserId.cend())
        return;
    // On a later turn, once the new session is set up; the call goes with
    // its keeper if that is deleted first.
    const QByteArray userSessionId = session->userSessionId();
    for (RemoteControlAccessKeeper *keeper : *it) {
        QMetaObject::invokeMethod(
            keeper, [keeper, userSessionId] { keeper->sendGrantsToUserSession(userSessionId); }, Qt::QueuedConnection);
    }
}

void RemoteControlGrantRegistry::onUserSessionIsAboutToBeDestroyed(UserSession *session)
{
    // The session is still in the pool, so the events name its user.
    RemoteControlAccessKeeper *keeper = session->remoteControlAccessKeeper();
    if (keeper && !keeper->grantedUserIds().list().isEmpty())
        keeper->revokeAll();
}
