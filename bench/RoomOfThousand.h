/*
 * Builds a database, an engine and a listening server in the constructor, then turns handshakes
 * into sessions as clients connect. Clients take the address from port(), and fillRoom runs the
 * event loop until all of them are in before it creates the room. The loggedIn list ties the two
 * halves together: its length gives the next user id and tells fillRoom when to stop waiting.
 */
#pragma once

// A server over the real engine on a temporary database with a user per
// client of ThousandTlsClients.h: each client's handshake logs it in as the
// next user, and fillRoom makes them all members of one room.
#include "CorvanServer.h"
#include "EngineImpl.h"
#include "RoomEngine.h"
#include "StorageCacheImpl.h"
#include "StorageImpl.h"
#include "TcpConnection.h"
#include "ThousandTlsClients.h"
#include "UserEngine.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <memory>

namespace thousand_tls_clients {

constexpr qint64 RoomOfThousandId = 1;

struct RoomOfThousand
{
    // Declared first so that it is destroyed last: the database file lies in this folder.
    QTemporaryDir folder;
    std::unique_ptr<engine_impl::EngineImpl> engine;
    std::unique_ptr<CorvanServer> server;
    // In handshake order, so the connection at index i belongs to user i + 1. Nothing here removes
    // an entry.
    TcpConnectionList loggedIn;

    RoomOfThousand()
    {
        engine = std::make_unique<engine_impl::EngineImpl>(
            storage_cache_impl::StorageCacheImpl::create(new StorageImpl(folder.filePath(QStringLiteral("corvan.db"))),
                                                         nullptr),
            nullptr);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // Ids start at 1 to match those the handshake handler gives out. The password hash is a
        // mere placeholder, since sessions are created directly and no password is checked here.
        for (qint64 userId = 1; userId <= ClientCount; ++userId)
            engine->userEngine()->createUser(User(userId, QStringLiteral("user%1").arg(userId), QStringLiteral("hash"),
                                                  UserStatus::Active, false, UserProperties(), now, now));
        // Port 0 lets the system choose a free one, so the real port is known only after listening
        // has begun.
        server = std::make_unique<CorvanServer>(
            CorvanServerSettings(HostPort(QStringLiteral("127.0.0.1"), 0), certificate(), false,
                                 QStringLiteral("/nonexistent"), 600, 600),
            engine.get(), nullptr);
        if (!server->restartTcpUdpListeners())
            qFatal("The bench server cannot listen");
        QObject::connect(server.get(), &CorvanServer::networkMessage, server.get(),
                         [this](const NetworkMessage &message, TcpConnection *connection) {
                             if (message.type() != NetworkMessageType::HandshakeRequest)
                                 return;
                             connection->setClientProtocolVersion(1);
                             const QByteArray userSessionId = UserSession::generateUserSessionId();
                             // The size is read before the append below, so the first handshake
                             // gets user 1 and the thousandth user 1000.
                             server->userSessionPool()->createUserSession(loggedIn.size() + 1, userSessionId,
                                                                          ClientType::Windows, QString(), QString(),
                                                                          QByteArray(), false);
                             connection->setUserSessionId(userSessionId);
                             loggedIn.append(connection);
                         });
    }
    ~RoomOfThousand()
    {
        // The server holds a plain pointer to the engine, so it must go first.
        server.reset();
        engine.reset();
    }

    quint16 port() const { return server->listenAddress().m_port; }

    // Every client logged in, then all of them made members of the room at
    // once, and the events of the log-ins and the new room sent.
    bool fillRoom()
    {
        QDeadlineTimer deadline(60000);
        // Handshakes are handled inside processEvents, so the list grows only while this loop
        // runs, for a minute at most.
        while (loggedIn.size() < ClientCount && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (loggedIn.size() < ClientCount)
            return false;
        QList<UserToRoomRelation> members;
        for (qint64 userId = 1; userId <= ClientCount; ++userId)
            members.append(UserToRoomRelation(userId, RoomOfThousandId, UserToRoomRelationProperties()));
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        engine->roomEngine()->createRoom(
            Room(RoomOfThousandId, RoomType::Public, QStringLiteral("everybody"), RoomProperties(), now, now),
            UserToRoomRelationSet(members));
        // No signal marks the end of the sending, so this always spends a full second on events.
        QDeadlineTimer settled(1000);
        while (!settled.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return true;
    }
};

} // namespace thousand_tls_clients
