// links: corvan_server_core engine_impl storage_cache storage_impl
// Sessions created on a server where one session holds a remote-control
// grant: keepers without grants do no work when a session comes, so a
// login costs the same whether or not some session grants, and N logins
// cost O(N) rather than O(N²) as a slot per keeper would. 1,000 and 10,000
// sessions of 100 users of one room are created, with an event-loop turn
// after every hundred; the first session, of user 1, grants user 2 in that
// room (the grant rows) or nothing. Prints the wall time of the creations
// (the Time column; the CPU column also counts the server's set-up) and the
// sessions per second; interleaving the rows keeps a busy machine's drift
// out of the comparison:
//   bench_RemoteControlGrantsBench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//       --benchmark_report_aggregates_only=true
#include "CorvanServer.h"
#include "EngineImpl.h"
#include "PermissionsFixture.h"
#include "RemoteControlAccessKeeper.h"
#include "RoomEngine.h"
#include "StorageCacheImpl.h"
#include "StorageImpl.h"
#include "TestCertificate.h"
#include "UserEngine.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr qint64 RcgRoomId = 1;
constexpr int RcgUserCount = 100;

struct RcgServer
{
    QTemporaryDir folder;
    std::unique_ptr<engine_impl::EngineImpl> engine;
    std::unique_ptr<CorvanServer> server;

    RcgServer()
    {
        engine = std::make_unique<engine_impl::EngineImpl>(
            storage_cache_impl::StorageCacheImpl::create(new StorageImpl(folder.filePath(QStringLiteral("corvan.db"))),
                                                         nullptr),
            nullptr);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        QList<UserToRoomRelation> members;
        for (qint64 userId = 1; userId <= RcgUserCount; ++userId) {
            engine->userEngine()->createUser(User(userId, QStringLiteral("user%1").arg(userId), QStringLiteral("hash"),
                                                  UserStatus::Active, false, UserProperties(), now, now));
            members.append(PermissionsFixture::member(userId, RcgRoomId));
        }
        engine->roomEngine()->createRoom(PermissionsFixture::room(RcgRoomId), UserToRoomRelationSet(members));
        static const SslCertificate certificate = makeTestCertificate(QStringLiteral("grants.example"));
        server = std::make_unique<CorvanServer>(
            CorvanServerSettings(HostPort(QStringLiteral("127.0.0.1"), 0), certificate, false,
                                 QStringLiteral("/nonexistent"), 600, 600),
            engine.get(), nullptr);
        // The first turn restores the stored sessions.
        QCoreApplication::processEvents();
    }
    ~RcgServer()
    {
        server.reset();
        engine.reset();
    }

    UserSession *createSession(qint64 userId)
    {
        return server->userSessionPool()->createUserSession(userId, UserSession::generateUserSessionId(),
                                                            ClientType::Windows, QString(), QString(), QByteArray(),
                                                            false);
    }
};

// Arguments: the number of sessions created, whether the first one grants.
void BM_SessionsCreatedWithOneGrant(benchmark::State &state)
{
    const int sessionCount = int(state.range(0));
    const bool isGranting = state.range(1) != 0;
    for (auto _ : state) {
        RcgServer server;
        UserSession *sharer = server.createSession(1);
        if (isGranting)
            sharer->remoteControlAccessKeeper()->setRemoteControlEnabled(RcgRoomId, {2});
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        for (int i = 1; i < sessionCount; ++i) {
            server.createSession(1 + i % RcgUserCount);
            if (i % 100 == 0)
                QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.SetItemsProcessed(state.iterations() * (sessionCount - 1));
}
BENCHMARK(BM_SessionsCreatedWithOneGrant)
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->ArgNames({"sessions", "grant"})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A debug line per session would be measured along.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
