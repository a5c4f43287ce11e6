#pragma once

#include "ClientType.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <map>

class CorvanServer;
class TcpConnection;
class UserSession;

// Holds every user session, finds them by id, id hash, user and room, and
// is where the rest of the server hears of session changes: it forwards
// each session's signals as its own, carrying the session. Tells a session
// when its last connection is about to go. A user holds at most
// MaxUserSessionsPerClientType sessions of one client type: a new one past
// that ends the least recently used of them. Main thread only.
class UserSessionPool : public QObject
{
    Q_OBJECT

public:
    // Far above the devices and browsers one person uses; what a login
    // loop cannot pass.
    static constexpr int MaxUserSessionsPerClientType = 64;

    // The server's connection pool must exist already.
    UserSessionPool(CorvanServer *server, QObject *parent);
    // The remaining sessions go quietly, while the indexes are whole: a
    // stop is no session end, and their stored snapshots stay.
    ~UserSessionPool() override;

    // Past the bound, the user's least recently used session of the same
    // client type ends as an expired one does, in the next event-loop turn.
    UserSession *createUserSession(qint64 userId, const QByteArray &userSessionId, const ClientType &clientType,
                                   const QString &clientDeviceToken, const QString &voIpDeviceToken,
                                   const QByteArray &pushNotificationEncryptionKey,
                                   bool isClientSignedByProductionCertificate);

    UserSession *userSessionByUserSessionId(const QByteArray &userSessionId) const;
    UserSession *userSessionByUserSessionIdHash(const QByteArray &userSessionIdHash) const;
    // Most recently created first.
    QList<UserSession *> userSessionsByUserId(qint64 userId) const;
    // User by user in list order; a repeated id repeats its sessions.
    QList<UserSession *> userSessionsByUserIds(const QList<qint64> &userIds) const;
    // Room by room, members ascending; each session once.
    QList<UserSession *> userSessionsByRoomIds(const QList<qint64> &roomIds) const;
    // In no particular order.
    QList<UserSession *> allUserSessions() const;
    int userSessionCount() const { return int(m_userSessionByUserSessionId.size()); }

signals:
    void userSessionCreated(UserSession *session);
    // The session was ended; it goes in a later turn.
    void userSessionEnding(UserSession *session);
    // The session is still in the indexes, its fields intact.
    void userSessionIsAboutToBeDestroyed(UserSession *session);
    void userSessionIdleStateChanged(UserSession *session);
    void userSessionUserIntercomSummaryChanged(UserSession *session);
    void userSessionDiagnosticSettingsChanged(UserSession *session);
    void userSessionUdpCryptKeyChanged(UserSession *session);
    void userSessionClientDeviceTokenChanged(UserSession *session);
    void userSessionVoIpDeviceTokenChanged(UserSession *session);
    void userSessionPushNotificationEncryptionKeyChanged(UserSession *session);
    void userPushNotificationOptionsChanged(UserSession *session);
    // The connection is still in the connection pool.
    void lastConnectionForUserSessionIsAboutToBeDestroyed(UserSession *session);

public:
    Q_INVOKABLE void onUserSessionIsAboutToBeDestroyed(UserSession *session);
    Q_INVOKABLE void onUserSessionIdleStateChanged();
    Q_INVOKABLE void onUserSessionUserIntercomSummaryChanged();
    Q_INVOKABLE void onConnectionIsAboutToBeDestroyed(TcpConnection *connection);

private:
    // A user's sessions by their creation number, most recent first.
    using UserSessionsOfUser = std::map<quint64, UserSession *, std::greater<quint64>>;

    void appendUserSessionsOfUser(qint64 userId, QList<UserSession *> *sessions) const;
    void endLeastRecentlyUsedUserSessionBeyondBound(qint64 userId, const ClientType &clientType);

    CorvanServer *const m_server;
    QHash<QByteArray, UserSession *> m_userSessionByUserSessionId;
    QHash<QByteArray, UserSession *> m_userSessionByUserSessionIdHash;
    // Per user, so that a session leaves its user's index in time that does
    // not grow with the user's sessions.
    QHash<qint64, UserSessionsOfUser> m_userSessionsByUserId;
    QHash<const UserSession *, quint64> m_creationNumberByUserSession;
    quint64 m_lastCreationNumber = 0;
};
