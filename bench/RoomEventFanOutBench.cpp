// links: corvan_server_core engine_impl storage_cache storage_impl
// Text messages written through the engine into one room whose 1,000
// members are each logged in on a TLS client of their own
// (ThousandTlsClients.h): every message reaches every member as a
// TextMessageCreatedEvent, through the engine-event handler. Reported next
// to the raw fan-out taken in the same run on the same connections: the
// event of TcpConnectionBench sent by a list send, as that benchmark does.
#include "CorvanServer.h"
#include "EngineImpl.h"
#include "RoomEngine.h"
#include "StorageCacheImpl.h"
#include "StorageImpl.h"
#include "TcpConnection.h"
#include "TextMessageEngine.h"
#include "ThousandTlsClients.h"
#include "UserEngine.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "client_server_protocol/ServerErrorEvent.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <memory>

using namespace client_server_protocol;
using namespace thousand_tls_clients;

namespace {

constexpr qint64 RoomId = 1;
constexpr int TextMessageCount = 1000;
constexpr int RawEventsPerBatch = 50;

// The server over the real engine on a temporary database, with a user per
// client; each client's handshake logs it in as the next user.
struct RoomServer
{
    QTemporaryDir folder;
    std::unique_ptr<engine_impl::EngineImpl> engine;
    std::unique_ptr<CorvanServer> server;
    TcpConnectionList loggedIn;

    RoomServer()
    {
        engine = std::make_unique<engine_impl::EngineImpl>(
            storage_cache_impl::StorageCacheImpl::create(new StorageImpl(folder.filePath(QStringLiteral("corvan.db"))),
                                                         nullptr),
            nullptr);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (qint64 userId = 1; userId <= ClientCount; ++userId)
            engine->userEngine()->createUser(User(userId, QStringLiteral("user%1").arg(userId), QStringLiteral("hash"),
                                                  UserStatus::Active, false, UserProperties(), now, now));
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
                             server->userSessionPool()->createUserSession(loggedIn.size() + 1, userSessionId,
                                                                          ClientType::Windows, QString(), QString(),
                                                                          QByteArray(), false);
                             connection->setUserSessionId(userSessionId);
                             loggedIn.append(connection);
                         });
    }
    ~RoomServer()
    {
        server.reset();
        engine.reset();
    }

    quint16 port() const { return server->listenAddress().m_port; }

    // Every client logged in, then all of them made members of the room at
    // once, and the events of the log-ins and the new room sent.
    bool fillRoom()
    {
        QDeadlineTimer deadline(60000);
        while (loggedIn.size() < ClientCount && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (loggedIn.size() < ClientCount)
            return false;
        QList<UserToRoomRelation> members;
        for (qint64 userId = 1; userId <= ClientCount; ++userId)
            members.append(UserToRoomRelation(userId, RoomId, UserToRoomRelationProperties()));
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        engine->roomEngine()->createRoom(
            Room(RoomId, RoomType::Public, QStringLiteral("everybody"), RoomProperties(), now, now),
            UserToRoomRelationSet(members));
        QDeadlineTimer settled(1000);
        while (!settled.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return true;
    }

    // Each message its own turn, as each arrives in a request of its own.
    void writeTextMessages(int count)
    {
        for (int i = 0; i < count; ++i) {
            engine->textMessageEngine()->createTextMessage(1 + i % ClientCount, RoomId, 0, TextMessageType::Regular,
                                                           TextMarkupType::TextPlain,
                                                           QStringLiteral("message number %1").arg(i),
                                                           TextMessageProperties());
            QCoreApplication::processEvents();
        }
    }
};

// 1,000 messages to 1,000 members: events delivered per second, against
// the raw list send of the same run.
void BM_TextMessagesToRoomOfThousand(benchmark::State &state)
{
    double engine = 0;
    double raw = 0;
    const ServerErrorEvent rawEvent(QString(600, QLatin1Char('e')));
    for (auto _ : state) {
        RoomServer server;
        Clients clients(server.port());
        // The run outlasts the server's time-out of silent connections.
        if (!clients.isReady() || clients.ask("keepalive") != "kept" || !server.fillRoom())
            return state.SkipWithError("not all clients logged in");
        for (int round = 0; round < 2; ++round) {
            raw = listSendRate(server.loggedIn, clients, rawEvent, RawEventsPerBatch);
            clients.ask("mark");
            QElapsedTimer timer;
            timer.start();
            server.writeTextMessages(TextMessageCount);
            const qint64 events = qint64(TextMessageCount) * ClientCount;
            if (raw == 0 || clients.ask("count " + QByteArray::number(events)) != "done")
                return state.SkipWithError("events lost");
            engine = double(events) * 1000.0 / double(timer.elapsed());
        }
    }
    state.counters["engine_events_per_s"] = engine;
    state.counters["raw_events_per_s"] = raw;
    state.counters["ratio"] = raw > 0 ? engine / raw : 0;
}
BENCHMARK(BM_TextMessagesToRoomOfThousand)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    return thousand_tls_clients::benchmarkMain(argc, argv);
}
