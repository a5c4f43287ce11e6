// links: client_server_protocol runtime_data_entities persistent_data_entities qtaux_core_base
// Chunk transfer speed at the default chunk size of 1,024,000 bytes: an
// upload chunk decoded from its payload by the message factory, and a
// download chunk answer written to its frame as the connection sends it
// (uncompressed: file bytes rarely deflate), each next to one memcpy of the
// same bytes in the same binary. A decode copies the chunk once, out of the
// payload; a write copies it once, into the argument list, in front of
// which the message's type and the frame's header then go.
#include "client_server_protocol/AppendAttachmentChunkRequest.h"
#include "client_server_protocol/AttachmentChunkResponse.h"

#include "DataFrame.h"
#include "RateKeepingReporter.h"

#include <benchmark/benchmark.h>

#include <QtEndian>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace client_server_protocol;

namespace {

constexpr qsizetype AttachmentChunkBenchSize = 1024000;

QByteArray attachmentChunkBenchBytes()
{
    QByteArray bytes(AttachmentChunkBenchSize, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 131 + (i >> 9));
    return bytes;
}

// The payload a client sends: type, then [Int32, Int64, Int64, ByteArray].
QByteArray appendChunkPayload(const QByteArray &chunk)
{
    ArgList args;
    args.appendInt32(7);
    args.appendInt64(42);
    args.appendInt64(0);
    args.appendByteArray(chunk);
    QByteArray payload(2, Qt::Uninitialized);
    qToLittleEndian<quint16>(quint16(NetworkMessageType::AppendAttachmentChunkRequest), payload.data());
    return payload + args.bytes();
}

void BM_AppendChunkDecode(benchmark::State &state)
{
    const QByteArray payload = appendChunkPayload(attachmentChunkBenchBytes());
    for (auto _ : state) {
        const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(payload));
        benchmark::DoNotOptimize(static_cast<const AppendAttachmentChunkRequest &>(*message).chunkData().constData());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * AttachmentChunkBenchSize);
}
BENCHMARK(BM_AppendChunkDecode);

void BM_ChunkResponseEncode(benchmark::State &state)
{
    const AttachmentChunkResponse response(7, ResponseError(), 42, 0, attachmentChunkBenchBytes());
    for (auto _ : state) {
        const QByteArray frame = DataFrame(response.toByteArray(false)).toByteArray();
        benchmark::DoNotOptimize(frame.constData());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * AttachmentChunkBenchSize);
}
BENCHMARK(BM_ChunkResponseEncode);

// Baseline: one memcpy of the chunk into a buffer of its own.
void BM_ChunkMemcpy_Baseline(benchmark::State &state)
{
    const QByteArray source = attachmentChunkBenchBytes();
    QByteArray target(AttachmentChunkBenchSize, '\0');
    for (auto _ : state) {
        std::memcpy(target.data(), source.constData(), AttachmentChunkBenchSize);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * AttachmentChunkBenchSize);
}
BENCHMARK(BM_ChunkMemcpy_Baseline);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RateKeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double decode = reporter.rate("BM_AppendChunkDecode");
    const double encode = reporter.rate("BM_ChunkResponseEncode");
    const double copy = reporter.rate("BM_ChunkMemcpy_Baseline");
    const double megabytes = double(AttachmentChunkBenchSize) / 1e6;
    if (decode > 0 && encode > 0 && copy > 0)
        std::printf("1,024,000-byte chunk: decode %.0f MB/s, encode %.0f MB/s, memcpy %.0f MB/s; "
                    "decode/memcpy %.3f, encode/memcpy %.3f\n",
                    decode * megabytes, encode * megabytes, copy * megabytes, decode / copy, encode / copy);
    return 0;
}
