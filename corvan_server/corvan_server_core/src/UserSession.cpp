/*
 * Keeps one client's session state and turns changes of it into signals. Most setters return early
 * on an equal value, otherwise store first and emit second, so a listener that reads the session
 * back sees the new value. An end runs in two steps: end() or the loss of the last connection
 * schedules the deletion, and the destructor then unregisters the session and deletes its
 * connections. The UDP key runs on a chain of its own, in which each new key arms the timer for
 * the next.
 */
#include "UserSession.h"

#include "AesCrypt.h"
#include "ByteArrayUtil.h"
#include "CorvanServer.h"
#include "Engine.h"
#include "GreenTimer.h"
#include "RemoteControlAccessKeeper.h"
#include "ServerPropertyEngine.h"
#include "SvcVideoQualityManager.h"
#include "TcpConnection.h"
#include "TcpConnectionPool.h"
#include "UserEngine.h"
#include "UserSessionExpirer.h"
#include "client_server_protocol/NetworkMessage.h"

#include <QTimer>

#include <utility>

UserSession::UserSession(qint64 userId, const QByteArray &userSessionId, const ClientType &clientType,
                         const QString &clientDeviceToken, const QString &voIpDeviceToken,
                         const QByteArray &pushNotificationEncryptionKey, bool isClientSignedByProductionCertificate,
                         CorvanServer *server, QObject *parent)
    : QObject(parent)
    , m_userId(userId)
    , m_userSessionId(userSessionId)
    , m_userSessionIdHash(client_server_protocol::NetworkMessage::userSessionIdHash(userSessionId))
    , m_createdUtcMillis(GreenTimer::threadClockNow())
    , m_clientType(clientType)
    , m_isClientSignedByProductionCertificate(isClientSignedByProductionCertificate)
    , m_server(server)
    , m_userIntercomSummary(emptyIntercomSummary())
    , m_clientDeviceToken(clientDeviceToken)
    , m_voIpDeviceToken(voIpDeviceToken)
    , m_pushNotificationEncryptionKey(pushNotificationEncryptionKey)
{
    // The expirer reads the client type, the server and its settings from this session in its own
    // constructor, so those members have to be set before this point.
    m_userSessionExpirer = new UserSessionExpirer(this);
    m_svcVideoQualityManager = new SvcVideoQualityManager(this);
    m_remoteControlAccessKeeper = new RemoteControlAccessKeeper(m_server, m_userSessionId);
    m_udpCryptKeyTimer = new GreenTimer(this);
    m_udpCryptKeyTimer->setSingleShot(true);
    // The timer is single-shot and the slot starts it again, so the keys keep coming only as long
    // as regenerateUdpCryptKey() does so.
    connect(m_udpCryptKeyTimer, &GreenTimer::timeout, this, &UserSession::regenerateUdpCryptKey);
    // The first key comes once the pool has registered the session and its
    // listeners are connected.
    QTimer::singleShot(0, this, &UserSession::regenerateUdpCryptKey);
    qDebug().nospace() << "UserSession created (userId: " << m_userId << ")";
}

UserSession::~UserSession()
{
    // Set before any signal or deletion, because the pool checks it when the connections deleted
    // below report back.
    m_isBeingDestroyed = true;
    // The session is still complete here, and listeners may read its id, hash and user id; the
    // pool needs them to take it out of its indexes.
    emit isAboutToBeDestroyed(this);
    // The keeper was given no parent, so it is deleted by hand. The pointer is cleared because
    // code run by the connection deletions below could still ask for it.
    delete m_remoteControlAccessKeeper;
    m_remoteControlAccessKeeper = nullptr;
    // Each connection's destruction calls back into the pools, which no
    // longer find this session.
    const TcpConnectionList connections = m_server->tcpConnectionPool()->connectionsByUserSessionId(m_userSessionId);
    qDeleteAll(connections);
    const QString userName = m_server->engine()->userEngine()->findUserByUserId(m_userId).userName();
    qDebug().noquote() << "UserSession destroyed for user" << QStringLiteral("\"%1\"").arg(userName)
                       << QStringLiteral("(%1)").arg(m_clientType.name());
}

// May be called again: the signal is not repeated, but the deletion is scheduled anew. After
// end(5000), a plain end() deletes the session in the next turn.
void UserSession::end(qint64 delayInMillis)
{
    // The flag is set before the signal goes out, so a listener that calls end() itself does not
    // cause a second one.
    if (!std::exchange(m_isEnding, true))
        emit ending(this);
    if (delayInMillis <= 0) {
        deleteLater();
        return;
    }
    // As a child of the session the timer goes with it, should something else delete the session
    // before the delay is over.
    auto *timer = new GreenTimer(this);
    timer->setSingleShot(true);
    connect(timer, &GreenTimer::timeout, this, &QObject::deleteLater);
    timer->start(delayInMillis);
}

QByteArray UserSession::generateUserSessionId()
{
    return ByteArrayUtil::generateRandomBytes(UserSessionIdSize);
}

qint64 UserSession::expirationTimeoutInMillis(const ClientType &clientType, const CorvanServerSettings &settings)
{
    // 64 bits: thirty days of a mobile time-out overflow 32.
    switch (clientType.value()) {
    case ClientType::Web:
        // The cast has to come before the multiplication: 2,592,000 seconds make 2,592,000,000
        // milliseconds, while 32 signed bits end at 2,147,483,647.
        return qint64(settings.webApiSessionTimeoutInSec()) * 1000;
    case ClientType::Android:
    case ClientType::iOS:
        return qint64(settings.mobileSessionTimeoutInSec()) * 1000;
    default:
        return -1;
    }
}

void UserSession::setDiagnosticSettings(const UserSessionDiagnosticSettings &settings)
{
    if (settings == m_userSessionDiagnosticSettings)
        return;
    m_userSessionDiagnosticSettings = settings;
    emit userSessionDiagnosticSettingsChanged(this);
}

void UserSession::setIdleState(bool isIdle)
{
    if (isIdle == m_isIdle)
        return;
    m_isIdle = isIdle;
    emit idleStateChanged();
}

void UserSession::setUserIntercomSummary(const UserIntercomSummary &summary)
{
    if (summary == m_userIntercomSummary)
        return;
    m_userIntercomSummary = summary;
    emit userIntercomSummaryChanged();
}

void UserSession::appendPingTime(qint16 pingTimeInMillis)
{
    // Makes room for exactly one more: with 64 kept, 64 - 64 + 1 = 1 goes from the front, and the
    // append below brings the list back to 64.
    if (m_pingTimes.size() >= MaxPingTimeCount)
        m_pingTimes.remove(0, m_pingTimes.size() - MaxPingTimeCount + 1);
    m_pingTimes.append(pingTimeInMillis);
}

QString UserSession::voIpDeviceToken() const
{
    // For Android the stored m_voIpDeviceToken plays no part, whatever the setter put there.
    return m_clientType == ClientType::Android ? m_clientDeviceToken : m_voIpDeviceToken;
}

void UserSession::setVoIpDeviceToken(const QString &voIpDeviceToken)
{
    if (voIpDeviceToken == m_voIpDeviceToken)
        return;
    m_voIpDeviceToken = voIpDeviceToken;
    emit voIpDeviceTokenChanged(this);
}

void UserSession::setPushNotificationEncryptionKey(const QByteArray &key)
{
    if (key == m_pushNotificationEncryptionKey)
        return;
    m_pushNotificationEncryptionKey = key;
    emit pushNotificationEncryptionKeyChanged(this);
}

void UserSession::setUserPushNotificationOptions(const UserPushNotificationOptions &options)
{
    m_userPushNotificationOptions = options;
    emit userPushNotificationOptionsChanged(this);
}

PushNotificationTarget UserSession::pushNotificationTarget() const
{
    // Calls go to the token that made the device reachable: an Android
    // device's own, as the call check and a restored session have it.
    return PushNotificationTarget(m_server->engine()->serverPropertyEngine()->serverId(), m_userId, m_clientType,
                                  m_clientDeviceToken, voIpDeviceToken(), m_isClientSignedByProductionCertificate,
                                  m_pushNotificationEncryptionKey);
}

UserSessionInfo UserSession::userSessionInfo() const
{
    const TcpConnectionList connections = m_server->tcpConnectionPool()->connectionsByUserSessionId(m_userSessionId);
    bool isIpV4 = false;
    quint32 ipV4Address = connections.isEmpty() ? 0 : connections.first()->peerAddress().toIPv4Address(&isIpV4);
    // The flag also stays false when there is no connection, so that case and a peer without an
    // IPv4 form both end as 0.
    if (!isIpV4)
        ipV4Address = 0;
    return UserSessionInfo(m_userSessionIdHash, m_createdUtcMillis, ipV4Address, m_clientType);
}

// Both resets come before the choice below, so their listeners hear of them whether the session
// stays or goes. Values that are already empty raise no signal.
void UserSession::onLastTcpConnectionForThisSessionIsAboutToBeDestroyed()
{
    // Without a connection a session neither listens, talks nor streams.
    setUserIntercomSummary(emptyIntercomSummary());
    setDiagnosticSettings(UserSessionDiagnosticSettings());
    if (m_clientType.isMobile() && !m_clientDeviceToken.isEmpty()) {
        // The round trips belong to the lost connection and would distort the figures of the next
        // one.
        m_pingTimes.clear();
        // Its client comes back as after a login, where a session starts
        // not idle; kept, its user would show away while using the device.
        setIdleState(false);
        return;
    }
    qDebug() << "The" << m_clientType.name()
             << "client UserSession will be deleted because the last TcpConnection with the client was destroyed.";
    // Deferred because the dying connection is still listed in its pool: deleting the session here
    // would run its destructor, which would delete that connection a second time.
    deleteLater();
}

void UserSession::regenerateUdpCryptKey()
{
    m_udpCryptKey = AesCrypt::generateKey();
    // Armed before the signal, so the next renewal is an hour (3,600,000 ms) from this key,
    // whatever the listeners do.
    m_udpCryptKeyTimer->start(UdpCryptKeyLifetimeInMillis);
    emit udpCryptKeyChanged(this);
}

// The constructor calls this in its initialiser list, so m_userId has to stay declared before
// m_userIntercomSummary.
UserIntercomSummary UserSession::emptyIntercomSummary() const
{
    return UserIntercomSummary(m_userId, {}, {}, {}, {});
}
