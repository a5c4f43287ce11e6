// links: permission_watchers engine_toolkit engine_impl storage_cache storage_impl
// Every live permission watcher evaluates its rule again on every engine
// event. 1,000 live watchers of five kinds (posting, editing, issue
// properties with a nested watcher, creating public rooms, passwords) on a
// server of 200 users and 50 public rooms, and 10,000 engine events relayed
// to them, next to the same events relayed to no watcher. Then one room
// evaluation with the basic permission records the property engine keeps
// decoded, next to the record read and decoded from its stored property,
// which every evaluation would pay without the kept records. Prints events
// per second and both ratios:
//   bench_PermissionWatchersBench --benchmark_repetitions=3
#include "CreatePublicRoomPermissionWatcher.h"
#include "CreateTextMessagePermissionWatcher.h"
#include "EffectivePermissions.h"
#include "EngineImpl.h"
#include "RateKeepingReporter.h"
#include "RoomDao.h"
#include "RoomUpdatedEngineEvent.h"
#include "ServerPropertyDao.h"
#include "ServerPropertyEngine.h"
#include "SetIssuePropertyPermissionWatcher.h"
#include "SetUserPasswordPermissionWatcher.h"
#include "StorageCacheImpl.h"
#include "StorageImpl.h"
#include "TextMessageDao.h"
#include "TextMessagesMarkedAsReadEngineEvent.h"
#include "UpdateTextMessagePermissionWatcher.h"
#include "UserDao.h"
#include "UserToRoomRelationDao.h"
#include "UserToRoomRelationUpdatedEngineEvent.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int UserCount = 200;
constexpr int RoomCount = 50;
constexpr int MembersPerRoom = 20;
constexpr int EventCount = 10000;

RoomPermissions pwbBasicPublicRoomPermissions()
{
    // Stored with a few rights taken away, so reading the record decodes something.
    RoomPermissions p = RoomPermissions::allGranted();
    return RoomPermissions(p.canSendTextMessagesInMainThread(), p.canSendTextMessagesInDiscussion(),
                           p.canEditOrDeleteOwnTextMessagesInMainThread(),
                           p.canEditOrDeleteOwnTextMessagesInDiscussion(),
                           p.canAttachOrDeleteFilesInOwnTextMessagesInMainThread(),
                           p.canAttachOrDeleteFilesInOwnTextMessagesInDiscussion(),
                           p.canSendFilesIntoRoomInMainThread(), p.canSendFilesIntoRoomInDiscussion(),
                           p.canReactToTextMessagesWithEmojiInMainThread(),
                           p.canReactToTextMessagesWithEmojiInDiscussion(), PermissionState::Denied,
                           PermissionState::Denied, p.canUseIntercom(), p.canIntercomListen(), p.canIntercomTalk(),
                           p.canIntercomWatchVideo(), p.canIntercomStreamVideo(), PermissionState::Denied,
                           PermissionState::Denied, p.uiCanSeeWhoReadTextMessageInMainThread(),
                           p.uiCanSeeWhoReadTextMessageInDiscussion(), p.uiCanSeeRoomSidebar(),
                           p.canCreateIssues(), PermissionState::Inherited);
}

// The engine as the server builds it, on a database in memory where the
// system offers one, filled straight through the storage.
struct PwbServer
{
    QTemporaryDir folder{QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                             ? QStringLiteral("/dev/shm/corvan-bench-XXXXXX")
                             : QDir::tempPath() + QStringLiteral("/corvan-bench-XXXXXX")};
    StorageCache *storage = storage_cache_impl::StorageCacheImpl::create(
        new StorageImpl(folder.filePath(QStringLiteral("corvan.db"))), nullptr);
    engine_impl::EngineImpl engine{storage, nullptr};

    static qint64 memberOf(int roomIndex, int k) { return (roomIndex * 7 + k) % UserCount + 1; }
    static qint64 roomId(int roomIndex) { return 1000 + roomIndex; }
    // Each room's one message: a top-level issue by its first member.
    static qint64 textMessageId(int roomIndex) { return 5000 + roomIndex; }

    PwbServer()
    {
        for (qint64 userId = 1; userId <= UserCount; ++userId)
            storage->userDao()->insertOrReplaceUser(User(userId, QStringLiteral("user%1").arg(userId),
                                                         QStringLiteral("hash"), UserStatus::Active, userId == 1,
                                                         UserProperties(), 1000, 1000));
        for (int r = 0; r < RoomCount; ++r) {
            storage->roomDao()->insertOrReplaceRoom(
                Room(roomId(r), RoomType::Public, QStringLiteral("room%1").arg(r), RoomProperties(), 1000, 1000));
            for (int k = 0; k < MembersPerRoom; ++k)
                storage->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(
                    UserToRoomRelation(memberOf(r, k), roomId(r),
                                       UserToRoomRelationProperties(k == 1, false, false, false, RoomPermissions())));
            const TextMessageProperties properties(TextMessagePriority::Normal, 0, {}, IssueType::Task,
                                                   IssueStatus::ToDo, {memberOf(r, 2)}, DateTimeDuration(), 0, {});
            storage->textMessageDao()->insertTextMessage(TextMessage(textMessageId(r), memberOf(r, 0), roomId(r), 0,
                                                                     TextMessageType::Issue, TextMarkupType::TextPlain,
                                                                     QStringLiteral("text"), properties, 1000, 1000));
        }
        engine.serverPropertyEngine()->setBasicPublicRoomPermissions(pwbBasicPublicRoomPermissions());
        // Commits the turn's transaction.
        QCoreApplication::processEvents();
    }

    // Five kinds in turn, each on a spread of rooms, members and messages.
    std::vector<std::unique_ptr<PermissionWatcher>> watchers(int count)
    {
        std::vector<std::unique_ptr<PermissionWatcher>> result;
        result.reserve(count);
        for (int i = 0; i < count; ++i) {
            const int r = i % RoomCount;
            const qint64 member = memberOf(r, (i / RoomCount) % MembersPerRoom);
            PermissionWatcher *watcher = nullptr;
            switch (i % 5) {
            case 0:
                watcher = new CreateTextMessagePermissionWatcher(roomId(r), false, member, &engine, nullptr);
                break;
            case 1:
                watcher = new UpdateTextMessagePermissionWatcher(textMessageId(r), member, &engine, nullptr);
                break;
            case 2:
                watcher = new SetIssuePropertyPermissionWatcher(textMessageId(r), member, &engine, nullptr);
                break;
            case 3:
                watcher = new CreatePublicRoomPermissionWatcher(member, &engine, nullptr);
                break;
            default:
                watcher = new SetUserPasswordPermissionWatcher(member, member, &engine, nullptr);
                break;
            }
            result.emplace_back(watcher);
        }
        return result;
    }
};

// A mix of the events the server emits most, none of which changes an
// answer: the rules run in full every time.
void relayEvents(Engine *engine)
{
    const RoomUpdatedEngineEvent roomUpdated(PwbServer::roomId(3));
    const UserToRoomRelationUpdatedEngineEvent relationUpdated(PwbServer::memberOf(4, 5), PwbServer::roomId(4));
    const TextMessagesMarkedAsReadEngineEvent markedAsRead(7);
    for (int i = 0; i < EventCount; ++i) {
        switch (i % 3) {
        case 0:
            emit engine->engineEvent(roomUpdated);
            break;
        case 1:
            emit engine->engineEvent(relationUpdated);
            break;
        default:
            emit engine->engineEvent(markedAsRead);
            break;
        }
    }
}

void BM_EngineEventsToLiveWatchers(benchmark::State &state)
{
    PwbServer server;
    const auto watchers = server.watchers(int(state.range(0)));
    for (auto _ : state)
        relayEvents(&server.engine);
    state.SetItemsProcessed(state.iterations() * EventCount);
    state.counters["watchers"] = double(watchers.size());
}
BENCHMARK(BM_EngineEventsToLiveWatchers)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EngineEventsToLiveWatchers)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RoomEvaluationWithKeptRecords(benchmark::State &state)
{
    PwbServer server;
    for (auto _ : state)
        benchmark::DoNotOptimize(effectiveRoomPermissions(PwbServer::memberOf(2, 3), PwbServer::roomId(2),
                                                          &server.engine));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RoomEvaluationWithKeptRecords);

// What an evaluation would add without the kept records: the stored
// property read (from the storage cache's memory) and decoded.
void BM_BasicRecordDecodedFromProperty(benchmark::State &state)
{
    PwbServer server;
    ServerPropertyDao *dao = server.storage->serverPropertyDao();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            dao->selectServerPropertyByType(ServerPropertyType::BasicPublicRoomPermissions)
                .toBasicPublicRoomPermissions());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BasicRecordDecodedFromProperty);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RateKeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double watched = reporter.rate("BM_EngineEventsToLiveWatchers/1000/iterations:1/real_time");
    const double bare = reporter.rate("BM_EngineEventsToLiveWatchers/0/real_time");
    if (watched > 0 && bare > 0)
        std::printf("1000 live watchers: %.0f events/s; no watcher: %.0f events/s; ratio %.5f\n", watched, bare,
                    watched / bare);
    const double kept = reporter.rate("BM_RoomEvaluationWithKeptRecords");
    const double decoded = reporter.rate("BM_BasicRecordDecodedFromProperty");
    if (kept > 0 && decoded > 0)
        std::printf("room evaluation %.0f ns with kept records, %.0f ns more to decode the record: x%.2f\n",
                    1e9 / kept, 1e9 / decoded, (1e9 / kept + 1e9 / decoded) / (1e9 / kept));
    return 0;
}
