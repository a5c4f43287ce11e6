// links: client_server_protocol runtime_data_entities persistent_data_entities qtaux_core_base
// Client message speed: writing and reading back a typical 1 KiB message
// (about 1 KiB of chat-like text in its arguments) through the payload
// form, uncompressed and compressed, next to the bare argument list's round
// trip in the same binary.
#include "client_server_protocol/LogoutRequest.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace client_server_protocol;

namespace {

LogoutResponse typicalMessage()
{
    static const QString sentence = QStringLiteral(
        "Der Termin am Donnerstag verschiebt sich auf 14:30, bitte bringt die Zahlen zum dritten Quartal mit. ");
    QString text;
    int round = 0;
    while (text.size() < 1000)
        text += QString::number(round++) + QLatin1Char(' ') + sentence;
    text.truncate(1000);
    return LogoutResponse(4711, ResponseError(ResponseErrorCode::ServerError, text));
}

void roundTrip(benchmark::State &state, bool isCompressionAllowed)
{
    const LogoutResponse message = typicalMessage();
    qint64 payloadBytes = 0;
    for (auto _ : state) {
        const QByteArray payload = message.toByteArray(isCompressionAllowed);
        const std::unique_ptr<NetworkMessage> decoded(NetworkMessage::createFromByteArray(payload));
        benchmark::DoNotOptimize(decoded.get());
        payloadBytes = payload.size();
    }
    state.counters["argBytes"] = double(message.toArgs().bytes().size());
    state.counters["payloadBytes"] = double(payloadBytes);
    state.SetBytesProcessed(state.iterations() * message.toArgs().bytes().size());
}

void BM_MessageRoundTrip_Uncompressed(benchmark::State &state)
{
    roundTrip(state, false);
}
BENCHMARK(BM_MessageRoundTrip_Uncompressed);

void BM_MessageRoundTrip_Compressed(benchmark::State &state)
{
    roundTrip(state, true);
}
BENCHMARK(BM_MessageRoundTrip_Compressed);

// Baseline: the same arguments written, parsed and decoded without the
// payload frame, the factory or the heap copy.
void BM_ArgsRoundTrip_Baseline(benchmark::State &state)
{
    const LogoutResponse message = typicalMessage();
    for (auto _ : state) {
        const QByteArray bytes = message.toArgs().bytes();
        ArgList args;
        ArgList::fromByteArray(bytes, &args);
        const LogoutResponse decoded = LogoutResponse::fromArgs(args);
        benchmark::DoNotOptimize(decoded.requestId());
    }
    state.SetBytesProcessed(state.iterations() * message.toArgs().bytes().size());
}
BENCHMARK(BM_ArgsRoundTrip_Baseline);

} // namespace

BENCHMARK_MAIN();
