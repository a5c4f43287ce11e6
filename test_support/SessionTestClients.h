#pragma once

#include "CorvanServer.h"
#include "TcpConnection.h"
#include "TcpConnectionPool.h"
#include "TlsTestClient.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include "client_server_protocol/AttachmentUploadProgressEvent.h"
#include "client_server_protocol/TcpPingRequest.h"

#include <QDeadlineTimer>
#include <QStringList>

#include <memory>

// Binary-protocol clients of a test server's users, for tests of what the
// server sends them. Links corvan_server_core, tcp_connection,
// client_server_protocol, qtaux_core_base and Qt6::Network.
namespace SessionTestClients {

// A client whose connection has shaken hands and is bound to a new session
// of the user; the server listens when it does not yet.
inline std::unique_ptr<TlsTestClient> connectUser(CorvanServer &server, qint64 userId)
{
    if (!server.tcpListener() && !server.restartTcpUdpListeners())
        qFatal("The test server cannot listen");
    auto client = std::make_unique<TlsTestClient>();
    TcpConnection *created = nullptr;
    const QMetaObject::Connection watch =
        QObject::connect(server.tcpConnectionPool(), &TcpConnectionPool::connectionCreated,
                         [&created](TcpConnection *connection) { created = connection; });
    // The listener hands a socket over once its first bytes show the protocol.
    if (client->connectTo(server.listenAddress().m_port))
        client->sendPayload(client_server_protocol::TcpPingRequest(1, 1, 0).toByteArray(false));
    if (!QTest::qWaitFor([&created] { return created != nullptr; }, TlsTestClient::Wait))
        qFatal("The test client got no connection");
    QObject::disconnect(watch);
    UserSession *session = server.userSessionPool()->createUserSession(
        userId, UserSession::generateUserSessionId(), ClientType::Windows, QString(), QString(), QByteArray(), false);
    created->setClientProtocolVersion(1);
    created->setUserSessionId(session->userSessionId());
    return client;
}

// The upload progress events the client received, as "attachmentId:bytes":
// waits for count of them, then a little longer for any beyond it.
inline QStringList uploadProgressEvents(TlsTestClient &client, qsizetype count)
{
    QStringList events;
    const auto take = [&client, &events] {
        for (const QByteArray &payload : client.takePayloads()) {
            const std::unique_ptr<client_server_protocol::NetworkMessage> message(
                client_server_protocol::NetworkMessage::createFromByteArray(payload));
            if (const auto *event =
                    dynamic_cast<const client_server_protocol::AttachmentUploadProgressEvent *>(message.get()))
                events.append(QString::number(event->attachmentId()) + QLatin1Char(':')
                              + QString::number(event->numberOfBytesDone()));
        }
    };
    QDeadlineTimer deadline(TlsTestClient::Wait);
    for (take(); events.size() < count && !deadline.hasExpired(); take())
        QTest::qWait(5);
    QTest::qWait(50);
    take();
    return events;
}

} // namespace SessionTestClients
