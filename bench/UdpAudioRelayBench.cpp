// links: udp_datagram_processor qtaux_network
// The UDP audio path under load: one talker streams frames to a room whose
// 20 other members listen, while 200 other sessions send pings. Reports the
// datagrams that leave the server per second (relayed frames and ping
// answers, counted as the clients receive them) next to a bare one-thread
// Qt UDP echo over the same client sockets in the same run: it copies each
// of the talker's datagrams to the 20 listeners and sends every other
// datagram back, with no cipher and no parsing. The clients keep a window
// of datagrams in flight (frames of the talker, pings of the others) so
// that no socket buffer overflows; what is lost anyway is counted.
//   bench_UdpAudioRelayBench [--benchmark_min_time=...]   (SECONDS below)
#include "UdpDatagramProcessor.h"

#include "UserIntercomSummary.h"
#include "UserToRoomRelationSet.h"
#include "client_server_protocol/TransmitAudioFrameCommand.h"
#include "client_server_protocol/UdpPingRequest.h"

#include "UdpTestClient.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QNetworkDatagram>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <QVariant>

#include <atomic>
#include <cstdio>
#include <memory>
#include <tuple>
#include <vector>

using namespace client_server_protocol;

namespace {

constexpr int ListenerCount = 20;
constexpr int PingerCount = 200;
constexpr qint64 RoomId = 1;
constexpr int FramesInFlight = 8;
constexpr int PingsInFlight = 32;
constexpr int RunMillis = 4000;

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

// One client session: its socket and the message it sends over and over,
// sealed afresh each time as a client does (the server drops a copy).
struct BenchClient
{
    std::unique_ptr<UdpTestClient> udp;
    std::shared_ptr<const NetworkMessage> message;
};

// The clients of one thread: the talker and the listeners, or the
// pingers. Counts what they receive while the run is on.
class ClientGroup : public QObject
{
public:
    // A talker group sends its first client's datagram while fewer than
    // FramesInFlight frames are not yet heard by all listeners; a pinger
    // group keeps PingsInFlight pings out, round robin.
    ClientGroup(std::vector<BenchClient> *clients, bool isTalkerGroup)
        : m_clients(clients)
        , m_isTalkerGroup(isTalkerGroup)
    {
    }

    std::atomic<qint64> received{0};
    std::atomic<qint64> lost{0};
    std::atomic<bool> isRunning{false};
    quint16 port = 0;

    void attach()
    {
        for (BenchClient &client : *m_clients) {
            QUdpSocket *socket = &client.udp->socket();
            socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 1 << 20);
            connect(socket, &QUdpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        }
        auto *stallTimer = new QTimer(this);
        connect(stallTimer, &QTimer::timeout, this, &ClientGroup::onStallCheck);
        stallTimer->start(100);
    }

    void start()
    {
        m_sent = 0;
        m_heard = 0;
        m_lastProgress = -1;
        isRunning = true;
        sendMore();
    }

private:
    void onReadyRead(QUdpSocket *socket)
    {
        qint64 count = 0;
        while (socket->hasPendingDatagrams()) {
            socket->receiveDatagram(-1);
            ++count;
        }
        if (!isRunning)
            return;
        received += count;
        m_heard += count;
        sendMore();
    }

    // Datagrams out but not answered (pings) or not heard by every
    // listener (frames).
    qint64 inFlight() const { return m_isTalkerGroup ? m_sent - m_heard / ListenerCount : m_sent - m_heard; }

    void sendMore()
    {
        if (!isRunning)
            return;
        const int window = m_isTalkerGroup ? FramesInFlight : PingsInFlight;
        while (inFlight() < window) {
            BenchClient &client =
                m_isTalkerGroup ? m_clients->front() : m_clients->at(size_t(m_sent % qint64(m_clients->size())));
            client.udp->send(*client.message, port);
            ++m_sent;
        }
    }

    // A window that did not move for a while lost its datagrams.
    void onStallCheck()
    {
        if (!isRunning)
            return;
        if (m_heard == m_lastProgress) {
            lost += inFlight();
            m_sent -= inFlight();
        }
        m_lastProgress = m_heard;
        sendMore();
    }

    std::vector<BenchClient> *m_clients;
    const bool m_isTalkerGroup;
    qint64 m_sent = 0;
    qint64 m_heard = 0;
    qint64 m_lastProgress = -1;
};

// The bare echo: one thread, one socket.
class EchoServer : public QObject
{
public:
    EchoServer(quint16 talkerPort, const QList<quint16> &listenerPorts)
        : m_socket(new QUdpSocket(this))
        , m_talkerPort(talkerPort)
        , m_listenerPorts(listenerPorts)
    {
        m_socket->bind(QHostAddress::LocalHost, 0);
        m_socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 1 << 20);
        connect(m_socket, &QUdpSocket::readyRead, this, [this] {
            while (m_socket->hasPendingDatagrams()) {
                const QNetworkDatagram datagram = m_socket->receiveDatagram(-1);
                if (datagram.senderPort() == m_talkerPort) {
                    for (quint16 port : m_listenerPorts)
                        m_socket->writeDatagram(datagram.data(), QHostAddress::LocalHost, port);
                } else {
                    m_socket->writeDatagram(datagram.data(), datagram.senderAddress(), quint16(datagram.senderPort()));
                }
            }
        });
    }
    quint16 port() const { return m_socket->localPort(); }

private:
    QUdpSocket *m_socket;
    quint16 m_talkerPort;
    QList<quint16> m_listenerPorts;
};

// Runs the call in the object's thread and waits for it.
template<typename Call>
void runIn(QObject *object, Call call)
{
    QMetaObject::invokeMethod(object, call, Qt::BlockingQueuedConnection);
}

struct RunResult
{
    double datagramsPerSecond = 0;
    qint64 lost = 0;
};

RunResult runAgainst(quint16 port, ClientGroup *room, ClientGroup *pingers)
{
    for (ClientGroup *group : {room, pingers}) {
        group->port = port;
        group->received = 0;
        group->lost = 0;
    }
    QElapsedTimer timer;
    timer.start();
    runIn(room, [room] { room->start(); });
    runIn(pingers, [pingers] { pingers->start(); });
    QThread::msleep(RunMillis);
    room->isRunning = false;
    pingers->isRunning = false;
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const qint64 received = room->received + pingers->received;
    // The windows drain before the next run.
    QThread::msleep(300);
    return {double(received) / seconds, room->lost + pingers->lost};
}

void BM_AudioRoomAndPings(benchmark::State &state)
{
    UdpDatagramProcessor processor(nullptr);
    if (!processor.restartUdpListener(HostPort(QStringLiteral("127.0.0.1"), 0)))
        return state.SkipWithError("cannot bind");
    QList<UserToRoomRelation> members;
    for (qint64 userId = 1; userId <= ListenerCount + 1; ++userId)
        members.append(UserToRoomRelation(userId, RoomId, UserToRoomRelationProperties()));
    processor.setUserToRoomRelations(UserToRoomRelationSet(members));

    std::vector<BenchClient> room;
    std::vector<BenchClient> pingers;
    const auto makeClient = [&processor](qint64 userId, const FlatSet<qint64> &receiveFrom,
                                         const FlatSet<qint64> &streamTo) {
        const QByteArray userSessionId = AesCrypt::generateKey();
        const QByteArray key = AesCrypt::generateKey();
        processor.createUdpConnection(userId, userSessionId, NetworkMessage::userSessionIdHash(userSessionId));
        processor.setUdpCryptKey(userSessionId, key);
        processor.setUserIntercomSummary(userSessionId, UserIntercomSummary(userId, receiveFrom, streamTo, {}, {}));
        return BenchClient{std::make_unique<UdpTestClient>(userSessionId, key), nullptr};
    };
    room.push_back(makeClient(1, {}, {RoomId}));
    for (qint64 userId = 2; userId <= ListenerCount + 1; ++userId)
        room.push_back(makeClient(userId, {RoomId}, {}));
    for (int i = 0; i < PingerCount; ++i)
        pingers.push_back(makeClient(1000 + i, {}, {}));
    // Every session proves its address with a ping first.
    for (auto *group : {&room, &pingers}) {
        for (BenchClient &client : *group) {
            client.udp->send(UdpPingRequest(1), processor.localPort());
            if (!client.udp->receiveMessage())
                return state.SkipWithError("a session got no answer");
            client.message = std::make_shared<UdpPingRequest>(2);
        }
    }
    room.front().message = std::make_shared<TransmitAudioFrameCommand>(CorvanAudioFrame(
        AudioCodingFormat::OPUS, AudioSampleFormat::Int16, 48000, 1, QByteArray(80, 'o'), 1, 1700000000000));
    QList<quint16> listenerPorts;
    for (size_t i = 1; i < room.size(); ++i)
        listenerPorts.append(room[i].udp->socket().localPort());

    QThread roomThread;
    QThread pingerThread;
    QThread echoThread;
    auto *roomGroup = new ClientGroup(&room, true);
    auto *pingerGroup = new ClientGroup(&pingers, false);
    auto *echo = new EchoServer(room.front().udp->socket().localPort(), listenerPorts);
    for (auto [group, clients, thread] : {std::tuple{roomGroup, &room, &roomThread},
                                          std::tuple{pingerGroup, &pingers, &pingerThread}}) {
        for (BenchClient &client : *clients)
            client.udp->socket().moveToThread(thread);
        group->moveToThread(thread);
        thread->start();
        runIn(group, [attached = group] { attached->attach(); });
    }
    echo->moveToThread(&echoThread);
    echoThread.start();

    RunResult corvan;
    RunResult bare;
    const QString loadBefore = loadAverage();
    for (auto _ : state) {
        corvan = runAgainst(processor.localPort(), roomGroup, pingerGroup);
        bare = runAgainst(echo->port(), roomGroup, pingerGroup);
    }
    state.counters["corvan_datagrams_out_per_s"] = corvan.datagramsPerSecond;
    state.counters["echo_datagrams_out_per_s"] = bare.datagramsPerSecond;
    state.counters["ratio"] = bare.datagramsPerSecond > 0 ? corvan.datagramsPerSecond / bare.datagramsPerSecond : 0;
    state.counters["corvan_lost"] = double(corvan.lost);
    state.counters["echo_lost"] = double(bare.lost);
    std::printf("load average before the run: %s, after: %s\n", qPrintable(loadBefore), qPrintable(loadAverage()));

    // Sockets and timers go in the threads that own them.
    for (auto [group, clients, thread] : {std::tuple{roomGroup, &room, &roomThread},
                                          std::tuple{pingerGroup, &pingers, &pingerThread}}) {
        QObject anchor;
        anchor.moveToThread(thread);
        runIn(&anchor, [ownGroup = group, ownClients = clients] {
            ownClients->clear();
            delete ownGroup;
        });
        thread->quit();
        thread->wait();
    }
    {
        QObject anchor;
        anchor.moveToThread(&echoThread);
        runIn(&anchor, [echo] { delete echo; });
        echoThread.quit();
        echoThread.wait();
    }
}
BENCHMARK(BM_AudioRoomAndPings)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
