// links: engine_impl storage_cache storage_impl sqlite_kit persistent_data_entities qtaux_core_base
// Creating users one by one through the engine, as a first directory
// synchronisation or an import does, into a fresh storage folder: the time
// per user should stay flat as the table grows, never grow with it. Also a
// name looked up in another letter case (a login typed "ALICE" for
// "alice"), among that many users.
//   bench_UserCreationBench --benchmark_filter=CreateUsers
#include "PermissionsFixture.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Users "user.0", "user.1", … one by one through the fixture's engine,
// which keeps its storage in memory where the system offers it, so that
// the disk does not hide the engine's cost.
void createUsers(PermissionsFixture &fixture, qint64 count)
{
    UserEngine *users = fixture.engine->userEngine();
    for (qint64 i = 0; i < count; ++i)
        users->createUser(User(users->nextUserId(), QStringLiteral("user.%1").arg(i), QString(), UserStatus::Active,
                               false, UserProperties(), 0, 0));
}

void BM_CreateUsers(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto fixture = std::make_unique<PermissionsFixture>();
        state.ResumeTiming();
        createUsers(*fixture, state.range(0));
        state.PauseTiming();
        fixture.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

void BM_FindUserNameInOtherCase(benchmark::State &state)
{
    PermissionsFixture fixture;
    createUsers(fixture, state.range(0));
    UserEngine *users = fixture.engine->userEngine();
    qint64 i = 0;
    for (auto _ : state) {
        const User user = users->findUserByUserNameIgnoringCase(QStringLiteral("USER.%1").arg(i++ % state.range(0)));
        benchmark::DoNotOptimize(user.userId());
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_CreateUsers)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_FindUserNameInOtherCase)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond)->Complexity();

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
