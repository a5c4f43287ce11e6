// links: persistent_data_entities
// Lookups over id lists in the room, membership and attachment sets, at
// growing sizes; each should grow about as n log n, never as n times m.
#include "AttachmentSet.h"
#include "RoomSet.h"
#include "UserToRoomRelationBundle.h"

#include <benchmark/benchmark.h>

namespace {

// Ids run from 0 to count - 1 without gaps, so every id that everyOtherIdBackwards returns is
// found.
RoomSet roomsUpTo(qint64 count)
{
    QList<Room> rooms;
    rooms.reserve(count);
    for (qint64 id = 0; id < count; ++id)
        rooms.append(Room(id, RoomType::Public, QStringLiteral("room"), RoomProperties(), 0, 0));
    return RoomSet(rooms);
}

// Every other id, listed backwards, so the list is as long as half the set.
QList<qint64> everyOtherIdBackwards(qint64 count)
{
    QList<qint64> ids;
    // A count of 1000 gives 999, 997 and so on down to 1, which is 500 ids. The index must be
    // signed for the loop to end.
    for (qint64 id = count - 1; id >= 0; id -= 2)
        ids.append(id);
    return ids;
}

void BM_RoomsByIds(benchmark::State &state)
{
    const RoomSet set = roomsUpTo(state.range(0));
    const QList<qint64> ids = everyOtherIdBackwards(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(set.roomsByIds(ids));
    state.SetComplexityN(state.range(0));
}

void BM_RelationsByUserIds(benchmark::State &state)
{
    // Each user in 10 rooms.
    const qint64 users = state.range(0);
    QList<UserToRoomRelation> relations;
    for (qint64 userId = 0; userId < users; ++userId) {
        // Ten neighbouring rooms out of 500, wrapping at the end: user 495 is in rooms 495 to 499
        // and 0 to 4.
        for (qint64 room = 0; room < 10; ++room)
            relations.append(UserToRoomRelation(userId, (userId + room) % 500, {}));
    }
    const UserToRoomRelationBundle bundle{UserToRoomRelationSet(relations)};
    const QList<qint64> ids = everyOtherIdBackwards(users);
    for (auto _ : state)
        benchmark::DoNotOptimize(bundle.relationsByUserIds(ids));
    state.SetComplexityN(users);
}

void BM_BuildRelationBundle(benchmark::State &state)
{
    QList<UserToRoomRelation> relations;
    // Shuffles the users yet repeats no pair: 7919 shares no factor with the sizes used, so each
    // remainder comes up once. With 1000 relations, i = 1 gives 919 / 10, user 91, in room 1.
    for (qint64 i = 0; i < state.range(0); ++i)
        relations.append(UserToRoomRelation((i * 7919) % state.range(0) / 10, i % 10, {}));
    // Built outside the timed loop, so only the bundle's construction is measured.
    const UserToRoomRelationSet set(relations);
    for (auto _ : state)
        benchmark::DoNotOptimize(UserToRoomRelationBundle(set));
    state.SetComplexityN(state.range(0));
}

void BM_MergeAttachmentSets(benchmark::State &state)
{
    // Two sets that interleave everywhere.
    QList<Attachment> even;
    QList<Attachment> odd;
    for (qint64 id = 0; id < state.range(0); ++id) {
        const Attachment a(id, 1, 1, AttachmentState::Initial, QString(), 0, QByteArray(), AttachmentProperties(), 0, 0);
        (id % 2 ? odd : even).append(a);
    }
    const AttachmentSet base(even);
    const AttachmentSet other(odd);
    for (auto _ : state) {
        // The merge changes its target, so each pass needs a fresh copy; otherwise later passes
        // would merge ids already present. The copy is part of the measured time.
        AttachmentSet set = base;
        set.insertOrUpdate(other);
        benchmark::DoNotOptimize(set);
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

// Complexity() without an argument fits the curve that matches best, using the sizes given to
// SetComplexityN.
BENCHMARK(BM_RoomsByIds)->RangeMultiplier(10)->Range(1000, 100000)->Complexity();
// N counts users here, while the set holds ten times as many relations.
BENCHMARK(BM_RelationsByUserIds)->RangeMultiplier(4)->Range(1000, 256000)->Complexity();
BENCHMARK(BM_BuildRelationBundle)->RangeMultiplier(10)->Range(1000, 100000)->Complexity();
BENCHMARK(BM_MergeAttachmentSets)->RangeMultiplier(10)->Range(1000, 100000)->Complexity();

BENCHMARK_MAIN();
