#pragma once

#include "CorvanServer.h"
#include "NetworkMessageProcessor.h"
#include "PermissionsFixture.h"
#include "TcpConnection.h"
#include "TcpConnectionPool.h"
#include "TestCertificate.h"
#include "TlsTestClient.h"

#include "client_server_protocol/HandshakeRequest.h"

#include <QPointer>

#include <memory>

// One client of the test server and the server's side of its connection.
struct ProcessorTestClient
{
    std::unique_ptr<TlsTestClient> socket;
    QPointer<TcpConnection> connection;

    explicit operator bool() const { return socket && connection; }

    void send(const client_server_protocol::NetworkMessage &message)
    {
        socket->sendPayload(message.toByteArray(false));
    }

    // The next `count` messages the server sends, decoded; fewer when they
    // do not come in time.
    QList<std::shared_ptr<client_server_protocol::NetworkMessage>> receive(qsizetype count = 1)
    {
        socket->waitForPayloads(count);
        QList<std::shared_ptr<client_server_protocol::NetworkMessage>> messages;
        for (const QByteArray &payload : socket->takePayloads())
            messages.append(std::shared_ptr<client_server_protocol::NetworkMessage>(
                client_server_protocol::NetworkMessage::createFromByteArray(payload)));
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
    PermissionsFixture data;
    CorvanServer server{CorvanServerSettings(HostPort(QStringLiteral("127.0.0.1"), 0), certificate(), false,
                                             QStringLiteral("/nonexistent"), 60, 120),
                        data.engine, nullptr};
    NetworkMessageProcessor *processor = new NetworkMessageProcessor(&server, &server);
    QList<QPointer<TcpConnection>> connections;

    ProcessorTestServer()
    {
        QObject::connect(&server, &CorvanServer::networkMessage, processor, &NetworkMessageProcessor::onNetworkMessage);
        QObject::connect(server.tcpConnectionPool(), &TcpConnectionPool::connectionCreated, processor,
                         [this](TcpConnection *connection) { connections.append(connection); });
        if (!server.restartTcpUdpListeners())
            qFatal("The test server did not listen");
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
