// links: sqlite_kit
// What one small COMMIT costs on this disk, as the server makes one per
// event-loop turn that writes: a message row per transaction, with
// synchronous FULL, under the rollback journal (the storage's mode) and
// under WAL, on the same folder. Prints commits per second of each, the
// ratio, and the time of one commit. The folder is the first argument, or
// a temporary folder under the working directory (a disk, not /dev/shm):
//   bench_CommitJournalBench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int CommitCount = 300;
QString commitJournalFolder;

void check(int result, sqlite3 *database)
{
    if (result != SQLITE_OK && result != SQLITE_DONE && result != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(database));
        std::abort();
    }
}

void BM_Commits(benchmark::State &state, const char *journalMode)
{
    const QString path = QDir(commitJournalFolder).filePath(QStringLiteral("commits.db"));
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    sqlite3 *database = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &database), database);
    check(sqlite3_exec(database, (QByteArray("PRAGMA journal_mode = ") + journalMode).constData(), nullptr,
                       nullptr, nullptr),
          database);
    check(sqlite3_exec(database,
                       "PRAGMA synchronous = FULL; CREATE TABLE IF NOT EXISTS M (ID INTEGER PRIMARY KEY, "
                       "ROOM INTEGER NOT NULL, TEXT TEXT NOT NULL)",
                       nullptr, nullptr, nullptr),
          database);
    sqlite3_stmt *insert = nullptr;
    check(sqlite3_prepare_v2(database,
                             "INSERT INTO M (ROOM, TEXT) VALUES (10, 'a sixty-byte message, as the peers post it')",
                             -1, &insert, nullptr),
          database);
    for (auto _ : state) {
        for (int i = 0; i < CommitCount; ++i) {
            check(sqlite3_exec(database, "BEGIN TRANSACTION", nullptr, nullptr, nullptr), database);
            check(sqlite3_step(insert), database);
            sqlite3_reset(insert);
            check(sqlite3_exec(database, "COMMIT", nullptr, nullptr, nullptr), database);
        }
    }
    sqlite3_finalize(insert);
    sqlite3_close(database);
    state.counters["commits_per_s"] = benchmark::Counter(double(CommitCount) * double(state.iterations()),
                                                         benchmark::Counter::kIsRate);
    state.counters["s_per_commit"] = benchmark::Counter(double(CommitCount) * double(state.iterations()),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK_CAPTURE(BM_Commits, rollback_journal, "DELETE")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Commits, wal, "WAL")->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    QTemporaryDir temporary(QDir::currentPath() + QStringLiteral("/commit-journal-bench-XXXXXX"));
    commitJournalFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
