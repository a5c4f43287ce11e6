// links: network_message_processor corvan_server_core tcp_connection engine_impl storage_cache storage_impl
// One permission check per logged-in message, through the processor's
// checkPermission: a rule that builds a watcher and evaluates it (reading a
// room's content, 167, in a public room of 100 members) next to a type
// granted without condition (9). Prints checks per second and the ratio:
//   bench_PermissionCheckBench --benchmark_repetitions=3
#include "CorvanServer.h"
#include "EngineImpl.h"
#include "NetworkMessageProcessor.h"
#include "RateKeepingReporter.h"
#include "RoomDao.h"
#include "StorageCacheImpl.h"
#include "StorageImpl.h"
#include "UserDao.h"
#include "UserToRoomRelationDao.h"

#include "client_server_protocol/LatestTextMessagesInRoomRequest.h"
#include "client_server_protocol/SetUserSessionDiagnosticSettingsRequest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace client_server_protocol;

constexpr int PcbMemberCount = 100;
constexpr qint64 PcbRoomId = 1000;
// A member of the room, not its moderator and not an administrator.
constexpr qint64 PcbRequester = 50;

// The server on a database in memory where the system offers one: one
// public room of 100 members, written straight through the storage.
struct PcbServer
{
    QTemporaryDir folder{QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                             ? QStringLiteral("/dev/shm/corvan-bench-XXXXXX")
                             : QDir::tempPath() + QStringLiteral("/corvan-bench-XXXXXX")};
    StorageCache *storage = storage_cache_impl::StorageCacheImpl::create(
        new StorageImpl(folder.filePath(QStringLiteral("corvan.db"))), nullptr);
    engine_impl::EngineImpl engine{storage, nullptr};
    CorvanServer server{CorvanServerSettings(HostPort(QStringLiteral("127.0.0.1"), 0), SslCertificate(), false,
                                             QString(), 60, 120),
                        &engine, nullptr};
    NetworkMessageProcessor *processor = new NetworkMessageProcessor(&server, &server);

    PcbServer()
    {
        storage->roomDao()->insertOrReplaceRoom(
            Room(PcbRoomId, RoomType::Public, QStringLiteral("room"), RoomProperties(), 1000, 1000));
        for (qint64 userId = 1; userId <= PcbMemberCount; ++userId) {
            storage->userDao()->insertOrReplaceUser(User(userId, QStringLiteral("user%1").arg(userId),
                                                         QStringLiteral("hash"), UserStatus::Active, false,
                                                         UserProperties(), 1000, 1000));
            storage->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(
                UserToRoomRelation(userId, PcbRoomId,
                                   UserToRoomRelationProperties(userId == 1, false, false, false, RoomPermissions())));
        }
        // Commits the turn's transaction.
        QCoreApplication::processEvents();
    }
};

// Built in main, after the application object and before the runs.
PcbServer *pcbServerInstance = nullptr;

void checkAll(benchmark::State &state, const NetworkMessage &message)
{
    NetworkMessageProcessor *processor = pcbServerInstance->processor;
    if (!processor->checkPermission(message, PcbRequester).isGranted())
        state.SkipWithError("not granted");
    for (auto _ : state)
        benchmark::DoNotOptimize(processor->checkPermission(message, PcbRequester));
    state.SetItemsProcessed(state.iterations());
}

void BM_CheckRoomContentRule(benchmark::State &state)
{
    ArgList args;
    args.appendInt32(1);
    args.appendInt64(PcbRoomId);
    args.appendInt64(0);
    args.appendInt32(50);
    checkAll(state, LatestTextMessagesInRoomRequest::fromArgs(args));
}
BENCHMARK(BM_CheckRoomContentRule);

void BM_CheckUnconditionalRule(benchmark::State &state)
{
    checkAll(state, SetUserSessionDiagnosticSettingsRequest(1, UserSessionDiagnosticSettings(false, false, false)));
}
BENCHMARK(BM_CheckUnconditionalRule);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    PcbServer server;
    pcbServerInstance = &server;
    RateKeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double room = reporter.rate("BM_CheckRoomContentRule");
    const double unconditional = reporter.rate("BM_CheckUnconditionalRule");
    if (room > 0 && unconditional > 0)
        std::printf("room content rule (167, 100 members): %.0f checks/s; unconditional (9): %.0f checks/s; "
                    "ratio %.4f\n",
                    room, unconditional, room / unconditional);
    return 0;
}
