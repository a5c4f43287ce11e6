// links: qtaux_core_base
#include "DataFrame.h"
#include "DataFrameReader.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// Payload lengths cycle through 24 to 39 bytes and the fill letter through a to z, so neighbouring
// frames differ: i = 17 gives 25 bytes of 'r'.
QByteArray framesBuffer(int count)
{
    QByteArray buffer;
    for (int i = 0; i < count; ++i)
        buffer.append(DataFrame(QByteArray(24 + i % 16, char('a' + i % 26))).toByteArray());
    return buffer;
}

// The bytes start uninitialized because the loop writes each one. The pattern also reaches values
// above 127 (i = 1 gives 131), so the checksum runs meet negative signed bytes.
QByteArray payloadBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i * 131 + i / 7);
    return bytes;
}

// All frames of one buffer with one reader: the time per frame stays flat
// as the count grows.
void BM_CutFramesWithReader(benchmark::State &state)
{
    const QByteArray frames = framesBuffer(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        QByteArray buffer = frames;
        // The assignment above only shares the data of frames. Detaching makes the deep copy while
        // the clock is paused; otherwise the first write to the buffer would pay for it inside the
        // measurement.
        buffer.detach();
        state.ResumeTiming();
        DataFrameReader reader(&buffer, DataFrame::DefaultMaxDataLength);
        for (DataFrame frame = reader.next(); !frame.isNull(); frame = reader.next())
            benchmark::DoNotOptimize(frame);
    }
    // Items are frames, so the reported rate is frames per second and can be compared between the
    // two counts.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CutFramesWithReader)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same with one readFrom call per frame, each removing its frame from
// the buffer's front.
void BM_CutFramesWithReadFrom(benchmark::State &state)
{
    const QByteArray frames = framesBuffer(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        QByteArray buffer = frames;
        buffer.detach();
        state.ResumeTiming();
        for (DataFrame frame = DataFrame::readFrom(&buffer, DataFrame::DefaultMaxDataLength); !frame.isNull();
             frame = DataFrame::readFrom(&buffer, DataFrame::DefaultMaxDataLength))
            benchmark::DoNotOptimize(frame);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CutFramesWithReadFrom)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Checksum(benchmark::State &state)
{
    const QByteArray bytes = payloadBytes(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(DataFrame::checksum(bytes));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Checksum)->Arg(64)->Arg(4096)->Arg(1 << 20);

// The recurrence byte by byte, as the baseline of the unrolled checksum.
void BM_ChecksumByteByByte(benchmark::State &state)
{
    const QByteArray bytes = payloadBytes(state.range(0));
    for (auto _ : state) {
        quint32 h = 0;
        // The cast through qint8 sign-extends each byte whether or not char is signed on the
        // platform, and the unsigned sum wraps modulo 2^32. From h = 0, byte 0x83 adds -125 and
        // gives 4294967171.
        for (char c : bytes)
            h = h * 31 + quint32(qint32(qint8(c)));
        benchmark::DoNotOptimize(h);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ChecksumByteByByte)->Arg(64)->Arg(4096)->Arg(1 << 20);

// Copies the same bytes at the same sizes as the checksum runs, so its bytes per second serve as a
// yardstick for theirs. The target is allocated before the timed loop.
void BM_Memcpy(benchmark::State &state)
{
    const QByteArray bytes = payloadBytes(state.range(0));
    std::vector<char> target(size_t(bytes.size()));
    for (auto _ : state) {
        std::memcpy(target.data(), bytes.constData(), size_t(bytes.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Memcpy)->Arg(64)->Arg(4096)->Arg(1 << 20);

} // namespace

BENCHMARK_MAIN();
