#pragma once

#include "ClientType.h"
#include "FlatSet.h"
#include "PushNotificationTarget.h"
#include "UserIntercomSummary.h"
#include "UserPushNotificationOptions.h"
#include "UserSessionDiagnosticSettings.h"
#include "UserSessionInfo.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <utility>

class CorvanServer;
class CorvanServerSettings;
class GreenTimer;
class RemoteControlAccessKeeper;
class SvcVideoQualityManager;
class UserSessionExpirer;

// One logged-in client. A desktop or web session ends with its last
// connection; a mobile one holding a client device token stays without
// connections, so pushes and incoming calls still reach the device and
// the client can resume it with its id. Created and owned by the
// UserSessionPool, main thread only. The id is a credential: debug output
// names a session by the hex of its hash.
class UserSession : public QObject
{
    Q_OBJECT

public:
    static constexpr int UserSessionIdSize = 32;
    static constexpr qint64 UdpCryptKeyLifetimeInMillis = 3600000;
    static constexpr int MaxPingTimeCount = 64;

    UserSession(qint64 userId, const QByteArray &userSessionId, const ClientType &clientType,
                const QString &clientDeviceToken, const QString &voIpDeviceToken,
                const QByteArray &pushNotificationEncryptionKey, bool isClientSignedByProductionCertificate,
                CorvanServer *server, QObject *parent);
    // Announces the end, then deletes the connections bound to the session.
    ~UserSession() override;

    static QByteArray generateUserSessionId();
    // -1 for the client types that never expire by time.
    static qint64 expirationTimeoutInMillis(const ClientType &clientType, const CorvanServerSettings &settings);

    qint64 userId() const { return m_userId; }
    const QByteArray &userSessionId() const { return m_userSessionId; }
    const QByteArray &userSessionIdHash() const { return m_userSessionIdHash; }
    qint64 createdUtcMillis() const { return m_createdUtcMillis; }
    ClientType clientType() const { return m_clientType; }
    bool isClientSignedByProductionCertificate() const { return m_isClientSignedByProductionCertificate; }
    CorvanServer *server() const { return m_server; }
    UserSessionExpirer *userSessionExpirer() const { return m_userSessionExpirer; }
    // The flow control of the scalable video this session receives.
    SvcVideoQualityManager *svcVideoQualityManager() const { return m_svcVideoQualityManager; }
    RemoteControlAccessKeeper *remoteControlAccessKeeper() const { return m_remoteControlAccessKeeper; }
    // True from the start of the destructor: the dying session is ended once.
    bool isBeingDestroyed() const { return m_isBeingDestroyed; }
    // Ends the session as an expiry does: its snapshot goes in this turn,
    // with the write that ends it, so that no answer tells of an end that a
    // crash can take back; its connections and event sockets close in the
    // next event-loop turn, or once the delay has passed.
    void end(qint64 delayInMillis = 0);
    // True from end() on.
    bool isEnding() const { return m_isEnding; }

    const UserSessionDiagnosticSettings &userSessionDiagnosticSettings() const { return m_userSessionDiagnosticSettings; }
    void setDiagnosticSettings(const UserSessionDiagnosticSettings &settings);
    bool isIdle() const { return m_isIdle; }
    void setIdleState(bool isIdle);
    const UserIntercomSummary &userIntercomSummary() const { return m_userIntercomSummary; }
    void setUserIntercomSummary(const UserIntercomSummary &summary);

    // The rooms this session sent screen frames to since it last said its
    // sharing there finished.
    const FlatSet<qint64> &screenSharedRoomIds() const { return m_screenSharedRoomIds; }
    void noteScreenShared(qint64 roomId) { m_screenSharedRoomIds.insert(roomId); }
    void noteScreenSharingFinished(qint64 roomId) { m_screenSharedRoomIds.remove(roomId); }
    FlatSet<qint64> takeScreenSharedRoomIds() { return std::exchange(m_screenSharedRoomIds, {}); }

    // TCP round trips in milliseconds, oldest first; the latest
    // MaxPingTimeCount are kept.
    const QList<qint16> &pingTimes() const { return m_pingTimes; }
    void appendPingTime(qint16 pingTimeInMillis);

    const QString &clientDeviceToken() const { return m_clientDeviceToken; }
    // An Android device takes calls on its client device token.
    QString voIpDeviceToken() const;
    void setVoIpDeviceToken(const QString &voIpDeviceToken);
    const QByteArray &pushNotificationEncryptionKey() const { return m_pushNotificationEncryptionKey; }
    void setPushNotificationEncryptionKey(const QByteArray &key);
    const UserPushNotificationOptions &userPushNotificationOptions() const { return m_userPushNotificationOptions; }
    // Announces every call, changed or not.
    void setUserPushNotificationOptions(const UserPushNotificationOptions &options);
    // This device for the push sender, with the server's id.
    PushNotificationTarget pushNotificationTarget() const;

    // Empty until the first event-loop turn after construction, then
    // renewed every UdpCryptKeyLifetimeInMillis.
    const QByteArray &udpCryptKey() const { return m_udpCryptKey; }

    // The address is the IPv4 peer of the most recently bound connection,
    // 0 without one.
    UserSessionInfo userSessionInfo() const;

    // Called by the pool while the last connection is still there.
    void onLastTcpConnectionForThisSessionIsAboutToBeDestroyed();

signals:
    // end() was called, once.
    void ending(UserSession *session);
    void isAboutToBeDestroyed(UserSession *session);
    void idleStateChanged();
    void userIntercomSummaryChanged();
    void userSessionDiagnosticSettingsChanged(UserSession *session);
    void udpCryptKeyChanged(UserSession *session);
    // Nothing emits it: the client device token never changes.
    void clientDeviceTokenChanged(UserSession *session);
    void voIpDeviceTokenChanged(UserSession *session);
    void pushNotificationEncryptionKeyChanged(UserSession *session);
    void userPushNotificationOptionsChanged(UserSession *session);

private:
    void regenerateUdpCryptKey();
    UserIntercomSummary emptyIntercomSummary() const;

    const qint64 m_userId;
    const QByteArray m_userSessionId;
    const QByteArray m_userSessionIdHash;
    const qint64 m_createdUtcMillis;
    const ClientType m_clientType;
    const bool m_isClientSignedByProductionCertificate;
    CorvanServer *const m_server;
    UserSessionExpirer *m_userSessionExpirer = nullptr;
    SvcVideoQualityManager *m_svcVideoQualityManager = nullptr;
    RemoteControlAccessKeeper *m_remoteControlAccessKeeper = nullptr;
    UserSessionDiagnosticSettings m_userSessionDiagnosticSettings;
    bool m_isIdle = false;
    UserIntercomSummary m_userIntercomSummary;
    FlatSet<qint64> m_screenSharedRoomIds;
    QList<qint16> m_pingTimes;
    const QString m_clientDeviceToken;
    QString m_voIpDeviceToken;
    QByteArray m_pushNotificationEncryptionKey;
    UserPushNotificationOptions m_userPushNotificationOptions;
    QByteArray m_udpCryptKey;
    GreenTimer *m_udpCryptKeyTimer = nullptr;
    bool m_isBeingDestroyed = false;
    bool m_isEnding = false;
};
