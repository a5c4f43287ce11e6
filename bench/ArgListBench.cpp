// links: qtaux_core_base
// Value-list speed: appending and parsing 10,000 items and one 1 MiB byte
// array, next to memcpy of the same bytes in the same binary.
#include "ArgList.h"
#include "ArgReader.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// The append benchmarks build a new list in every iteration, while the parse benchmarks serialize
// their list once before the loop and read the same bytes each time. Both memcpy benchmarks go
// through memcpyOf with the size of the serialized integers or of the blob, so their byte rates
// can be set against the list figures. BENCHMARK registers each function and BENCHMARK_MAIN runs
// those registered.
constexpr int ItemCount = 10000;
constexpr qsizetype BlobSize = 1 << 20;

ArgList tenThousandItems()
{
    ArgList list;
    for (int i = 0; i < ItemCount; ++i)
        list.appendInt64(i);
    return list;
}

void memcpyOf(benchmark::State &state, qsizetype size)
{
    const QByteArray source(size, 'x');
    // Filling the target here writes to its memory before the clock starts, so first-touch page
    // faults stay out of the timed copies.
    QByteArray target(size, '\0');
    for (auto _ : state) {
        std::memcpy(target.data(), source.constData(), size);
        benchmark::DoNotOptimize(target.data());
        // Together with the escaped pointer above, this makes the compiler treat the copied bytes
        // as observed; otherwise it could drop the memcpy.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * size);
}

void BM_AppendInt64Items(benchmark::State &state)
{
    for (auto _ : state) {
        // Built inside the loop, so growth from empty and destruction are both timed.
        ArgList list;
        for (int i = 0; i < ItemCount; ++i)
            list.appendInt64(i);
        benchmark::DoNotOptimize(list);
    }
    state.SetItemsProcessed(state.iterations() * ItemCount);
    // Counts a fixed 9 bytes an item, 90,000 per iteration; the parse benchmarks use the measured
    // size of the serialized list instead.
    state.SetBytesProcessed(state.iterations() * ItemCount * 9);
}
BENCHMARK(BM_AppendInt64Items);

void BM_ParseInt64Items(benchmark::State &state)
{
    const QByteArray bytes = tenThousandItems().bytes();
    for (auto _ : state) {
        ArgList list;
        benchmark::DoNotOptimize(ArgList::fromByteArray(bytes, &list));
    }
    state.SetItemsProcessed(state.iterations() * ItemCount);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ParseInt64Items);

void BM_ParseAndReadInt64Items(benchmark::State &state)
{
    const QByteArray bytes = tenThousandItems().bytes();
    for (auto _ : state) {
        ArgReader reader(bytes);
        qint64 sum = 0;
        // The sum uses every value read, so the reads cannot be optimized away; items 0 to 9999
        // add up to 49,995,000.
        while (reader.hasNext())
            sum += reader.readInt64();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * ItemCount);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ParseAndReadInt64Items);

void BM_MemcpyInt64ItemBytes(benchmark::State &state)
{
    // Only the size of the serialized list matters here; memcpyOf copies filler bytes.
    memcpyOf(state, tenThousandItems().bytes().size());
}
BENCHMARK(BM_MemcpyInt64ItemBytes);

void BM_AppendByteArray1MiB(benchmark::State &state)
{
    const QByteArray blob(BlobSize, 'b');
    for (auto _ : state) {
        ArgList list;
        list.appendByteArray(blob);
        benchmark::DoNotOptimize(list);
    }
    state.SetBytesProcessed(state.iterations() * BlobSize);
}
BENCHMARK(BM_AppendByteArray1MiB);

void BM_ParseByteArray1MiB(benchmark::State &state)
{
    ArgList source;
    source.appendByteArray(QByteArray(BlobSize, 'b'));
    const QByteArray bytes = source.bytes();
    for (auto _ : state) {
        ArgList list;
        benchmark::DoNotOptimize(ArgList::fromByteArray(bytes, &list));
    }
    state.SetBytesProcessed(state.iterations() * BlobSize);
}
BENCHMARK(BM_ParseByteArray1MiB);

void BM_ParseAndGetByteArray1MiB(benchmark::State &state)
{
    ArgList source;
    source.appendByteArray(QByteArray(BlobSize, 'b'));
    const QByteArray bytes = source.bytes();
    for (auto _ : state) {
        ArgList list;
        QByteArray blob;
        ArgList::fromByteArray(bytes, &list);
        // Index 0 is the only item in the source list.
        list.getByteArray(0, &blob);
        benchmark::DoNotOptimize(blob.constData());
    }
    // Counts the blob's 1,048,576 bytes, not bytes.size().
    state.SetBytesProcessed(state.iterations() * BlobSize);
}
BENCHMARK(BM_ParseAndGetByteArray1MiB);

void BM_Memcpy1MiB(benchmark::State &state)
{
    memcpyOf(state, BlobSize);
}
BENCHMARK(BM_Memcpy1MiB);

} // namespace

BENCHMARK_MAIN();
