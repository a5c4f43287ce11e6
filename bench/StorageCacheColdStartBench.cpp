// links: storage_cache storage_impl sqlite_kit persistent_data_entities qtaux_core_base
// A cold start of the storage cache on 1,000,000 messages in 1,000 rooms
// (100 users, 5 members per room, every tenth message a reply, the last 50
// messages of each room unread): opening the storage and answering what the
// first clients ask for, the unread summary of every user and the discussion
// chart and page checksum (page size 100) of every room. Once with the
// snapshot the previous stop saved, once without one (as after a write by
// another program), each on a fresh copy of the same file. The start alone
// shows what reading the snapshot costs.
//   bench_StorageCacheColdStartBench --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true
#include "LocalDataItemDao.h"
#include "SqliteChecks.h"
#include "StorageCacheImpl.h"
#include "StorageImpl.h"
#include "TextMessageDao.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr qint64 MessageCount = 1000000;
constexpr qint64 RoomCount = 1000;
constexpr qint64 UserCount = 100;
constexpr qint64 MembersPerRoom = 5;
constexpr qint64 UnreadPerRoom = 50;
constexpr int ChecksumPageSize = 100;

constexpr char InsertMessage[] =
    "INSERT INTO TEXT_MESSAGE (TEXT_MESSAGE_ID, USER_ID, ROOM_ID, PARENT_TEXT_MESSAGE_ID, TEXT_MESSAGE_TYPE, "
    "TEXT_MARKUP_TYPE, TEXT_MESSAGE_TEXT, PROPERTIES, CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS) VALUES (?, ?, ?, "
    "?, ?, ?, ?, ?, ?, ?)";

qint64 memberOfRoom(qint64 roomId, qint64 k)
{
    return (roomId + k * (UserCount / MembersPerRoom)) % UserCount + 1;
}

// Message i is in room i mod 1000 + 1, written by one of the room's members.
void fillDatabase(const QString &path)
{
    {
        StorageImpl schema(path); // the tables and indexes as the storage creates them
    }
    sqlite3 *connection = nullptr;
    checkSqlite(sqlite3_open_v2(path.toUtf8().constData(), &connection, SQLITE_OPEN_READWRITE, nullptr), connection);
    execSql(connection, "PRAGMA synchronous = OFF; BEGIN");
    for (qint64 userId = 1; userId <= UserCount; ++userId)
        execSql(connection, "INSERT INTO USER (USER_ID, USER_NAME, PASSWORD_HASH, ACCOUNT_STATUS, IS_ADMIN, "
                            "CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS) VALUES ("
                                + QByteArray::number(userId) + ", 'user" + QByteArray::number(userId)
                                + "', '', 1, 0, 0, 0)");
    QList<QByteArray> readByMembers;
    for (qint64 roomId = 1; roomId <= RoomCount; ++roomId) {
        execSql(connection, "INSERT INTO ROOM (ROOM_ID, ROOM_TYPE, ROOM_NAME, CREATED_UTC_MILLIS, "
                            "LAST_MODIFIED_UTC_MILLIS) VALUES ("
                                + QByteArray::number(roomId) + ", 1, 'room', 0, 0)");
        TextMessageReadTimestamps readTimestamps;
        for (qint64 k = 0; k < MembersPerRoom; ++k) {
            const qint64 userId = memberOfRoom(roomId, k);
            execSql(connection, "INSERT INTO USER_TO_ROOM_RELATION (USER_ID, ROOM_ID, PROPERTIES) VALUES ("
                                    + QByteArray::number(userId) + ", " + QByteArray::number(roomId) + ", X'')");
            readTimestamps.insert(userId, 1700000000000);
        }
        readByMembers.append(TextMessageProperties(TextMessagePriority::Normal, 0, readTimestamps, IssueType::Task,
                                                   IssueStatus::Backlog, {}, {}, -1, {})
                                 .toByteArray());
    }
    sqlite3_stmt *insert = nullptr;
    checkSqlite(sqlite3_prepare_v2(connection, InsertMessage, -1, &insert, nullptr), connection);
    QList<qint64> lastTopLevelByRoom(RoomCount + 1, 0);
    for (qint64 id = 1; id <= MessageCount; ++id) {
        const qint64 roomId = id % RoomCount + 1;
        const qint64 ordinal = (id - 1) / RoomCount; // the message's place in its room
        const bool isReply = ordinal % 10 == 9;
        const bool isUnread = ordinal >= MessageCount / RoomCount - UnreadPerRoom;
        const QByteArray properties = isUnread ? QByteArray() : readByMembers.at(roomId - 1);
        const QByteArray text = "The text of message number " + QByteArray::number(id) + ", of a usual length.";
        sqlite3_bind_int64(insert, 1, id);
        sqlite3_bind_int64(insert, 2, memberOfRoom(roomId, id % MembersPerRoom));
        sqlite3_bind_int64(insert, 3, roomId);
        sqlite3_bind_int64(insert, 4, isReply ? lastTopLevelByRoom.at(roomId) : 0);
        sqlite3_bind_int(insert, 5, TextMessageType::Regular);
        sqlite3_bind_int(insert, 6, TextMarkupType::TextMarkdown);
        sqlite3_bind_blob(insert, 7, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 8, properties.constData(), int(properties.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 9, 1700000000000 + id);
        sqlite3_bind_int64(insert, 10, 1700000000000 + id);
        checkSqlite(sqlite3_step(insert), connection);
        sqlite3_reset(insert);
        if (!isReply)
            lastTopLevelByRoom[roomId] = id;
    }
    sqlite3_finalize(insert);
    execSql(connection, "COMMIT");
    sqlite3_close(connection);
}

// What the first clients ask for after a start.
qint64 firstAnswers(Storage *storage)
{
    TextMessageDao *dao = storage->textMessageDao();
    qint64 items = 0;
    for (qint64 userId = 1; userId <= UserCount; ++userId)
        items += dao->selectUnreadTextMessagesSummaryByUserId(userId).unreadTextMessageIdsByRoomId().size();
    for (qint64 roomId = 1; roomId <= RoomCount; ++roomId) {
        items += dao->selectDiscussionChartByRoomId(roomId).topLevelTextMessageIds().list().size();
        items += dao->selectTextMessageSummaryChecksumsByRoomId(roomId, ChecksumPageSize).size();
    }
    return items;
}

struct Files
{
    QTemporaryDir folder;
    QString withSnapshot = folder.filePath(QStringLiteral("with-snapshot.db"));
    QString withoutSnapshot = folder.filePath(QStringLiteral("without-snapshot.db"));
    QString work = folder.filePath(QStringLiteral("work.db"));
    qint64 snapshotBytes = 0;

    Files()
    {
        fillDatabase(withoutSnapshot);
        QFile::copy(withoutSnapshot, withSnapshot);
        // A run that answered the first requests and stopped.
        {
            storage_cache_impl::StorageCacheImpl cache(new StorageImpl(withSnapshot), nullptr);
            firstAnswers(&cache);
        }
        StorageImpl storage(withSnapshot);
        snapshotBytes = storage.localDataItemDao()
                            ->selectLocalDataItemsByDataType(LocalDataItemDataType::StorageCache, -1)
                            .constLast()
                            .data()
                            .size();
    }
};

Files &files()
{
    static Files files;
    return files;
}

void copyToWork(const QString &source)
{
    QFile::remove(files().work);
    QFile::remove(files().work + QStringLiteral("-journal"));
    if (!QFile::copy(source, files().work))
        std::abort();
}

void coldStart(benchmark::State &state, bool answer)
{
    const bool withSnapshot = state.range(0);
    qint64 items = 0;
    for (auto _ : state) {
        state.PauseTiming();
        copyToWork(withSnapshot ? files().withSnapshot : files().withoutSnapshot);
        state.ResumeTiming();
        auto cache = std::make_unique<storage_cache_impl::StorageCacheImpl>(new StorageImpl(files().work), nullptr);
        if (answer)
            items += firstAnswers(cache.get());
        state.PauseTiming();
        cache.reset(); // the stop writes a snapshot again; not part of a start
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(items);
    state.counters["snapshot_bytes"] = withSnapshot ? double(files().snapshotBytes) : 0.0;
}

void BM_StartAndFirstAnswers(benchmark::State &state)
{
    coldStart(state, true);
}

void BM_StartOnly(benchmark::State &state)
{
    coldStart(state, false);
}

} // namespace

BENCHMARK(BM_StartAndFirstAnswers)->ArgName("snapshot")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StartOnly)->ArgName("snapshot")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The storage's per-turn commit timer needs an application object; no event
// loop runs, so each storage commits when it closes.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
