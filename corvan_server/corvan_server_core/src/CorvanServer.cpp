#include "CorvanServer.h"

#include "AdminUserIdsCache.h"
#include "CallManager.h"
#include "CameraVideoReceivers.h"
#include "CanUsersChangePasswordChangeWatcher.h"
#include "CorvanServerHealthProbe.h"
#include "DataLayerException.h"
#include "DirectoryServerSynchronizer.h"
#include "Engine.h"
#include "EngineEventHandler.h"
#include "GreenTimer.h"
#include "IntercomSummaryManager.h"
#include "PresenceStatusManager.h"
#include "PushNotificationSender.h"
#include "RemoteControlGrantRegistry.h"
#include "RoomsDisplayNamesWatcher.h"
#include "ScreenSharingFinisher.h"
#include "SslCertificateManager.h"
#include "TcpConnection.h"
#include "TcpConnectionOutbox.h"
#include "TcpConnectionPool.h"
#include "TcpListener.h"
#include "UdpDatagramProcessor.h"
#include "UdpDatagramProcessorHandler.h"
#include "UserSession.h"
#include "UserSessionInfoWatcher.h"
#include "UserSessionPool.h"
#include "UserSessionPreserver.h"
#include "UsersIntercomPermissionsChangeWatcher.h"
#include "client_server_protocol/UdpCryptKeyChangedEvent.h"

#include <QDateTime>
#include <QPointer>
#include <QTcpSocket>

using client_server_protocol::NetworkMessage;

CorvanServer::CorvanServer(const CorvanServerSettings &settings, Engine *engine, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_startTime(QDateTime::currentMSecsSinceEpoch())
    , m_steadyStartTime(GreenTimer::threadSteadyClockNow())
    , m_engine(engine)
{
    m_tcpConnectionPool = new TcpConnectionPool(this);
    // Answers and events of a turn that writes leave once the turn is on
    // disk; the writes made before the server (the command line's, the
    // storage cache's start) are waited for as well.
    connect(m_engine, &Engine::writeTransactionOpened, m_tcpConnectionPool->outbox(),
            &TcpConnectionOutbox::onWriteTransactionOpened);
    connect(m_engine, &Engine::writeTransactionStored, m_tcpConnectionPool->outbox(),
            &TcpConnectionOutbox::onWriteTransactionStored);
    connect(m_engine, &Engine::writeTransactionRolledBack, m_tcpConnectionPool->outbox(),
            &TcpConnectionOutbox::onWriteTransactionRolledBack);
    m_tcpConnectionPool->outbox()->followWriteTransactions(m_engine->lastOpenedWriteTransaction(),
                                                          m_engine->lastReportedWriteTransaction());
    // The turns' frames leave from the flushing thread, without waiting for
    // the main thread to hear of the flush.
    m_engine->setWriteStoredHook(m_tcpConnectionPool->outbox()->writeStoredHook());
    // Dropped on a user change before anything that reads it hears of it.
    m_adminUserIdsCache = new AdminUserIdsCache(m_engine, this);
    // Made on first use, the titles' watcher would hear a rename after the
    // event socket, which then sent the title kept from before it.
    RoomsDisplayNamesWatcher::instance(m_engine);
    m_userSessionPool = new UserSessionPool(this, this);
    m_presenceStatusManager = new PresenceStatusManager(this, this);
    m_intercomSummaryManager = new IntercomSummaryManager(this, this);
    m_callManager = new CallManager(this);
    m_remoteControlGrantRegistry = new RemoteControlGrantRegistry(this);
    m_cameraVideoReceivers = new CameraVideoReceivers(this);
    new ScreenSharingFinisher(this);
    m_pushNotificationSender = PushNotificationSender::create(m_engine, this);
    // A text message's push tells of a write, as the message's event does.
    if (m_pushNotificationSender) {
        m_pushNotificationSender->setAfterStored(
            [outbox = QPointer(m_tcpConnectionPool->outbox())](std::function<void(bool isStored)> release) {
                if (outbox)
                    outbox->afterStored(std::move(release));
            });
        // A device logged out, expired or ended by a password change hears
        // nothing more, not even of the messages held back for it; unless
        // it logged in again meanwhile, with a session of the same target.
        connect(m_userSessionPool, &UserSessionPool::userSessionIsAboutToBeDestroyed, m_pushNotificationSender,
                [sender = m_pushNotificationSender, pool = m_userSessionPool](UserSession *session) {
                    if (session->clientDeviceToken().isEmpty())
                        return;
                    const PushNotificationTarget target = session->pushNotificationTarget();
                    for (const UserSession *other : pool->userSessionsByUserId(session->userId())) {
                        if (other != session && !other->isEnding() && other->pushNotificationTarget() == target)
                            return;
                    }
                    sender->withdrawTextMessagePushes(target);
                });
    }
    m_healthProbe = new CorvanServerHealthProbe(m_engine, m_settings.attachmentsDirPath(), this);
    m_sslCertificateManager = new SslCertificateManager(m_settings.sslCertificate(), m_engine, this);
    qRegisterMetaType<QSharedPointer<NetworkMessage>>();
    new UserSessionInfoWatcher(this, this);
    m_userSessionPreserver = new UserSessionPreserver(this, this);
    new EngineEventHandler(this, this);
    new UsersIntercomPermissionsChangeWatcher(this, this);
    new CanUsersChangePasswordChangeWatcher(this, this);
    m_udpDatagramProcessor = new UdpDatagramProcessor(this);
    new UdpDatagramProcessorHandler(m_udpDatagramProcessor, this);
    new DirectoryServerSynchronizer(m_engine, this);
    connect(m_tcpConnectionPool, &TcpConnectionPool::networkMessage, this, &CorvanServer::onNetworkMessage);
    connect(m_userSessionPool, &UserSessionPool::userSessionUdpCryptKeyChanged, this,
            &CorvanServer::onUserSessionUdpCryptKeyChanged);
    connect(m_tcpConnectionPool, &TcpConnectionPool::userSessionIdSet, this, &CorvanServer::onUserSessionIdSet);
    connect(m_sslCertificateManager, &SslCertificateManager::changed, this, &CorvanServer::restartTcpUdpListeners);
}

CorvanServer::~CorvanServer()
{
    // The sessions' last uses since the minute's save, while they still
    // exist: a restart goes on from them, not from up to a minute before,
    // which ended a session used just before the stop that much early.
    try {
        m_userSessionPreserver->saveAllUserSessionSnapshots();
    } catch (const DataLayerException &exception) {
        qCritical().noquote() << exception.toString();
    }
    delete m_userSessionPool;
    m_userSessionPool = nullptr;
    delete m_tcpConnectionPool;
    m_tcpConnectionPool = nullptr;
}

qint64 CorvanServer::uptimeInMillis() const
{
    return GreenTimer::threadSteadyClockNow() - m_steadyStartTime;
}

HostPort CorvanServer::listenAddress() const
{
    if (!m_tcpListener)
        return {};
    return HostPort(m_tcpListener->serverAddress().toString(), m_tcpListener->serverPort());
}

bool CorvanServer::restartTcpUdpListeners()
{
    if (!m_listenedAddress.m_isNull)
        return openTcpUdpListeners(m_listenedAddress) == ListenOutcome::Open;
    // A configured port 0 takes a port that is free for TCP and UDP alike:
    // the one TCP obtains may be taken for UDP.
    const HostPort configured = m_settings.listenHostPort();
    ListenOutcome outcome = openTcpUdpListeners(configured);
    for (int attempt = 1; attempt < MaxListenAttemptsOnAnyPort && configured.m_port == 0
                          && outcome == ListenOutcome::UdpFailed;
         ++attempt)
        outcome = openTcpUdpListeners(configured);
    return outcome == ListenOutcome::Open;
}

CorvanServer::ListenOutcome CorvanServer::openTcpUdpListeners(const HostPort &hostPort)
{
    const bool isStartUp = m_listenedAddress.m_isNull;
    delete m_tcpListener;
    m_tcpListener = nullptr;
    const SslCertificate &certificate = m_sslCertificateManager->sslCertificate();
    auto *listener = new TcpListener(hostPort, certificate.certificate(), certificate.privateKey(), this);
    if (!listener->isListening()) {
        const QString errorText = listener->errorString();
        delete listener;
        if (!isStartUp) {
            qCritical() << "The TCP listener could not be opened again; connections already open go on. Error:"
                        << errorText;
            emit tcpListenerFailed(errorText);
        }
        return ListenOutcome::TcpFailed;
    }
    m_tcpListener = listener;
    const HostPort listened = listenAddress();
    connect(m_tcpListener, &TcpListener::newDataFrameConnection, m_tcpConnectionPool,
            &TcpConnectionPool::onNewDataFrameConnection);
    connect(m_tcpListener, &TcpListener::newHttpConnection, this, &CorvanServer::onNewHttpConnection);
    if (!m_udpDatagramProcessor->restartUdpListener(listened)) {
        // Without its UDP side the server does not start; after the start
        // the audio stays silent and the rest goes on.
        if (isStartUp) {
            delete m_tcpListener;
            m_tcpListener = nullptr;
        } else {
            qCritical() << "The UDP side could not be bound again; audio stays silent until the next restart";
            emit udpListenerFailed();
        }
        return ListenOutcome::UdpFailed;
    }
    m_listenedAddress = listened;
    return ListenOutcome::Open;
}

void CorvanServer::onNetworkMessage(const NetworkMessage &message, TcpConnection *connection)
{
    emit networkMessage(message, connection);
}

void CorvanServer::onUserSessionUdpCryptKeyChanged(UserSession *session)
{
    const TcpConnectionList connections = m_tcpConnectionPool->connectionsByUserSessionId(session->userSessionId());
    if (!connections.isEmpty())
        connections.first()->sendToClient(client_server_protocol::UdpCryptKeyChangedEvent(session->udpCryptKey()));
}

void CorvanServer::onNewHttpConnection(QTcpSocket *tcpSocket)
{
    // A child goes with the socket wherever its receiver moves and deletes
    // it; the socket's own signals may be cut from it on the way.
    const QObject *lifetime = new QObject(tcpSocket);
    ++m_webConnectionCount;
    connect(lifetime, &QObject::destroyed, this, [this] {
        --m_webConnectionCount;
        emit webConnectionCountChanged();
    });
    emit webConnectionCountChanged();
    emit httpRequest(tcpSocket);
}

void CorvanServer::onUserSessionIdSet(TcpConnection *connection)
{
    const UserSession *session = m_userSessionPool->userSessionByUserSessionId(connection->userSessionId());
    if (session && !session->udpCryptKey().isEmpty())
        connection->sendToClient(client_server_protocol::UdpCryptKeyChangedEvent(session->udpCryptKey()));
}
