// links: storage_impl sqlite_kit qtaux_core_base
// The storage's write path against plain SQLite: 100,000 small rows written
// through the storage machinery every table uses (statement cache by
// constant text, cursor, the transaction of each event-loop turn), in turns
// of 1,000 writes, and the same rows written by a plain C loop in 1,000-row
// transactions, on the same database file. Prints both rates and their ratio.
// Both are bound by the disk's flush at each commit, which varies with the
// machine's load, so compare them interleaved:
//   bench_StorageWriteTurnsBench --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
#include "DaoContext.h"
#include "EntityIdCounter.h"
#include "RateKeepingReporter.h"
#include "SQLiteDatabase.h"
#include "SQLiteStatementWrapper.h"
#include "SqlStatementCache.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int RowCount = 100000;
constexpr int RowsPerTurn = 1000;
constexpr char CreateTable[] = "CREATE TABLE IF NOT EXISTS BENCH_ROW (ROW_ID INTEGER PRIMARY KEY, "
                               "NAME TEXT NOT NULL, VALUE INTEGER NOT NULL)";
constexpr char InsertText[] = "INSERT INTO BENCH_ROW (ROW_ID, NAME, VALUE) VALUES (?, ?, ?)";
constexpr SqlText InsertRow{InsertText};
constexpr char RowName[] = "a small row name";

QString benchFilePath()
{
    static QTemporaryDir folder;
    return folder.filePath(QStringLiteral("bench.db"));
}

void clearRows()
{
    SQLiteDatabase database(benchFilePath());
    database.exec(QLatin1String(CreateTable));
    database.exec(QStringLiteral("DELETE FROM BENCH_ROW"));
}

// A table written the way every table of the storage is written.
class BenchRowDao
{
public:
    explicit BenchRowDao(DaoContext *daoContext)
        : m_daoContext(daoContext)
    {
        m_daoContext->exec(QLatin1String(CreateTable));
    }

    void insertRow(qint64 rowId, const QString &name, int value)
    {
        SQLiteStatementWrapper cursor(m_daoContext->statement(InsertRow));
        cursor.bind(rowId);
        cursor.bind(name);
        cursor.bind(value);
        cursor.exec();
    }

private:
    DaoContext *m_daoContext;
};

// The storage's machinery, put together as the storage does.
struct BenchStorage
{
    SQLiteDatabase database{benchFilePath()};
    SqlStatementCache statementCache{&database};
    EntityIdCounter entityIdCounter{&statementCache};
    DaoContext daoContext{&statementCache, &entityIdCounter};
    BenchRowDao dao{&daoContext};

    BenchStorage() { database.exec(QStringLiteral("PRAGMA foreign_keys = ON")); }
};

// Writes one turn of rows per timer event. A timer object, started after the
// turn's first write started the commit timer, fires after that commit;
// QTimer::singleShot(0, ...) would be a queued call that can run first and
// merge turns into one transaction.
class TurnDriver : public QObject
{
public:
    explicit TurnDriver(BenchRowDao *dao)
        : m_dao(dao)
    {
        m_nextTurn.setSingleShot(true);
        m_nextTurn.setInterval(0);
        connect(&m_nextTurn, &QTimer::timeout, this, &TurnDriver::writeTurn);
    }

    void run()
    {
        m_firstRow = 1;
        m_nextTurn.start();
        QCoreApplication::exec();
    }

private:
    void writeTurn()
    {
        if (m_firstRow > RowCount) {
            QCoreApplication::quit();
            return;
        }
        for (int row = m_firstRow; row < m_firstRow + RowsPerTurn; ++row)
            m_dao->insertRow(row, m_name, row);
        m_firstRow += RowsPerTurn;
        m_nextTurn.start();
    }

    BenchRowDao *m_dao;
    const QString m_name = QString::fromLatin1(RowName);
    QTimer m_nextTurn;
    int m_firstRow = 1;
};

void BM_StorageWritesInTurns(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        clearRows();
        auto storage = std::make_unique<BenchStorage>();
        TurnDriver driver(&storage->dao);
        state.ResumeTiming();
        driver.run();
        state.PauseTiming();
        storage.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}
BENCHMARK(BM_StorageWritesInTurns)->Unit(benchmark::kMillisecond)->UseRealTime();

void check(int code, sqlite3 *connection)
{
    if (code != SQLITE_OK && code != SQLITE_DONE) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(connection));
        std::abort();
    }
}

void BM_PlainSqliteWritesInTransactions(benchmark::State &state)
{
    const QByteArray path = benchFilePath().toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        clearRows();
        sqlite3 *connection = nullptr;
        check(sqlite3_open_v2(path.constData(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              connection);
        sqlite3_stmt *insert = nullptr;
        check(sqlite3_prepare_v2(connection, InsertText, -1, &insert, nullptr), connection);
        state.ResumeTiming();
        for (int first = 1; first <= RowCount; first += RowsPerTurn) {
            check(sqlite3_exec(connection, "BEGIN TRANSACTION", nullptr, nullptr, nullptr), connection);
            for (int row = first; row < first + RowsPerTurn; ++row) {
                sqlite3_bind_int64(insert, 1, row);
                sqlite3_bind_text(insert, 2, RowName, sizeof(RowName) - 1, SQLITE_STATIC);
                sqlite3_bind_int(insert, 3, row);
                check(sqlite3_step(insert), connection);
                sqlite3_reset(insert);
            }
            check(sqlite3_exec(connection, "COMMIT", nullptr, nullptr, nullptr), connection);
        }
        state.PauseTiming();
        sqlite3_finalize(insert);
        sqlite3_close(connection);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}
BENCHMARK(BM_PlainSqliteWritesInTransactions)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RateKeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double storage = reporter.rate("BM_StorageWritesInTurns/real_time");
    const double plain = reporter.rate("BM_PlainSqliteWritesInTransactions/real_time");
    if (storage > 0 && plain > 0)
        std::printf("storage %.0f rows/s, plain C %.0f rows/s, ratio %.3f\n", storage, plain, storage / plain);
    return 0;
}
