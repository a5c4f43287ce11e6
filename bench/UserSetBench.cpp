// links: persistent_data_entities qtaux_core_middle qtaux_core_base
// User-set speed against its size: building from a shuffled list with
// duplicates, picking users by a long id list, and appending in id order.
// Each should grow as n log n or better, never with n squared.
#include "UserSet.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

QList<User> shuffledUsers(qint64 count)
{
    QList<User> users;
    users.reserve(count + count / 10);
    for (qint64 id = 1; id <= count; ++id)
        users.append(User(id, QStringLiteral("user%1").arg(id), QString(), UserStatus::Active, false, UserProperties(),
                          0, 0));
    for (qint64 i = 0; i < count / 10; ++i)
        users.append(users.at(i * 7 % count));
    std::mt19937 random(42);
    std::shuffle(users.begin(), users.end(), random);
    return users;
}

void BM_BuildFromShuffledList(benchmark::State &state)
{
    const QList<User> users = shuffledUsers(state.range(0));
    for (auto _ : state) {
        UserSet set(users);
        benchmark::DoNotOptimize(set.size());
    }
    state.SetComplexityN(state.range(0));
}

void BM_UsersByIds(benchmark::State &state)
{
    const UserSet set(shuffledUsers(state.range(0)));
    QList<qint64> ids;
    for (qint64 id = state.range(0); id > 0; id -= 2)
        ids.append(id);
    for (auto _ : state) {
        const UserSet found = set.usersByIds(ids);
        benchmark::DoNotOptimize(found.size());
    }
    state.SetComplexityN(state.range(0));
}

void BM_InsertInIdOrder(benchmark::State &state)
{
    const UserSet source(shuffledUsers(state.range(0)));
    for (auto _ : state) {
        UserSet set;
        for (const User &user : source.users())
            set.insertOrUpdate(user);
        benchmark::DoNotOptimize(set.size());
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_BuildFromShuffledList)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity();
BENCHMARK(BM_UsersByIds)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity();
BENCHMARK(BM_InsertInIdOrder)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity();

BENCHMARK_MAIN();
