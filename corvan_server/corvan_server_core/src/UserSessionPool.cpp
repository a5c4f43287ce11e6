/*
 * Creates the sessions and finds them by id, by id hash, by user and by room. Each session is
 * entered in all indexes before userSessionCreated goes out, and leaves them when its destructor
 * announces itself. The sessions' signals are passed on as signals of the pool, so that listeners
 * connect once and not to each session. The pool also watches dying connections, to tell a session
 * when it loses its last one.
 */
#include "UserSessionPool.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "TcpConnection.h"
#include "TcpConnectionPool.h"
#include "UserEngine.h"
#include "UserSession.h"
#include "UserSessionExpirer.h"

#include <QSet>

UserSessionPool::UserSessionPool(CorvanServer *server, QObject *parent)
    : QObject(parent)
    , m_server(server)
{
    connect(m_server->tcpConnectionPool(), &TcpConnectionPool::connectionIsAboutToBeDestroyed, this,
            &UserSessionPool::onConnectionIsAboutToBeDestroyed);
}

UserSessionPool::~UserSessionPool()
{
    // Silences only the pool's own signals. The sessions' signals still reach the pool's slots,
    // which take each one out of the indexes.
    blockSignals(true);
    // A copy, because each deletion removes its entry from the hash. The sessions are deleted here
    // and not left to QObject, since by then the indexes would be gone.
    const QList<UserSession *> sessions = m_userSessionByUserSessionId.values();
    qDeleteAll(sessions);
}

UserSession *UserSessionPool::createUserSession(qint64 userId, const QByteArray &userSessionId,
                                                const ClientType &clientType, const QString &clientDeviceToken,
                                                const QString &voIpDeviceToken,
                                                const QByteArray &pushNotificationEncryptionKey,
                                                bool isClientSignedByProductionCertificate)
{
    // Runs before the new session exists, so that one is neither counted nor chosen to end.
    endLeastRecentlyUsedUserSessionBeyondBound(userId, clientType);
    auto *session = new UserSession(userId, userSessionId, clientType, clientDeviceToken, voIpDeviceToken,
                                    pushNotificationEncryptionKey, isClientSignedByProductionCertificate, m_server,
                                    this);
    m_userSessionByUserSessionId.insert(session->userSessionId(), session);
    m_userSessionByUserSessionIdHash.insert(session->userSessionIdHash(), session);
    // The numbers only grow, and the user's map holds the newest session first, so the lookups by
    // user return sessions in that order.
    m_userSessionsByUserId[userId].emplace(++m_lastCreationNumber, session);
    // The way back from a session to its number, which is needed to erase it from the user's map.
    m_creationNumberByUserSession.insert(session, m_lastCreationNumber);
    connect(session, &UserSession::ending, this, &UserSessionPool::userSessionEnding);
    connect(session, &UserSession::isAboutToBeDestroyed, this, &UserSessionPool::onUserSessionIsAboutToBeDestroyed);
    // This signal and the next carry no session, so they go through slots that add it from
    // sender(); the others are connected signal to signal.
    connect(session, &UserSession::idleStateChanged, this, &UserSessionPool::onUserSessionIdleStateChanged);
    connect(session, &UserSession::userIntercomSummaryChanged, this,
            &UserSessionPool::onUserSessionUserIntercomSummaryChanged);
    connect(session, &UserSession::userSessionDiagnosticSettingsChanged, this,
            &UserSessionPool::userSessionDiagnosticSettingsChanged);
    connect(session, &UserSession::udpCryptKeyChanged, this, &UserSessionPool::userSessionUdpCryptKeyChanged);
    connect(session, &UserSession::clientDeviceTokenChanged, this,
            &UserSessionPool::userSessionClientDeviceTokenChanged);
    connect(session, &UserSession::voIpDeviceTokenChanged, this, &UserSessionPool::userSessionVoIpDeviceTokenChanged);
    connect(session, &UserSession::pushNotificationEncryptionKeyChanged, this,
            &UserSessionPool::userSessionPushNotificationEncryptionKeyChanged);
    connect(session, &UserSession::userPushNotificationOptionsChanged, this,
            &UserSessionPool::userPushNotificationOptionsChanged);
    emit userSessionCreated(session);
    return session;
}

// Null for an unknown id, and callers have to check for it.
UserSession *UserSessionPool::userSessionByUserSessionId(const QByteArray &userSessionId) const
{
    return m_userSessionByUserSessionId.value(userSessionId);
}

UserSession *UserSessionPool::userSessionByUserSessionIdHash(const QByteArray &userSessionIdHash) const
{
    return m_userSessionByUserSessionIdHash.value(userSessionIdHash);
}

QList<UserSession *> UserSessionPool::userSessionsByUserId(qint64 userId) const
{
    QList<UserSession *> sessions;
    appendUserSessionsOfUser(userId, &sessions);
    return sessions;
}

// A user id given twice puts that user's sessions in the list twice; duplicates are dropped only
// in the lookup by rooms.
QList<UserSession *> UserSessionPool::userSessionsByUserIds(const QList<qint64> &userIds) const
{
    QList<UserSession *> sessions;
    sessions.reserve(userIds.size());
    for (qint64 userId : userIds)
        appendUserSessionsOfUser(userId, &sessions);
    return sessions;
}

QList<UserSession *> UserSessionPool::userSessionsByRoomIds(const QList<qint64> &roomIds) const
{
    QList<UserSession *> sessions;
    if (roomIds.size() == 1) {
        // One room's members are distinct already.
        const FlatSet<qint64> memberIds = m_server->engine()->userEngine()->userIdsByRoomId(roomIds.first());
        sessions.reserve(memberIds.list().size());
        for (qint64 userId : memberIds.list())
            appendUserSessionsOfUser(userId, &sessions);
        return sessions;
    }
    // Rooms share members; a set keeps large rooms linear.
    QSet<qint64> userIdsSeen;
    // Rooms with the members 1, 2 and 2, 3 give the sessions of 1, 2 and 3, those of user 2 once.
    // No rooms give an empty list.
    for (qint64 roomId : roomIds) {
        const FlatSet<qint64> memberIds = m_server->engine()->userEngine()->userIdsByRoomId(roomId);
        for (qint64 userId : memberIds.list()) {
            if (!userIdsSeen.contains(userId)) {
                userIdsSeen.insert(userId);
                appendUserSessionsOfUser(userId, &sessions);
            }
        }
    }
    return sessions;
}

void UserSessionPool::appendUserSessionsOfUser(qint64 userId, QList<UserSession *> *sessions) const
{
    // Without a copy of the user's index: a room's events look up every
    // member for every message.
    const auto found = m_userSessionsByUserId.constFind(userId);
    if (found == m_userSessionsByUserId.cend())
        return;
    for (const auto &[creationNumber, session] : found.value())
        sessions->append(session);
}

// Makes room for one login by ending at most one session of the same client type. Sessions already
// ending are passed over: they are leaving anyway, and ending one again would free no place.
void UserSessionPool::endLeastRecentlyUsedUserSessionBeyondBound(qint64 userId, const ClientType &clientType)
{
    const auto found = m_userSessionsByUserId.constFind(userId);
    if (found == m_userSessionsByUserId.cend())
        return;
    int count = 0;
    UserSession *leastRecentlyUsed = nullptr;
    // Oldest first, so that of equal last accesses the oldest session goes.
    for (auto it = found->crbegin(); it != found->crend(); ++it) {
        UserSession *session = it->second;
        if (session->clientType() != clientType || session->isEnding())
            continue;
        ++count;
        // The comparison is strict, so the first session met keeps its place on a tie.
        if (!leastRecentlyUsed
            || session->userSessionExpirer()->lastAccessedByClientUtcMillis()
                   < leastRecentlyUsed->userSessionExpirer()->lastAccessedByClientUtcMillis())
            leastRecentlyUsed = session;
    }
    // The session about to be created is not in the count. With a bound of 3, two live sessions
    // leave room, while three make one end. Past this point a positive bound guarantees that a
    // candidate was found.
    if (count < MaxUserSessionsPerClientType)
        return;
    qInfo().noquote() << "UserSession" << leastRecentlyUsed->userSessionIdHash().toHex() << "of userId"
                      << userId << "ends: the user logged in with more than" << MaxUserSessionsPerClientType
                      << clientType.name() << "sessions, this one was the least recently used.";
    leastRecentlyUsed->end();
}

QList<UserSession *> UserSessionPool::allUserSessions() const
{
    return m_userSessionByUserSessionId.values();
}

void UserSessionPool::onUserSessionIsAboutToBeDestroyed(UserSession *session)
{
    // Goes out before the removals, so listeners can still find the session by its id, its hash or
    // its user.
    emit userSessionIsAboutToBeDestroyed(session);
    m_userSessionByUserSessionId.remove(session->userSessionId());
    m_userSessionByUserSessionIdHash.remove(session->userSessionIdHash());
    const auto sessionsOfUser = m_userSessionsByUserId.find(session->userId());
    if (sessionsOfUser == m_userSessionsByUserId.end())
        return;
    // take() hands over the creation number and drops the reverse entry in one step, so no key
    // stays behind for a deleted session.
    sessionsOfUser->erase(m_creationNumberByUserSession.take(session));
    // Without this the hash would keep an empty map for each user who has no session left.
    if (sessionsOfUser->empty())
        m_userSessionsByUserId.erase(sessionsOfUser);
}

void UserSessionPool::onUserSessionIdleStateChanged()
{
    // sender() is set only while a signal calls this slot, and the cast holds because only
    // sessions are connected to it. A direct call would pass on a wrong pointer.
    emit userSessionIdleStateChanged(static_cast<UserSession *>(sender()));
}

void UserSessionPool::onUserSessionUserIntercomSummaryChanged()
{
    emit userSessionUserIntercomSummaryChanged(static_cast<UserSession *>(sender()));
}

// Finds out whether a session is losing its last connection. Connections not bound to a session
// carry an empty id and are passed over.
void UserSessionPool::onConnectionIsAboutToBeDestroyed(TcpConnection *connection)
{
    const QByteArray &userSessionId = connection->userSessionId();
    if (userSessionId.isEmpty())
        return;
    // The dying connection is still in the list, so a size of 1 means that it is the last; with 2
    // another one remains.
    if (m_server->tcpConnectionPool()->connectionsByUserSessionId(userSessionId).size() != 1)
        return;
    UserSession *session = userSessionByUserSessionId(userSessionId);
    // A session that is ending deletes its own connections.
    if (!session || session->isBeingDestroyed())
        return;
    // Sent before the session's own handling, so listeners still see the idle state, summary and
    // diagnostic settings it had while connected.
    emit lastConnectionForUserSessionIsAboutToBeDestroyed(session);
    session->onLastTcpConnectionForThisSessionIsAboutToBeDestroyed();
}
