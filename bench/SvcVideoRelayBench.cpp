// links: network_message_processor corvan_server_core engine_impl storage_cache storage_impl
// One sender's scalable camera frames of 20 KB, relayed by the network
// message processor to the 50 sessions that watch the room of 1,000
// members it streams to, each on a TLS client of its own
// (ThousandTlsClients.h) that confirms every frame event, as watching
// clients do; the sender keeps at most 20 frames unconfirmed by any
// watcher, within the flow control's 40. Reported next to writing the same
// event to the same 50 connections directly, in the same run, without
// waiting.
#include "NetworkMessageProcessor.h"
#include "RoomOfThousand.h"
#include "SvcVideoQualityManager.h"
#include "UserIntercomSummary.h"
#include "client_server_protocol/SvcVideoFrameEvent.h"
#include "client_server_protocol/TransmitSvcVideoFrameRequest.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>

using namespace client_server_protocol;
using namespace thousand_tls_clients;

namespace {

constexpr int WatcherCount = 50;
constexpr int FrameCount = 1000;
constexpr int FramesInFlight = 20;
// Three layers of 2, 6 and 12 KiB: 20 KiB of video a frame.
constexpr int LayerBytes[] = {2048, 6144, 12288};
constexpr int FrameBytes = 2048 + 6144 + 12288;

SvcVideoFrame svcRelayFrame()
{
    QList<SvcVideoFrameLayer> layers;
    for (int i = 0; i < 3; ++i)
        layers.append(SvcVideoFrameLayer(QSize(320 << i, 180 << i), i, QByteArray(LayerBytes[i], char('a' + i))));
    return SvcVideoFrame(1, false, layers, QSize(1280, 720));
}

// The sender's request as its client writes it, the frame in the bytes
// that an event writes of it.
TransmitSvcVideoFrameRequest svcRelayRequest()
{
    QByteArray frame;
    SvcVideoFrameEvent(0, 0, svcRelayFrame()).toArgs().getByteArray(2, &frame);
    ArgList args;
    args.appendInt32(7);
    args.appendByteArray(frame);
    return TransmitSvcVideoFrameRequest::fromArgs(args);
}

QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readLine().trimmed() : QByteArray("?");
}

// The room, its 50 watchers (users 1 to 50) and the sender (user 1,000),
// with the processor serving every message but the handshakes, which the
// room logs in itself, and the clients' keep-alive pings, whose answers
// would be counted with the frames.
struct SvcRelayScene
{
    RoomOfThousand room;
    NetworkMessageProcessor *processor = nullptr;
    TcpConnectionList watchers;
    QList<SvcVideoQualityManager *> managers;
    TcpConnection *sender = nullptr;

    SvcRelayScene()
    {
        processor = new NetworkMessageProcessor(room.server.get(), room.server.get());
        QObject::connect(room.server.get(), &CorvanServer::networkMessage, processor,
                         [this](const NetworkMessage &message, TcpConnection *connection) {
                             if (message.type() != NetworkMessageType::HandshakeRequest
                                 && message.type() != NetworkMessageType::TcpPingRequest)
                                 processor->onNetworkMessage(message, connection);
                         });
    }

    UserSession *sessionOf(TcpConnection *connection) const
    {
        return room.server->userSessionPool()->userSessionByUserSessionId(connection->userSessionId());
    }

    void setUpIntercom()
    {
        const FlatSet<qint64> roomIds{RoomOfThousandId};
        for (int i = 0; i < WatcherCount; ++i) {
            TcpConnection *connection = room.loggedIn.at(i);
            UserSession *session = sessionOf(connection);
            session->setUserIntercomSummary(UserIntercomSummary(session->userId(), {}, {}, roomIds, {}));
            watchers.append(connection);
            managers.append(session->svcVideoQualityManager());
        }
        sender = room.loggedIn.last();
        UserSession *session = sessionOf(sender);
        session->setUserIntercomSummary(UserIntercomSummary(session->userId(), {}, {}, {}, roomIds));
        // The summaries and presences announced to the room go out first.
        QDeadlineTimer settled(2000);
        while (!settled.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }

    // Layers forwarded to the watchers at the end, summed: 150 when every
    // watcher got whole frames throughout.
    int allowedLayers() const
    {
        int layers = 0;
        for (const SvcVideoQualityManager *manager : managers) {
            if (!manager->senderQualities().isEmpty())
                layers += manager->senderQualities().constLast().allowedLayerCount();
        }
        return layers;
    }

    int mostPending() const
    {
        qsizetype most = 0;
        for (const SvcVideoQualityManager *manager : managers)
            most = qMax(most, manager->pendingFrames().size());
        return int(most);
    }
};

// Frame events delivered per second through the processor, 0 when some
// were lost; the sender's answers are counted at its client too. The
// video bytes of the events made, which the flow control may have trimmed,
// are added to bytes.
double svcRelayRate(SvcRelayScene &scene, Clients &clients, qint64 *bytes)
{
    QList<qint64> lastEventIds(scene.managers.size(), 0);
    const TransmitSvcVideoFrameRequest request = svcRelayRequest();
    if (clients.ask("confirm on") != "confirming")
        return 0;
    clients.ask("mark");
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < FrameCount; ++i) {
        while (scene.mostPending() >= FramesInFlight)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        scene.processor->onNetworkMessage(request, scene.sender);
        for (qsizetype w = 0; w < scene.managers.size(); ++w) {
            const QList<SvcPendingFrame> &pending = scene.managers.at(w)->pendingFrames();
            if (!pending.isEmpty() && pending.constLast().svcVideoFrameEventId > lastEventIds.at(w)) {
                lastEventIds[w] = pending.constLast().svcVideoFrameEventId;
                *bytes += pending.constLast().byteCount;
            }
        }
        QCoreApplication::processEvents();
    }
    const qint64 frames = qint64(FrameCount) * (WatcherCount + 1);
    while (scene.mostPending() > 0 && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (clients.ask("count " + QByteArray::number(frames)) != "done")
        return 0;
    const qint64 elapsed = timer.elapsed();
    clients.ask("confirm off");
    return double(FrameCount) * WatcherCount * 1000.0 / double(elapsed);
}

// The same event written to the same connections, one frame after the
// other as the event loop takes them: the backlog of 20 MB a connection
// stays within the socket workers' bound.
double svcDirectRate(SvcRelayScene &scene, Clients &clients)
{
    const SvcVideoFrameEvent event(1, ClientCount, svcRelayFrame());
    clients.ask("mark");
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < FrameCount; ++i) {
        scene.watchers.sendToEachClient(event);
        QCoreApplication::processEvents();
    }
    if (clients.ask("count " + QByteArray::number(qint64(FrameCount) * WatcherCount)) != "done")
        return 0;
    return double(FrameCount) * WatcherCount * 1000.0 / double(timer.elapsed());
}

// 1,000 frames to 50 watchers: frame events delivered per second and the
// video bytes they carried in MB/s, against the direct writes of the same
// run; and how many layers the watchers were allowed at the end (150 for
// whole frames).
void BM_SvcFramesToFiftyWatchers(benchmark::State &state)
{
    double relayed = 0;
    double direct = 0;
    double relayedBytesPerSecond = 0;
    int layers = 0;
    QByteArray load;
    for (auto _ : state) {
        SvcRelayScene scene;
        Clients clients(scene.room.port());
        if (!clients.isReady() || clients.ask("keepalive") != "kept" || !scene.room.fillRoom())
            return state.SkipWithError("not all clients logged in");
        scene.setUpIntercom();
        load = loadAverage();
        for (int round = 0; round < 2; ++round) {
            direct = svcDirectRate(scene, clients);
            qint64 bytes = 0;
            QElapsedTimer timer;
            timer.start();
            relayed = svcRelayRate(scene, clients, &bytes);
            relayedBytesPerSecond = double(bytes) * 1000.0 / double(timer.elapsed());
            if (direct == 0 || relayed == 0)
                return state.SkipWithError("frames lost");
            layers = scene.allowedLayers();
        }
    }
    state.counters["relayed_frames_per_s"] = relayed;
    state.counters["relayed_MB_per_s"] = relayedBytesPerSecond / 1e6;
    state.counters["direct_frames_per_s"] = direct;
    state.counters["direct_MB_per_s"] = direct * FrameBytes / 1e6;
    // The flow control may trim frames: the ratio is of video bytes.
    state.counters["ratio"] = direct > 0 ? relayedBytesPerSecond / (direct * FrameBytes) : 0;
    state.counters["watcher_layers_at_end"] = layers;
    state.SetLabel(("load average " + load).toStdString());
}
BENCHMARK(BM_SvcFramesToFiftyWatchers)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    return thousand_tls_clients::benchmarkMain(argc, argv);
}
