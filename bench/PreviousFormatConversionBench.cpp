// links: corvan_server_app storage_impl sqlite_kit qtaux_core_base
// The conversion of a previous-format database of 1,000,000 messages in
// 1,000 rooms (100 users, 5 members per room, every message but the last 50
// of its room with metadata holding its members' read times) into the
// current format, next to the storage's batched insert rate (100,000 small
// rows in turns of 1,000, as bench_StorageWriteTurnsBench writes them) in
// the same run. Prints the conversion's time, its rows per second and their
// ratio to the storage's rate:
//   bench_PreviousFormatConversionBench
#include "ArgList.h"
#include "RateKeepingReporter.h"
#include "SqliteChecks.h"
#include "StorageWriteTurns.h"
#include "V8ToV9DatabaseConvertor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

// Kept a whole multiple of RoomCount, so that each room gets the same number of messages, here
// 1,000; the choice of the unread ones in fillPreviousFormat relies on this.
constexpr qint64 MessageCount = 1000000;
constexpr qint64 RoomCount = 1000;
constexpr qint64 UserCount = 100;
constexpr qint64 MembersPerRoom = 5;
constexpr qint64 UnreadPerRoom = 50;
// Every row the conversion copies: counters, rooms, users, memberships and
// messages.
constexpr qint64 ConvertedRowCount = 4 + RoomCount + UserCount + RoomCount * MembersPerRoom + MessageCount;

// The INSERT statements of fillPreviousFormat name no columns, so they depend on the column order
// here. Five of these tables are filled; the picture, attachment, task, local data and property
// tables stay empty and add nothing to ConvertedRowCount.
constexpr char PreviousSchema[] =
    "CREATE TABLE ID_COUNTER (ENTITY_TYPE INTEGER PRIMARY KEY, NEXT_ENTITY_ID INTEGER);"
    "CREATE TABLE ROOM (ROOM_ID INTEGER PRIMARY KEY, ROOM_TYPE INTEGER NOT NULL, ROOM_NAME TEXT, "
    "LAST_MODIFIED_UTC_MILLIS INTEGER);"
    "CREATE TABLE USER (USER_ID INTEGER PRIMARY KEY, USER_NAME TEXT, PASSWORD_HASH TEXT, ACCOUNT_STATUS INTEGER, "
    "USER_ROLES INTEGER, PROFILE_FIELDS BLOB, LAST_MODIFIED_UTC_MILLIS INTEGER);"
    "CREATE TABLE USER_TO_ROOM_RELATION (USER_ID INTEGER, ROOM_ID INTEGER, STATE INTEGER);"
    "CREATE TABLE USER_PICTURE (USER_ID INTEGER PRIMARY KEY, USER_PICTURE_DATA BLOB, LAST_MODIFIED_UTC_MILLIS "
    "INTEGER);"
    "CREATE TABLE TEXT_MESSAGE (TEXT_MESSAGE_ID INTEGER PRIMARY KEY, USER_ID INTEGER, ROOM_ID INTEGER, "
    "PARENT_TEXT_MESSAGE_ID INTEGER, CONTENT_TYPE INTEGER, CONTENT BLOB, PRIORITY INTEGER, METADATA BLOB, "
    "CREATED_UTC_MILLIS INTEGER, LAST_MODIFIED_UTC_MILLIS INTEGER);"
    "CREATE TABLE ATTACHMENT (ATTACHMENT_ID INTEGER PRIMARY KEY, TEXT_MESSAGE_ID INTEGER, ROOM_ID INTEGER, "
    "ATTACHMENT_STATE INTEGER, FILE_NAME TEXT, FILE_SIZE INTEGER, FILE_CHECKSUM BLOB, FILE_METADATA BLOB, "
    "HAS_THUMBNAIL INTEGER, LAST_MODIFIED_UTC_MILLIS INTEGER);"
    "CREATE TABLE ATTACHMENT_DOWNLOAD_TASK (ATTACHMENT_ID INTEGER PRIMARY KEY, FILE_PATH_NAME TEXT, STATE INTEGER);"
    "CREATE TABLE ATTACHMENT_UPLOAD_TASK (ATTACHMENT_ID INTEGER PRIMARY KEY, FILE_PATH_NAME TEXT, STATE INTEGER);"
    "CREATE TABLE LOCAL_DATA_ITEM (LOCAL_DATA_ITEM_ID INTEGER PRIMARY KEY, DATA_TYPE INTEGER, DATA BLOB);"
    "CREATE TABLE SERVER_PROPERTY (TYPE INTEGER PRIMARY KEY, DATA BLOB);";

qint64 memberOfRoom(qint64 roomId, qint64 k)
{
    // Members lie 100 / 5 = 20 ids apart, so the five of a room differ: room 1 has users 2, 22,
    // 42, 62 and 82, and room 1000 has 1, 21, 41, 61 and 81. With more members than users the step
    // would be 0 and all would be the same user.
    return (roomId + k * (UserCount / MembersPerRoom)) % UserCount + 1;
}

// A message's metadata: its priority key and the read times of the room's
// members in the nested properties.
QByteArray readByMembersMetadata(qint64 roomId)
{
    QByteArray readTimestamps;
    for (qint64 k = 0; k < MembersPerRoom; ++k) {
        // Eight bytes of user id, then eight of read time, both little-endian; five members make
        // 80 bytes.
        char record[16];
        qToLittleEndian(memberOfRoom(roomId, k), record);
        qToLittleEndian(qint64(1700000000000), record + 8);
        // The size is passed because the record holds zero bytes, at which an append of a plain C
        // string would stop.
        readTimestamps.append(record, sizeof(record));
    }
    ArgList properties;
    properties.appendInt16(2);
    properties.appendByteArray(readTimestamps);
    ArgList metadata;
    metadata.appendInt8(3);
    metadata.appendInt8(1);
    metadata.appendInt8(6);
    metadata.appendByteArray(properties.bytes());
    return metadata.bytes();
}

// Message i is in room i mod 1000 + 1, written by one of the room's members.
void fillPreviousFormat(const QString &path)
{
    sqlite3 *connection = nullptr;
    checkSqlite(sqlite3_open_v2(path.toUtf8().constData(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                nullptr),
                connection);
    execSql(connection, "PRAGMA synchronous = OFF; BEGIN");
    execSql(connection, PreviousSchema);
    // Each counter holds the next free id, one past the last row written below: 101, 1001 and
    // 1000001. The fourth has no rows yet and starts at 1.
    execSql(connection, "INSERT INTO ID_COUNTER VALUES (1, " + QByteArray::number(UserCount + 1) + "), (2, "
                            + QByteArray::number(RoomCount + 1) + "), (3, " + QByteArray::number(MessageCount + 1)
                            + "), (4, 1)");
    for (qint64 userId = 1; userId <= UserCount; ++userId)
        execSql(connection, "INSERT INTO USER VALUES (" + QByteArray::number(userId) + ", 'user"
                                + QByteArray::number(userId) + "', 'hash', 1, "
                                + QByteArray::number(userId == 1 ? 3 : 0) + ", NULL, 1700000000000)");
    // Built once per room and shared by its messages; room r is at index r - 1.
    QList<QByteArray> metadataByRoom;
    for (qint64 roomId = 1; roomId <= RoomCount; ++roomId) {
        execSql(connection, "INSERT INTO ROOM VALUES (" + QByteArray::number(roomId) + ", 1, 'room "
                                + QByteArray::number(roomId) + "', 1700000000000)");
        for (qint64 k = 0; k < MembersPerRoom; ++k)
            execSql(connection, "INSERT INTO USER_TO_ROOM_RELATION VALUES ("
                                    + QByteArray::number(memberOfRoom(roomId, k)) + ", " + QByteArray::number(roomId)
                                    + ", " + QByteArray::number(k == 0 ? 1 : 0) + ")");
        metadataByRoom.append(readByMembersMetadata(roomId));
    }
    sqlite3_stmt *insert = nullptr;
    checkSqlite(sqlite3_prepare_v2(connection, "INSERT INTO TEXT_MESSAGE VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", -1,
                                   &insert, nullptr),
                connection);
    for (qint64 id = 1; id <= MessageCount; ++id) {
        // Message 1 goes to room 2, message 999 to room 1000 and message 1000 to room 1.
        const qint64 roomId = id % RoomCount + 1;
        // Each run of 1,000 ids visits every room once, so this is the message's place within its
        // room, 0 to 999. Places from 950 on are unread, which makes them the ids from 950001.
        const qint64 ordinal = (id - 1) / RoomCount;
        const bool isUnread = ordinal >= MessageCount / RoomCount - UnreadPerRoom;
        const QByteArray text = "The text of message number " + QByteArray::number(id) + ", of a usual length.";
        sqlite3_bind_int64(insert, 1, id);
        // As 5 divides 1,000, id % 5 is the same for all messages of a room, so each room has a
        // single author: messages 1, 1001 and 2001 in room 2 are all by user 23.
        sqlite3_bind_int64(insert, 2, memberOfRoom(roomId, id % MembersPerRoom));
        sqlite3_bind_int64(insert, 3, roomId);
        sqlite3_bind_int64(insert, 4, 0);
        sqlite3_bind_int(insert, 5, 3);
        // SQLite takes its own copy, since the binding outlasts text, which goes at the end of
        // this pass.
        sqlite3_bind_blob(insert, 6, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 7, 3);
        if (isUnread) {
            // A reset keeps the old bindings, so without this the row would get the metadata bound
            // for an earlier one.
            sqlite3_bind_null(insert, 8);
        } else {
            const QByteArray &metadata = metadataByRoom.at(roomId - 1);
            // No copy is needed: the list no longer changes and outlives the statement, so the
            // bytes stay in place.
            sqlite3_bind_blob(insert, 8, metadata.constData(), int(metadata.size()), SQLITE_STATIC);
        }
        sqlite3_bind_int64(insert, 9, 1700000000000 + id);
        sqlite3_bind_int64(insert, 10, 1700000000000 + id);
        checkSqlite(sqlite3_step(insert), connection);
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        sqlite3_reset(insert);
    }
    // Must precede the close, since sqlite3_close leaves a connection open while it has
    // unfinalized statements.
    sqlite3_finalize(insert);
    execSql(connection, "COMMIT");
    sqlite3_close(connection);
}

QString storageDir()
{
    static QTemporaryDir folder;
    // A static's initializer runs once per process, so repetitions share one filled database. The
    // folder is declared first because the lambda writes into it, and it is deleted at exit.
    static const bool filled = [] {
        fillPreviousFormat(folder.filePath(QLatin1String(V8ToV9DatabaseConvertor::PreviousFileName)));
        return true;
    }();
    (void)filled;
    return folder.path();
}

void BM_ConvertPreviousFormat(benchmark::State &state)
{
    // Called ahead of the timed loop, so filling the database is not measured.
    const QString dir = storageDir();
    const QString current = QDir(dir).filePath(QLatin1String(V8ToV9DatabaseConvertor::CurrentFileName));
    for (auto _ : state) {
        state.PauseTiming();
        // A repetition finds the result of the one before in the same folder. The removal is
        // untimed, and on the first run there is nothing to remove.
        QFile::remove(current);
        state.ResumeTiming();
        if (!V8ToV9DatabaseConvertor().tryToConvertIfNotExists(dir))
            state.SkipWithError("the conversion failed");
    }
    // 1,006,104 rows per iteration, which the library divides by wall time to give rows per
    // second.
    state.SetItemsProcessed(state.iterations() * ConvertedRowCount);
}
BENCHMARK(BM_ConvertPreviousFormat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

using storage_write_turns::BM_StorageWritesInTurns;
BENCHMARK(BM_StorageWritesInTurns)->Unit(benchmark::kMillisecond)->UseRealTime();

// The conversion logs each table; the benchmark's own lines stay readable.
void keepWarningsOnly(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Warnings and worse go to standard error, apart from the results on standard output.
    if (type != QtDebugMsg && type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(keepWarningsOnly);
    benchmark::Initialize(&argc, argv);
    RateKeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The library appends the iteration count and real_time to the name as registered above, so a
    // change to either registration must be repeated in these lookups.
    const double conversion = reporter.rate("BM_ConvertPreviousFormat/iterations:1/real_time");
    const double storage = reporter.rate("BM_StorageWritesInTurns/real_time");
    // Both rates are divisors below. At 200,000 rows/s the conversion time prints as 5.0 s, and
    // against a storage rate of 400,000 the ratio is 0.500.
    if (conversion > 0 && storage > 0)
        std::printf("conversion of %lld rows: %.1f s, %.0f rows/s; storage batched inserts %.0f rows/s; ratio %.3f\n",
                    static_cast<long long>(ConvertedRowCount), ConvertedRowCount / conversion, conversion, storage,
                    conversion / storage);
    return 0;
}
