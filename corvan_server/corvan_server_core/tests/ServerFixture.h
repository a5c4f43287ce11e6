#pragma once

#include "CorvanServer.h"
#include "GreenTimer.h"
#include "PermissionsFixture.h"
#include "RoomEngine.h"
#include "ServerTestEngine.h"
#include "TcpConnection.h"
#include "TcpConnectionPool.h"
#include "TestCertificate.h"
#include "TlsTestClient.h"
#include "UserEngine.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "client_server_protocol/TcpPingRequest.h"

#include <QDeadlineTimer>
#include <QTest>

#include <algorithm>
#include <map>
#include <memory>

// A listening server over the real engine on a temporary database, with
// real TLS clients whose connections can be bound to sessions. restart()
// stops the server and the engine and starts both again on the same file.
struct ServerFixture
{
    // A client and its connection on the server's side; the connection is
    // null once the server has deleted it.
    struct Client
    {
        std::unique_ptr<TlsTestClient> tls;
        QPointer<TcpConnection> connection;
    };

    static constexpr qint32 WebTimeoutInSec = 600;
    static constexpr qint32 MobileTimeoutInSec = 2592000;

    ServerTestEngine database;
    SslCertificate certificate = makeTestCertificate(QStringLiteral("sessions.example"));
    std::unique_ptr<CorvanServer> server;
    qint64 clockOffset = 0;
    bool isClockFrozen = false;

    explicit ServerFixture(ServerTestEngine::Factory engineFactory = {})
        : database(std::move(engineFactory))
    {
        start();
    }
    ~ServerFixture() { GreenTimer::setThreadClock({}); }

    void start()
    {
        server = std::make_unique<CorvanServer>(
            CorvanServerSettings(HostPort(QStringLiteral("127.0.0.1"), 0), certificate, false,
                                 QStringLiteral("/nonexistent"), WebTimeoutInSec, MobileTimeoutInSec),
            database.get(), nullptr);
        if (!server->restartTcpUdpListeners())
            qFatal("The test server cannot listen");
        // The first turn restores the stored sessions; a program logs no one
        // in before it.
        QCoreApplication::processEvents();
    }
    void restart()
    {
        server.reset();
        database.close();
        database.open();
        start();
    }

    // Moves the clock of this thread's timers and of every "now" the
    // sessions read; a frozen clock stays frozen.
    void advanceClock(qint64 milliseconds)
    {
        clockOffset += milliseconds;
        if (!isClockFrozen)
            GreenTimer::setThreadClock([this] { return QDateTime::currentMSecsSinceEpoch() + clockOffset; });
    }

    Engine *engine() const { return database.get(); }
    UserSessionPool *pool() const { return server->userSessionPool(); }
    TcpConnectionPool *connections() const { return server->tcpConnectionPool(); }

    void addUser(qint64 userId, bool isAdmin = false)
    {
        engine()->userEngine()->createUser(PermissionsFixture::user(userId, UserStatus::Active, isAdmin));
    }
    void addRoom(qint64 roomId, const QList<qint64> &memberIds)
    {
        QList<UserToRoomRelation> members;
        for (qint64 userId : memberIds)
            members.append(PermissionsFixture::member(userId, roomId));
        engine()->roomEngine()->createRoom(PermissionsFixture::room(roomId), UserToRoomRelationSet(members));
    }

    UserSession *createSession(qint64 userId, ClientType clientType = ClientType::Windows,
                               const QString &clientDeviceToken = {})
    {
        return pool()->createUserSession(userId, UserSession::generateUserSessionId(), clientType, clientDeviceToken,
                                         QString(), QByteArray(), false);
    }

    // A client whose connection completed the handshake; bound to the
    // session when one is given.
    Client connect(UserSession *session = nullptr)
    {
        Client client{std::make_unique<TlsTestClient>(), nullptr};
        TcpConnection *created = nullptr;
        const QMetaObject::Connection watch = QObject::connect(
            connections(), &TcpConnectionPool::connectionCreated,
            [&created](TcpConnection *connection) { created = connection; });
        // The listener hands a socket over once its first bytes show the protocol.
        if (client.tls->connectTo(server->listenAddress().m_port))
            client.tls->sendPayload(client_server_protocol::TcpPingRequest(1, 1, 0).toByteArray(false));
        if (!QTest::qWaitFor([&created] { return created != nullptr; }, TlsTestClient::Wait))
            qFatal("The test client got no connection");
        QObject::disconnect(watch);
        created->setClientProtocolVersion(1);
        if (session)
            created->setUserSessionId(session->userSessionId());
        client.connection = created;
        return client;
    }

    // The payloads of the given message types that the client received:
    // waits for count of them, then a little longer for any beyond it.
    // Payloads of other types are dropped.
    static QList<QByteArray> received(Client &client, const QList<client_server_protocol::NetworkMessageType> &types,
                                      qsizetype count)
    {
        QList<QByteArray> payloads;
        const auto take = [&] {
            for (const QByteArray &payload : client.tls->takePayloads()) {
                const std::unique_ptr<client_server_protocol::NetworkMessage> message(
                    client_server_protocol::NetworkMessage::createFromByteArray(payload));
                if (message && types.contains(message->type()))
                    payloads.append(payload);
            }
        };
        QDeadlineTimer deadline(TlsTestClient::Wait);
        for (take(); payloads.size() < count && !deadline.hasExpired(); take())
            QTest::qWait(5);
        QTest::qWait(50);
        take();
        return payloads;
    }
    static QList<QByteArray> received(Client &client, client_server_protocol::NetworkMessageType type, qsizetype count)
    {
        return received(client, QList<client_server_protocol::NetworkMessageType>{type}, count);
    }

    // The messages of the given types that each client received, as "name:
    // <debug text>", client by client in name order; each client is waited
    // for as many as the expected lines name it.
    static QStringList receivedTexts(std::map<QString, Client> &clients,
                                     const QList<client_server_protocol::NetworkMessageType> &types,
                                     const QStringList &expected)
    {
        QStringList lines;
        for (auto &[name, client] : clients) {
            const QString prefix = name + QStringLiteral(": ");
            const qsizetype count = std::count_if(expected.cbegin(), expected.cend(),
                                                  [&prefix](const QString &line) { return line.startsWith(prefix); });
            for (const QByteArray &payload : received(client, types, count)) {
                const std::unique_ptr<client_server_protocol::NetworkMessage> message(
                    client_server_protocol::NetworkMessage::createFromByteArray(payload));
                lines.append(prefix + message->toString());
            }
        }
        return lines;
    }

    // Stops the clock of this thread's timers; advanceClock moves it on.
    void freezeClock()
    {
        isClockFrozen = true;
        const qint64 frozenAt = QDateTime::currentMSecsSinceEpoch();
        GreenTimer::setThreadClock([this, frozenAt] { return frozenAt + clockOffset; });
    }

    // The server's side of the client closes once the client has gone.
    static bool disconnect(Client &client)
    {
        client.tls->socket().disconnectFromHost();
        return QTest::qWaitFor([&client] { return client.connection.isNull(); }, TlsTestClient::Wait);
    }
};
