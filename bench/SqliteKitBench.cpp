// links: sqlite_kit qtaux_core_base
// The kit's per-call costs on a file database: a point read through a
// cursor over a long-lived statement against one that prepares its own
// statement every call, and row inserts inside one transaction.
#include "SQLiteDatabase.h"
#include "SQLiteStatement.h"
#include "SQLiteStatementWrapper.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Rows take the ids 1 to RowCount, and both read benchmarks wrap their ids to this range, so each
// lookup finds a row.
constexpr qint64 RowCount = 10000;
const QString SelectById = QStringLiteral("SELECT id, name, data FROM t WHERE id = ?");

// The folder is declared before the database because members are built in order and destroyed in
// reverse: the directory exists when the file is opened and is removed only after the database
// object is gone.
struct BenchDatabase
{
    QTemporaryDir folder;
    SQLiteDatabase database{folder.filePath(QStringLiteral("bench.db"))};

    BenchDatabase()
    {
        database.exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, data BLOB)"));
        // Without this transaction SQLite would commit each of the 10,000 inserts on its own.
        database.exec(QStringLiteral("BEGIN"));
        SQLiteStatement insert(QStringLiteral("INSERT INTO t VALUES (?, ?, ?)"), &database);
        for (qint64 id = 1; id <= RowCount; ++id) {
            insert.bind(1, id);
            insert.bind(2, QStringLiteral("name %1").arg(id));
            // The cast keeps the low byte of the id, so row 300 holds 64 bytes of value 44.
            insert.bind(3, QByteArray(64, char(id)));
            insert.exec();
            // SQLite refuses new bindings on a stepped statement until it is reset.
            insert.reset();
        }
        database.exec(QStringLiteral("COMMIT"));
    }
};

// Columns are read in the order SelectById names them; DoNotOptimize keeps the compiler from
// dropping the unused results.
void readRow(SQLiteStatementWrapper *cursor, qint64 id)
{
    cursor->bind(id);
    if (cursor->nextRow()) {
        benchmark::DoNotOptimize(cursor->columnInt64());
        benchmark::DoNotOptimize(cursor->columnString());
        benchmark::DoNotOptimize(cursor->columnByteArray());
    }
}

void BM_PointReadLongLivedStatement(benchmark::State &state)
{
    BenchDatabase bench;
    SQLiteStatement select(SelectById, &bench.database);
    qint64 id = 0;
    for (auto _ : state) {
        SQLiteStatementWrapper cursor(&select);
        // Counter 0 reads id 1, 9999 reads id 10000, and 10000 starts again at id 1.
        readRow(&cursor, id++ % RowCount + 1);
    }
}
BENCHMARK(BM_PointReadLongLivedStatement);

void BM_PointReadOwnStatement(benchmark::State &state)
{
    BenchDatabase bench;
    qint64 id = 0;
    for (auto _ : state) {
        SQLiteStatementWrapper cursor(SelectById, &bench.database);
        readRow(&cursor, id++ % RowCount + 1);
    }
}
BENCHMARK(BM_PointReadOwnStatement);

void BM_InsertInTransaction(benchmark::State &state)
{
    QTemporaryDir folder;
    SQLiteDatabase database(folder.filePath(QStringLiteral("bench.db")));
    database.exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, data BLOB)"));
    // The id is left out, so SQLite assigns a new one however many iterations run.
    SQLiteStatement insert(QStringLiteral("INSERT INTO t (name, data) VALUES (?, ?)"), &database);
    const QString name = QStringLiteral("a name of some length");
    const QByteArray data(256, 'd');
    database.exec(QStringLiteral("BEGIN"));
    for (auto _ : state) {
        SQLiteStatementWrapper cursor(&insert);
        cursor.bind(name);
        cursor.bind(data);
        cursor.exec();
    }
    // Both BEGIN and COMMIT lie outside the timed loop, so the figure excludes the commit.
    database.exec(QStringLiteral("COMMIT"));
}
BENCHMARK(BM_InsertInTransaction);

} // namespace

BENCHMARK_MAIN();
