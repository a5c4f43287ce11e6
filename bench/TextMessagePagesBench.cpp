// links: storage_impl sqlite_kit persistent_data_entities qtaux_core_base
// The hot paths of the text message table on 1,000,000 messages in 1,000
// rooms, written in turn so that a room's messages lie a thousand rows
// apart: reading the latest 50 messages of a room, and marking such a page
// as read, through the storage and as plain SQLite with the same SQL text.
// The plain runs count what SQLite did per call (sqlite3_stmt_status):
// virtual-machine steps and steps of full scans; the same text plans the
// same way on the storage's own connection. The page read without its
// index shows what the index saves.
//   bench_TextMessagePagesBench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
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

// The benchmarks lean on how these numbers divide. RoomCount divides MessageCount, so each room
// gets 1,000 messages, well above PageSize; fewer than 50 per room would send latestPageIds below
// id 1. UserCount divides RoomCount, so all messages of one room have the same author.
constexpr qint64 MessageCount = 1000000;
constexpr qint64 RoomCount = 1000;
constexpr qint64 UserCount = 100;
constexpr int PageSize = 50;

// The storage's own texts.
constexpr char SelectLatest[] =
    "SELECT * FROM TEXT_MESSAGE WHERE ROOM_ID = ? AND TEXT_MESSAGE_ID > ? ORDER BY TEXT_MESSAGE_ID DESC LIMIT ?";
// NOT INDEXED keeps SQLite from using a named index. The 50 newest messages of a room span 49,001
// ids, so even a walk backwards from the newest row passes about that many to fill one page.
constexpr char SelectLatestWithoutIndex[] = "SELECT * FROM TEXT_MESSAGE NOT INDEXED WHERE ROOM_ID = ? AND "
                                            "TEXT_MESSAGE_ID > ? ORDER BY TEXT_MESSAGE_ID DESC LIMIT ?";
constexpr char SelectProperties[] = "SELECT PROPERTIES FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID = ?";
constexpr char UpdateProperties[] = "UPDATE TEXT_MESSAGE SET PROPERTIES = ? WHERE TEXT_MESSAGE_ID = ?";
// The ten placeholders are bound by position in fillDatabase, so a change to the column order here
// must be made in the bind calls too.
constexpr char InsertMessage[] =
    "INSERT INTO TEXT_MESSAGE (TEXT_MESSAGE_ID, USER_ID, ROOM_ID, PARENT_TEXT_MESSAGE_ID, TEXT_MESSAGE_TYPE, "
    "TEXT_MARKUP_TYPE, TEXT_MESSAGE_TEXT, PROPERTIES, CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS) VALUES (?, ?, ?, "
    "?, ?, ?, ?, ?, ?, ?)";

// Takes the three codes that mean success, so one helper serves exec, prepare and step alike.
// Anything else ends the process, since figures measured after a failed statement would mean
// nothing.
void check(int code, sqlite3 *connection)
{
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(connection));
        std::abort();
    }
}

// Without SQLITE_OPEN_CREATE a missing file is an error and not a new empty database, so the file
// must have been filled before. The caller closes the connection.
sqlite3 *openConnection(const QString &path)
{
    sqlite3 *connection = nullptr;
    check(sqlite3_open_v2(path.toUtf8().constData(), &connection, SQLITE_OPEN_READWRITE, nullptr), connection);
    return connection;
}

// The caller finalizes the statement, and does so before closing the connection: sqlite3_close
// refuses while a statement is still alive. The persistent flag tells SQLite that the statement
// will be kept and run many times.
sqlite3_stmt *prepare(sqlite3 *connection, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    check(sqlite3_prepare_v3(connection, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr), connection);
    return statement;
}

// Message i is in room i mod 1000 + 1, by user i mod 100 + 1, read by its author.
void fillDatabase(const QString &path)
{
    {
        // The inner scope ends the storage before the plain connection below opens the same file.
        StorageImpl schema(path); // the tables and indexes as the storage creates them
    }
    sqlite3 *connection = openConnection(path);
    check(sqlite3_exec(connection, "PRAGMA synchronous = OFF; BEGIN", nullptr, nullptr, nullptr), connection);
    for (qint64 userId = 1; userId <= UserCount; ++userId) {
        const QByteArray sql = QByteArrayLiteral("INSERT INTO USER (USER_ID, USER_NAME, PASSWORD_HASH, ACCOUNT_STATUS, "
                                                 "IS_ADMIN, CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS) VALUES (")
                               + QByteArray::number(userId) + ", 'user" + QByteArray::number(userId) + "', '', 1, 0, 0, 0)";
        check(sqlite3_exec(connection, sql.constData(), nullptr, nullptr, nullptr), connection);
    }
    for (qint64 roomId = 1; roomId <= RoomCount; ++roomId) {
        const QByteArray sql = "INSERT INTO ROOM (ROOM_ID, ROOM_TYPE, ROOM_NAME, CREATED_UTC_MILLIS, "
                               "LAST_MODIFIED_UTC_MILLIS) VALUES ("
                               + QByteArray::number(roomId) + ", 1, 'room', 0, 0)";
        check(sqlite3_exec(connection, sql.constData(), nullptr, nullptr, nullptr), connection);
    }
    sqlite3_stmt *insert = prepare(connection, InsertMessage);
    for (qint64 id = 1; id <= MessageCount; ++id) {
        // Message 1234, for example, goes to user 35 and, further down, to room 235. Both results
        // start at 1, matching the ids inserted above.
        const qint64 userId = id % UserCount + 1;
        TextMessageReadTimestamps readTimestamps;
        readTimestamps.insert(userId, 1700000000000 + id);
        const QByteArray properties = TextMessageProperties(TextMessagePriority::Normal, 0, readTimestamps,
                                                            IssueType::Task, IssueStatus::Backlog, {}, {}, -1, {})
                                          .toByteArray();
        const QByteArray text = "The text of message number " + QByteArray::number(id) + ", of a usual length.";
        sqlite3_bind_int64(insert, 1, id);
        sqlite3_bind_int64(insert, 2, userId);
        sqlite3_bind_int64(insert, 3, id % RoomCount + 1);
        sqlite3_bind_int64(insert, 4, 0);
        sqlite3_bind_int(insert, 5, TextMessageType::Regular);
        sqlite3_bind_int(insert, 6, TextMarkupType::TextMarkdown);
        // SQLITE_TRANSIENT makes SQLite copy the bytes. The byte arrays end with each pass of the
        // loop, while bindings outlast sqlite3_reset.
        sqlite3_bind_blob(insert, 7, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 8, properties.constData(), int(properties.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 9, 1700000000000 + id);
        sqlite3_bind_int64(insert, 10, 1700000000000 + id);
        check(sqlite3_step(insert), connection);
        // A statement that has been stepped must be reset before it takes new bindings.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(connection, "COMMIT", nullptr, nullptr, nullptr), connection);
    sqlite3_close(connection);
}

// The first call creates and fills the database, later calls return the same path. The folder is
// declared before the path because filling needs it, and it lives until the program exits, when
// the database is deleted with it.
const QString &databasePath()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString filePath = folder.filePath(QStringLiteral("corvan.db"));
        fillDatabase(filePath);
        return filePath;
    }();
    return path;
}

// Rooms in a stride that visits all of them before one comes again.
qint64 roomOfIteration(qint64 iteration)
{
    // 7 and 1,000 share no factor, so 1,000 iterations in a row give 1,000 different rooms: 1, 8,
    // 15 and so on; iteration 143 comes to room 2.
    return iteration * 7 % RoomCount + 1;
}

// The latest page of a room: its 50 highest ids.
FlatSet<qint64> latestPageIds(qint64 roomId)
{
    QList<qint64> ids;
    // Starts at the highest id that fillDatabase put in this room and steps back one room cycle at
    // a time. For room 8 the remainder is 999,993 % 1,000 = 993, so the first id is 999,007, and
    // 999,007 % 1,000 + 1 is 8 again. Room 1 gets 1,000,000 down to 951,000.
    for (qint64 id = MessageCount - (MessageCount - roomId + 1) % RoomCount; ids.size() < PageSize; id -= RoomCount)
        ids.append(id);
    return FlatSet<qint64>(ids);
}

// Commits the storage's open transaction, as the event loop does at the end of a turn.
void endTurn()
{
    QCoreApplication::processEvents();
    // With a rollback journal that is deleted on commit, this file exists only while a write
    // transaction is open. Finding it here means that the events just processed did not commit,
    // and the figures would then leave the commit out.
    if (QFile::exists(databasePath() + QStringLiteral("-journal"))) {
        std::fprintf(stderr, "the turn's transaction is still open\n");
        std::abort();
    }
}

// What SQLite did for one statement since the last call, per run.
void addStepCounters(benchmark::State &state, const char *prefix, sqlite3_stmt *statement, qint64 runs)
{
    // The last argument sets the counter back to zero once read, so a second call would not count
    // the same steps again.
    const double vmSteps = sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_VM_STEP, 1);
    const double fullScanSteps = sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1);
    state.counters[std::string(prefix) + "_vm_steps"] = vmSteps / double(runs);
    state.counters[std::string(prefix) + "_fullscan_steps"] = fullScanSteps / double(runs);
}

// The library may call this function several times with growing iteration counts, and each call
// starts again at room 1. Opening the storage stays outside the timed loop. The rows counter comes
// to 50 when every call returned a full page.
void BM_LatestPageOfRoom(benchmark::State &state)
{
    StorageImpl storage(databasePath());
    TextMessageDao *dao = storage.textMessageDao();
    qint64 iteration = 0;
    qint64 rows = 0;
    for (auto _ : state)
        rows += dao->selectLatestTextMessagesByRoomId(roomOfIteration(iteration++), 0, PageSize).size();
    state.counters["rows"] = double(rows) / double(state.iterations());
}
BENCHMARK(BM_LatestPageOfRoom)->Unit(benchmark::kMicrosecond);

// The SQL given must take the room, the lower id bound and the limit, in this order.
void readLatestPages(benchmark::State &state, const char *sql)
{
    sqlite3 *connection = openConnection(databasePath());
    sqlite3_stmt *select = prepare(connection, sql);
    qint64 iteration = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        sqlite3_bind_int64(select, 1, roomOfIteration(iteration++));
        sqlite3_bind_int64(select, 2, 0);
        sqlite3_bind_int(select, 3, PageSize);
        while (sqlite3_step(select) == SQLITE_ROW) {
            // Fetches all ten columns of a row, as a reader of the page would, and DoNotOptimize
            // keeps the compiler from dropping the fetches. Asking for a blob makes SQLite turn
            // integers into text first, which is part of the time.
            for (int column = 0; column < 10; ++column)
                benchmark::DoNotOptimize(sqlite3_column_blob(select, column));
            ++rows;
        }
        sqlite3_reset(select);
    }
    state.counters["rows"] = double(rows) / double(state.iterations());
    // Must come before the statement is finalized, as the counters live in it.
    addStepCounters(state, "select", select, state.iterations());
    sqlite3_finalize(select);
    sqlite3_close(connection);
}

void BM_LatestPageOfRoomPlainSqlite(benchmark::State &state)
{
    readLatestPages(state, SelectLatest);
}
BENCHMARK(BM_LatestPageOfRoomPlainSqlite)->Unit(benchmark::kMicrosecond);

void BM_LatestPageOfRoomWithoutIndex(benchmark::State &state)
{
    readLatestPages(state, SelectLatestWithoutIndex);
}
// The fixed count bounds the time spent on these long scans; the 50 iterations read rooms 1, 8, 15
// up to 344.
BENCHMARK(BM_LatestPageOfRoomWithoutIndex)->Unit(benchmark::kMicrosecond)->Iterations(50);

// Marks page after page without going back to the event loop, so the time holds the reads and
// updates but no commit.
void BM_MarkPageAsRead(benchmark::State &state)
{
    StorageImpl storage(databasePath());
    TextMessageDao *dao = storage.textMessageDao();
    qint64 iteration = 0;
    for (auto _ : state) {
        const qint64 roomId = roomOfIteration(iteration++);
        state.PauseTiming();
        const FlatSet<qint64> ids = latestPageIds(roomId);
        state.ResumeTiming();
        // The reader is the user after the author: room 1 holds messages of user 1 and is marked
        // by user 2. The first visit to a room therefore adds a second reader to each message.
        dao->markTextMessagesAsRead(ids, roomId % UserCount + 1, 1800000000000 + iteration);
    }
    // Commits outside the timed loop, so that the next benchmark does not find the database locked
    // by this one.
    endTurn();
    state.SetItemsProcessed(state.iterations() * PageSize);
}
BENCHMARK(BM_MarkPageAsRead)->Unit(benchmark::kMicrosecond);

// The same work as BM_MarkPageAsRead with a commit after each page, so the difference between the
// two is the price of ending a turn. That includes the small file check in endTurn.
void BM_MarkPageAsReadAndCommit(benchmark::State &state)
{
    StorageImpl storage(databasePath());
    TextMessageDao *dao = storage.textMessageDao();
    qint64 iteration = 0;
    for (auto _ : state) {
        const qint64 roomId = roomOfIteration(iteration++);
        state.PauseTiming();
        const FlatSet<qint64> ids = latestPageIds(roomId);
        state.ResumeTiming();
        dao->markTextMessagesAsRead(ids, roomId % UserCount + 1, 1800000000000 + iteration);
        endTurn();
    }
    state.SetItemsProcessed(state.iterations() * PageSize);
}
BENCHMARK(BM_MarkPageAsReadAndCommit)->Unit(benchmark::kMicrosecond);

// The same two statements per message, the blob written back as read, no
// decoding; one open transaction as in BM_MarkPageAsRead.
void BM_MarkPageAsReadPlainSqlite(benchmark::State &state)
{
    sqlite3 *connection = openConnection(databasePath());
    sqlite3_stmt *select = prepare(connection, SelectProperties);
    sqlite3_stmt *update = prepare(connection, UpdateProperties);
    check(sqlite3_exec(connection, "BEGIN TRANSACTION", nullptr, nullptr, nullptr), connection);
    qint64 iteration = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const FlatSet<qint64> ids = latestPageIds(roomOfIteration(iteration++));
        state.ResumeTiming();
        for (qint64 id : ids.list()) {
            sqlite3_bind_int64(select, 1, id);
            check(sqlite3_step(select), connection);
            // The pointer to the selected blob is valid only until the select is stepped or reset,
            // so the copy has to be made before the reset below.
            sqlite3_bind_blob(update, 1, sqlite3_column_blob(select, 0), sqlite3_column_bytes(select, 0),
                              SQLITE_TRANSIENT);
            sqlite3_reset(select);
            sqlite3_bind_int64(update, 2, id);
            check(sqlite3_step(update), connection);
            sqlite3_reset(update);
        }
    }
    check(sqlite3_exec(connection, "COMMIT", nullptr, nullptr, nullptr), connection);
    // Runs are counted in pages here, so each figure sums the 50 executions of the statement that
    // one page takes.
    addStepCounters(state, "select", select, state.iterations());
    addStepCounters(state, "update", update, state.iterations());
    state.SetItemsProcessed(state.iterations() * PageSize);
    sqlite3_finalize(select);
    sqlite3_finalize(update);
    sqlite3_close(connection);
}
BENCHMARK(BM_MarkPageAsReadPlainSqlite)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // endTurn needs the application object to process events, so it is created before any
    // benchmark runs.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Called for its side effect: the million rows are written now, before the first benchmark
    // starts.
    databasePath();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
