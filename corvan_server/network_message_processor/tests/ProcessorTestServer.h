#pragma once

#include "CorvanServer.h"
#include "NetworkMessageProcessor.h"
#include "PermissionsFixture.h"
#include "TcpConnection.h"
#include "TcpConnectionPool.h"
#include "TestCertificate.h"
#include "TlsTestClient.h"

#include "UserSession.h"
#include "UserSessionPool.h"

#include "client_server_protocol/HandshakeRequest.h"
#include "client_server_protocol/LoginRequest.h"
#include "client_server_protocol/LoginResponse.h"
#include "client_server_protocol/PresenceStatusChangedEvent.h"
#include "client_server_protocol/UdpCryptKeyChangedEvent.h"
#include "client_server_protocol/UserSessionCreatedEvent.h"
#include "client_server_protocol/UserSessionInfoUpdatedEvent.h"

#include <QPointer>

#include <memory>

// One client of the test server and the server's side of its connection.
struct ProcessorTestClient
{
    std::unique_ptr<TlsTestClient> socket;
    QPointer<TcpConnection> connection;
    // Received and not yet taken.
    QList<std::shared_ptr<client_server_protocol::NetworkMessage>> pending;

    explicit operator bool() const { return socket && connection; }

    void send(const client_server_protocol::NetworkMessage &message)
    {
        socket->sendPayload(message.toByteArray(false));
    }

    // The next `count` messages the server sends, decoded; fewer when they
    // do not come in time. The session-info and presence events that every
    // login and binding sets off come in later turns and are left out: their
    // own tests check them. Messages that came in the same read as the last
    // of them wait for the next call: a turn's frames travel together.
    QList<std::shared_ptr<client_server_protocol::NetworkMessage>> receive(qsizetype count = 1)
    {
        using namespace client_server_protocol;
        while (pending.size() < count && socket->waitForPayloads(1)) {
            for (const QByteArray &payload : socket->takePayloads()) {
                std::shared_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(payload));
                if (!std::dynamic_pointer_cast<UserSessionCreatedEvent>(message)
                    && !std::dynamic_pointer_cast<UserSessionInfoUpdatedEvent>(message)
                    && !std::dynamic_pointer_cast<PresenceStatusChangedEvent>(message))
                    pending.append(std::move(message));
            }
        }
        const qsizetype taken = qMin(count, pending.size());
        QList<std::shared_ptr<NetworkMessage>> messages = pending.first(taken);
        pending.remove(0, taken);
        return messages;
    }

    // Everything the server sends up to the first message of the class,
    // that one last.
    template<typename Last>
    QList<std::shared_ptr<client_server_protocol::NetworkMessage>> receiveUntil()
    {
        QList<std::shared_ptr<client_server_protocol::NetworkMessage>> messages;
        for (;;) {
            const auto next = receive();
            if (next.isEmpty())
                break;
            messages += next;
            if (std::dynamic_pointer_cast<Last>(next.first()))
                break;
        }
        return messages;
    }

    // The one answer to the message, as the class the caller expects; null
    // when the answer is missing or of another class.
    template<typename Answer>
    std::shared_ptr<Answer> exchange(const client_server_protocol::NetworkMessage &message)
    {
        send(message);
        const auto answers = receive();
        return answers.size() == 1 ? std::dynamic_pointer_cast<Answer>(answers.first()) : nullptr;
    }
};

// The server as the program builds it, on a fresh database that the test
// fills through `data`, with the processor connected to its messages and
// listening on the loopback interface.
struct ProcessorTestServer
{
    // How a test starts its server, where it differs from the usual.
    struct Settings
    {
        bool isCloudModeEnabled = false;
        // The command line's certificate; a null one leaves the choice to
        // the administrators' options and a stored self-signed one.
        SslCertificate certificate = ProcessorTestServer::certificate();
    };

    PermissionsFixture data;
    const QString attachmentsDir;
    const Settings settings;
    CorvanServer server{CorvanServerSettings(HostPort(QStringLiteral("127.0.0.1"), 0), settings.certificate,
                                             settings.isCloudModeEnabled, attachmentsDir, 60, 120),
                        data.engine, nullptr};
    NetworkMessageProcessor *processor = new NetworkMessageProcessor(&server, &server);
    QList<QPointer<TcpConnection>> connections;

    // Attachment files go nowhere unless a folder is named.
    explicit ProcessorTestServer(const QString &attachmentsDir = QStringLiteral("/nonexistent"))
        : ProcessorTestServer(attachmentsDir, Settings())
    {
    }

    ProcessorTestServer(const QString &attachmentsDir, const Settings &settings)
        : attachmentsDir(attachmentsDir)
        , settings(settings)
    {
        QObject::connect(&server, &CorvanServer::networkMessage, processor, &NetworkMessageProcessor::onNetworkMessage);
        QObject::connect(server.tcpConnectionPool(), &TcpConnectionPool::connectionCreated, processor,
                         [this](TcpConnection *connection) { connections.append(connection); });
        if (!server.restartTcpUdpListeners())
            qFatal("The test server did not listen");
    }

    // A user whose password is "secret", stored as its hash.
    void addUserWithPassword(qint64 userId, UserStatus status = UserStatus::Active, bool isAdmin = false)
    {
        data.storage->userDao()->insertOrReplaceUser(User(userId, QStringLiteral("user%1").arg(userId),
                                                          User::calculatePasswordHash(QStringLiteral("secret")),
                                                          status, isAdmin, UserProperties(), 1000, 1000));
    }

    UserSessionPool *sessions() const { return server.userSessionPool(); }

    // Logs the client in; a successful login is followed by the session's
    // UDP key on the connection, which is taken too. Null on a failure.
    std::shared_ptr<client_server_protocol::LoginResponse>
    login(ProcessorTestClient &client, const QString &userName,
          ClientType clientType = ClientType::Windows,
          const QString &deviceToken = QString())
    {
        using namespace client_server_protocol;
        client.send(LoginRequest(8, userName, QStringLiteral("secret"), clientType, deviceToken, true));
        const auto answers = client.receive(2);
        if (answers.size() != 2 || !std::dynamic_pointer_cast<UdpCryptKeyChangedEvent>(answers.last()))
            return nullptr;
        return std::dynamic_pointer_cast<LoginResponse>(answers.first());
    }

    // A client that has shaken hands, as every client does first.
    ProcessorTestClient connectClient()
    {
        ProcessorTestClient client{std::make_unique<TlsTestClient>(), nullptr};
        if (!client.socket->connectTo(server.listenAddress().m_port))
            return client;
        const qsizetype known = connections.size();
        client.send(client_server_protocol::HandshakeRequest(1, 21, HostPort(), {}));
        if (client.receive().size() == 1 && connections.size() == known + 1)
            client.connection = connections.last();
        return client;
    }

    static const SslCertificate &certificate()
    {
        static const SslCertificate made = makeTestCertificate();
        return made;
    }
};
