/*
 * Turns signals of the session and connection pools into events for a user's clients. Each handler
 * copies the ids it needs and posts the sending to the next event-loop turn. The created and
 * updated events look the session up again there and carry its state of that moment, so two quick
 * changes may send the same state twice.
 */
#include "UserSessionInfoWatcher.h"

#include "CorvanServer.h"
#include "TcpConnection.h"
#include "TcpConnectionFinder.h"
#include "TcpConnectionPool.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "client_server_protocol/UserSessionCreatedEvent.h"
#include "client_server_protocol/UserSessionDeletedEvent.h"
#include "client_server_protocol/UserSessionInfoUpdatedEvent.h"

#include <QTimer>

using namespace client_server_protocol;

UserSessionInfoWatcher::UserSessionInfoWatcher(CorvanServer *server, QObject *parent)
    : QObject(parent)
    , m_server(server)
{
    UserSessionPool *pool = m_server->userSessionPool();
    connect(pool, &UserSessionPool::userSessionCreated, this, [this](UserSession *session) {
        later([this, id = session->userSessionId()] { sendUserSessionCreatedEvent(id); });
    });
    connect(m_server->tcpConnectionPool(), &TcpConnectionPool::userSessionIdSet, this,
            [this](TcpConnection *connection) {
                later([this, id = connection->userSessionId()] { sendUserSessionInfoUpdatedEvent(id); });
            });
    connect(pool, &UserSessionPool::userSessionIsAboutToBeDestroyed, this, [this](UserSession *session) {
        // The session cannot be looked up any more when this runs, so the user id and the hash are
        // taken now.
        later([this, userId = session->userId(), hash = session->userSessionIdHash()] {
            sendUserSessionDeletedEvent(userId, hash);
        });
    });
    connect(pool, &UserSessionPool::lastConnectionForUserSessionIsAboutToBeDestroyed, this,
            [this](UserSession *session) {
                // The same loss may delete the session; the lookup by id then finds nothing and no
                // update is sent.
                later([this, id = session->userSessionId()] { sendUserSessionInfoUpdatedEvent(id); });
            });
}

void UserSessionInfoWatcher::sendUserSessionCreatedEvent(const QByteArray &userSessionId)
{
    if (const UserSession *session = m_server->userSessionPool()->userSessionByUserSessionId(userSessionId))
        TcpConnectionFinder(m_server).connectionsOfUser(session->userId())
            .sendToClient(UserSessionCreatedEvent(session->userSessionInfo()));
}

void UserSessionInfoWatcher::sendUserSessionInfoUpdatedEvent(const QByteArray &userSessionId)
{
    if (const UserSession *session = m_server->userSessionPool()->userSessionByUserSessionId(userSessionId))
        TcpConnectionFinder(m_server).connectionsOfUser(session->userId())
            .sendToClient(UserSessionInfoUpdatedEvent(session->userSessionInfo()));
}

void UserSessionInfoWatcher::sendUserSessionDeletedEvent(qint64 userId, const QByteArray &userSessionIdHash)
{
    // The session's destructor has deleted its own connections by now, so this goes to those the
    // user has left.
    TcpConnectionFinder(m_server).connectionsOfUser(userId).sendToClient(UserSessionDeletedEvent(userSessionIdHash));
}

void UserSessionInfoWatcher::later(std::function<void()> work)
{
    QTimer::singleShot(0, this, std::move(work));
}
