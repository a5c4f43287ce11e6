#include "UserSessionPreserver.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "GreenTimer.h"
#include "UserEngine.h"
#include "UserSession.h"
#include "UserSessionExpirer.h"
#include "UserSessionPool.h"
#include "UserSessionSnapshotEngine.h"

#include <QTimer>

#include <algorithm>

UserSessionPreserver::UserSessionPreserver(CorvanServer *server, QObject *parent)
    : QObject(parent)
    , m_server(server)
{
    UserSessionPool *pool = m_server->userSessionPool();
    for (auto signal : {&UserSessionPool::userSessionCreated, &UserSessionPool::userSessionClientDeviceTokenChanged,
                        &UserSessionPool::userSessionVoIpDeviceTokenChanged,
                        &UserSessionPool::userSessionPushNotificationEncryptionKeyChanged,
                        &UserSessionPool::userPushNotificationOptionsChanged})
        connect(pool, signal, this, &UserSessionPreserver::saveUserSessionSnapshot);
    connect(pool, &UserSessionPool::userSessionEnding, this, &UserSessionPreserver::onUserSessionEnding);
    connect(pool, &UserSessionPool::userSessionIsAboutToBeDestroyed, this,
            &UserSessionPreserver::deleteUserSessionSnapshot);
    // A turn whose COMMIT failed was rolled back with its snapshot writes: a
    // session ended in it keeps its row, and the next start would bring
    // back a session its client logged out of.
    connect(m_server->engine(), &Engine::writeTransactionStored, this, [this](qint64, bool isStored) {
        if (!isStored)
            m_isWholeSaveDue = true;
    });
    m_timer = new GreenTimer(this);
    connect(m_timer, &GreenTimer::timeout, this, &UserSessionPreserver::saveAllUserSessionSnapshots);
    m_timer->start(SaveAllIntervalInMillis);
    QTimer::singleShot(0, this, &UserSessionPreserver::restoreUserSessionsFromSnapshots);
}

bool UserSessionPreserver::isPreservable(const UserSession *session)
{
    return session->clientType() == ClientType::Web
           || (session->clientType().isMobile() && !session->clientDeviceToken().isEmpty());
}

void UserSessionPreserver::saveUserSessionSnapshot(UserSession *session)
{
    // An ended session's snapshot is gone already and stays so.
    if (!isPreservable(session) || session->isEnding())
        return;
    const UserSessionSnapshot snapshot = snapshotOf(session);
    m_server->engine()->userSessionSnapshotEngine()->addUserSessionSnapshot(snapshot);
    m_savedLastAccessByUserSession.insert(session, snapshot.lastAccessedByClientUtcMillis());
}

void UserSessionPreserver::onUserSessionEnding(UserSession *session)
{
    // Only a stored one: a login whose snapshot could not be stored ends
    // its session within the failing turn, which takes no further write.
    if (m_savedLastAccessByUserSession.contains(session))
        deleteUserSessionSnapshot(session);
}

void UserSessionPreserver::deleteUserSessionSnapshot(UserSession *session)
{
    m_savedLastAccessByUserSession.remove(session);
    m_server->engine()->userSessionSnapshotEngine()->deleteUserSessionSnapshotByUserSessionId(
        session->userSessionId());
}

void UserSessionPreserver::saveAllUserSessionSnapshots()
{
    // Not before the restore: the rows are still the sessions to restore.
    if (m_isWholeSaveDue && m_isRestored) {
        saveWholeUserSessionSnapshots();
        return;
    }
    // Every other change is saved when it happens; a session no message
    // reached since the last save costs no write.
    for (auto it = m_savedLastAccessByUserSession.begin(); it != m_savedLastAccessByUserSession.end(); ++it) {
        const UserSession *session = it.key();
        const qint64 lastAccess = session->userSessionExpirer()->lastAccessedByClientUtcMillis();
        if (lastAccess == it.value())
            continue;
        m_server->engine()->userSessionSnapshotEngine()->addUserSessionSnapshot(snapshotOf(session));
        it.value() = lastAccess;
    }
}

void UserSessionPreserver::saveWholeUserSessionSnapshots()
{
    // Cleared first: a lost turn of this save sets it again, for the next
    // minute rather than the next turn.
    m_isWholeSaveDue = false;
    QList<UserSessionSnapshot> snapshots;
    snapshots.reserve(m_savedLastAccessByUserSession.size());
    for (auto it = m_savedLastAccessByUserSession.begin(); it != m_savedLastAccessByUserSession.end(); ++it) {
        snapshots.append(snapshotOf(it.key()));
        it.value() = snapshots.constLast().lastAccessedByClientUtcMillis();
    }
    m_server->engine()->userSessionSnapshotEngine()->replaceAllUserSessionSnapshots(snapshots);
    qInfo() << "The snapshots of" << snapshots.size() << "UserSession-s stored whole again after a lost write";
}

void UserSessionPreserver::restoreUserSessionsFromSnapshots()
{
    m_isRestored = true;
    QList<UserSessionSnapshot> snapshots = m_server->engine()->userSessionSnapshotEngine()->takeAllUserSessionSnapshots();
    // The most recently used last: where a user has more sessions of a
    // client type than the pool holds, those are the ones kept.
    std::stable_sort(snapshots.begin(), snapshots.end(), [](const UserSessionSnapshot &a, const UserSessionSnapshot &b) {
        return a.lastAccessedByClientUtcMillis() < b.lastAccessedByClientUtcMillis();
    });
    UserEngine *users = m_server->engine()->userEngine();
    int restoredCount = 0;
    for (const UserSessionSnapshot &snapshot : std::as_const(snapshots)) {
        if (isUserSessionSnapshotExpired(snapshot))
            continue;
        // Only an id of the kind given out: one a hand edit or a damaged row
        // left (that does not parse, it reads as empty) would be found by
        // every connection not logged in, or by whoever guesses it.
        if (snapshot.userSessionId().size() != UserSession::UserSessionIdSize) {
            qWarning().noquote() << "A UserSessionSnapshot of user" << snapshot.userId() << "with an id of"
                                 << snapshot.userSessionId().size() << "bytes is not restored";
            continue;
        }
        // A change of his status ends a user's sessions; one made while the
        // server was stopped (a hand edit) leaves them stored, and restored
        // they would go on hearing his rooms' events.
        const User user = users->findUserByUserId(snapshot.userId());
        if (user.isNull() || user.status() != UserStatus::Active) {
            qInfo().noquote() << "A UserSessionSnapshot of user" << snapshot.userId() << "is not restored: the user"
                              << (user.isNull() ? "does not exist" : "is not active");
            continue;
        }
        const UserSessionSnapshotProperties &properties = snapshot.properties();
        UserSession *session = m_server->userSessionPool()->createUserSession(
            snapshot.userId(), snapshot.userSessionId(), properties.clientType(), properties.clientDeviceToken(),
            properties.voIpDeviceToken(), properties.pushNotificationEncryptionKey(),
            properties.isClientSignedByProductionCertificate());
        // A restart gives no session time: it goes on from its last access.
        session->userSessionExpirer()->resumeFrom(snapshot.lastAccessedByClientUtcMillis());
        // Also stores the snapshot again, with that last access.
        session->setUserPushNotificationOptions(properties.userPushNotificationOptions());
        ++restoredCount;
    }
    if (restoredCount > 0)
        qDebug() << restoredCount << "UserSession-s restored from UserSessionSnapshot-s.";
}

bool UserSessionPreserver::isUserSessionSnapshotExpired(const UserSessionSnapshot &snapshot) const
{
    const qint64 timeout =
        UserSession::expirationTimeoutInMillis(snapshot.properties().clientType(), m_server->settings());
    if (timeout == -1) {
        qCritical() << "Timeout is not defined, consider the UserSessionSnapshot expired";
        return true;
    }
    qint64 expiresAt = 0;
    // A last access too far ahead to add the time-out to lies beyond any now.
    if (qAddOverflow(snapshot.lastAccessedByClientUtcMillis(), timeout, &expiresAt))
        return false;
    return GreenTimer::threadClockNow() > expiresAt;
}

UserSessionSnapshot UserSessionPreserver::snapshotOf(const UserSession *session)
{
    return UserSessionSnapshot(
        session->userSessionId(), session->userId(),
        UserSessionSnapshotProperties(session->clientType(), session->clientDeviceToken(),
                                      session->voIpDeviceToken(), session->pushNotificationEncryptionKey(),
                                      session->isClientSignedByProductionCertificate(),
                                      session->userPushNotificationOptions()),
        session->userSessionExpirer()->lastAccessedByClientUtcMillis());
}
