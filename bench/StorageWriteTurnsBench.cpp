// links: storage_impl sqlite_kit qtaux_core_base
// The storage's write path against plain SQLite: 100,000 small rows written
// through the storage machinery every table uses (statement cache by
// constant text, cursor, the transaction of each event-loop turn), in turns
// of 1,000 writes, and the same rows written by a plain C loop in 1,000-row
// transactions, on the same database file. Prints both rates and their ratio.
// Both are bound by the disk's flush at each commit, which varies with the
// machine's load, so compare them interleaved:
//   bench_StorageWriteTurnsBench --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
#include "RateKeepingReporter.h"
#include "StorageWriteTurns.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

using namespace storage_write_turns;

namespace {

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
