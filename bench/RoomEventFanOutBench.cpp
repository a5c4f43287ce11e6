// links: corvan_server_core engine_impl storage_cache storage_impl
// Text messages written through the engine into one room whose 1,000
// members are each logged in on a TLS client of their own
// (ThousandTlsClients.h): every message reaches every member as a
// TextMessageCreatedEvent, through the engine-event handler. Reported next
// to the raw fan-out taken in the same run on the same connections: the
// event of TcpConnectionBench sent by a list send, as that benchmark does.
#include "RoomOfThousand.h"
#include "TextMessageEngine.h"
#include "client_server_protocol/ServerErrorEvent.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

using namespace client_server_protocol;
using namespace thousand_tls_clients;

namespace {

constexpr int TextMessageCount = 1000;
constexpr int RawEventsPerBatch = 50;

// Each message its own turn, as each arrives in a request of its own.
void writeTextMessages(RoomOfThousand &room, int count)
{
    for (int i = 0; i < count; ++i) {
        room.engine->textMessageEngine()->createTextMessage(1 + i % ClientCount, RoomOfThousandId, 0,
                                                            TextMessageType::Regular, TextMarkupType::TextPlain,
                                                            QStringLiteral("message number %1").arg(i),
                                                            TextMessageProperties());
        QCoreApplication::processEvents();
    }
}

// 1,000 messages to 1,000 members: events delivered per second, against
// the raw list send of the same run.
void BM_TextMessagesToRoomOfThousand(benchmark::State &state)
{
    double engine = 0;
    double raw = 0;
    const ServerErrorEvent rawEvent(QString(600, QLatin1Char('e')));
    for (auto _ : state) {
        RoomOfThousand server;
        Clients clients(server.port());
        // The run outlasts the server's time-out of silent connections.
        if (!clients.isReady() || clients.ask("keepalive") != "kept" || !server.fillRoom())
            return state.SkipWithError("not all clients logged in");
        for (int round = 0; round < 2; ++round) {
            raw = listSendRate(server.loggedIn, clients, rawEvent, RawEventsPerBatch);
            clients.ask("mark");
            QElapsedTimer timer;
            timer.start();
            writeTextMessages(server, TextMessageCount);
            const qint64 events = qint64(TextMessageCount) * ClientCount;
            if (raw == 0 || clients.ask("count " + QByteArray::number(events)) != "done")
                return state.SkipWithError("events lost");
            engine = double(events) * 1000.0 / double(timer.elapsed());
        }
    }
    state.counters["engine_events_per_s"] = engine;
    state.counters["raw_events_per_s"] = raw;
    state.counters["ratio"] = raw > 0 ? engine / raw : 0;
}
BENCHMARK(BM_TextMessagesToRoomOfThousand)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    return thousand_tls_clients::benchmarkMain(argc, argv);
}
