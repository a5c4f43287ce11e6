#pragma once

#include "CorvanServerSettings.h"
#include "HostPort.h"
#include "client_server_protocol/NetworkMessage.h"

#include <QObject>

class AdminUserIdsCache;
class CallManager;
class CameraVideoReceivers;
class CorvanServerHealthProbe;
class Engine;
class IntercomSummaryManager;
class PresenceStatusManager;
class PushNotificationSender;
class RemoteControlGrantRegistry;
class SslCertificateManager;
class TcpConnection;
class TcpConnectionPool;
class TcpListener;
class UdpDatagramProcessor;
class UserSession;
class UserSessionPool;
class UserSessionPreserver;
class QTcpSocket;

// The server object: owns every long-lived part of the server core, builds
// them in a fixed order (later parts take earlier ones from the server),
// opens the listening port, and is the one place through which the rest of
// the program reaches them. Main thread only; the socket workers reach it
// through queued signals.
//
// Parts of the core that do not exist yet are left out of the build order
// at their steps; each arrives with its own accessor.
class CorvanServer : public QObject
{
    Q_OBJECT

public:
    // Opens no port.
    CorvanServer(const CorvanServerSettings &settings, Engine *engine, QObject *parent);
    // The sessions go first, then the connections, then the other parts.
    ~CorvanServer() override;

    Engine *engine() const { return m_engine; }
    const CorvanServerSettings &settings() const { return m_settings; }
    // UTC milliseconds at construction.
    qint64 startTime() const { return m_startTime; }
    // Milliseconds since construction on the steady clock: a change of the
    // system time moves neither way.
    qint64 uptimeInMillis() const;
    TcpConnectionPool *tcpConnectionPool() const { return m_tcpConnectionPool; }
    // Messages to the administrators read their ids from here.
    AdminUserIdsCache *adminUserIdsCache() const { return m_adminUserIdsCache; }
    UserSessionPool *userSessionPool() const { return m_userSessionPool; }
    PresenceStatusManager *presenceStatusManager() const { return m_presenceStatusManager; }
    IntercomSummaryManager *intercomSummaryManager() const { return m_intercomSummaryManager; }
    CallManager *callManager() const { return m_callManager; }
    // The sessions' remote-control keepers that hold grants.
    RemoteControlGrantRegistry *remoteControlGrantRegistry() const { return m_remoteControlGrantRegistry; }
    // The receivers of each session's camera frames.
    CameraVideoReceivers *cameraVideoReceivers() const { return m_cameraVideoReceivers; }
    // Null while the program has no push services.
    PushNotificationSender *pushNotificationSender() const { return m_pushNotificationSender; }
    CorvanServerHealthProbe *healthProbe() const { return m_healthProbe; }
    SslCertificateManager *sslCertificateManager() const { return m_sslCertificateManager; }
    // The audio frames and pings on the listen port's UDP side.
    UdpDatagramProcessor *udpDatagramProcessor() const { return m_udpDatagramProcessor; }
    // Null before the first restartTcpUdpListeners and after a failed one.
    TcpListener *tcpListener() const { return m_tcpListener; }
    // Where the current listener really listens; null without one.
    HostPort listenAddress() const;
    // The sockets handed on by httpRequest that still exist, event sockets
    // included.
    int webConnectionCount() const { return m_webConnectionCount; }

signals:
    // Every parsed client message, valid only during the emission.
    void networkMessage(const client_server_protocol::NetworkMessage &networkMessage, TcpConnection *connection);
    // A socket speaking HTTP, inside TLS or plain; the receiver takes it over.
    void httpRequest(QTcpSocket *tcpSocket);
    // webConnectionCount changed; in the main thread.
    void webConnectionCountChanged();
    // The port could not be opened again after a certificate change; the
    // connections already open go on.
    void tcpListenerFailed(const QString &errorText);
    // The UDP side could not be bound again after a certificate change
    // (logged); the audio stays silent, the rest of the server goes on.
    void udpListenerFailed();

public slots:
    // Replaces the listener, keeping the port the first one obtained, with
    // the current certificate, and binds the UDP side to the same port.
    // False when either could not be opened: the first call is part of the
    // start-up, whose caller ends the program; a failed UDP bind after it
    // leaves the audio silent and the rest of the server going.
    bool restartTcpUdpListeners();

public:
    Q_INVOKABLE void onNetworkMessage(const client_server_protocol::NetworkMessage &message,
                                      TcpConnection *connection);
    // The new key goes to the session's most recently bound connection.
    Q_INVOKABLE void onUserSessionUdpCryptKeyChanged(UserSession *session);

private:
    static constexpr int MaxListenAttemptsOnAnyPort = 8;
    enum class ListenOutcome { Open, TcpFailed, UdpFailed };

    ListenOutcome openTcpUdpListeners(const HostPort &hostPort);
    // A session resumed on a new connection, or restored at start-up, gets
    // its current key at once rather than at the next hourly change.
    void onUserSessionIdSet(TcpConnection *connection);
    void onNewHttpConnection(QTcpSocket *tcpSocket);

private:
    CorvanServerSettings m_settings;
    qint64 m_startTime;
    qint64 m_steadyStartTime;
    Engine *m_engine;
    TcpConnectionPool *m_tcpConnectionPool = nullptr;
    AdminUserIdsCache *m_adminUserIdsCache = nullptr;
    UserSessionPool *m_userSessionPool = nullptr;
    UserSessionPreserver *m_userSessionPreserver = nullptr;
    PresenceStatusManager *m_presenceStatusManager = nullptr;
    IntercomSummaryManager *m_intercomSummaryManager = nullptr;
    CallManager *m_callManager = nullptr;
    RemoteControlGrantRegistry *m_remoteControlGrantRegistry = nullptr;
    CameraVideoReceivers *m_cameraVideoReceivers = nullptr;
    PushNotificationSender *m_pushNotificationSender = nullptr;
    CorvanServerHealthProbe *m_healthProbe = nullptr;
    SslCertificateManager *m_sslCertificateManager = nullptr;
    UdpDatagramProcessor *m_udpDatagramProcessor = nullptr;
    TcpListener *m_tcpListener = nullptr;
    // Where the first listener listened; null until then.
    HostPort m_listenedAddress;
    int m_webConnectionCount = 0;
};
