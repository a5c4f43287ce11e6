// links: tcp_connection qtaux_network
// Connections of many TLS clients on 127.0.0.1 (ThousandTlsClients.h).
// Each figure is reported next to a baseline of the same run:
//   pings: a bare Qt TLS echo server with as many threads;
//   memory per idle connection: the same echo server, each side in a
//   fresh process;
//   one event to all: the same event sent to each connection on its own.
#include "TcpConnection.h"
#include "TcpConnectionPool.h"
#include "TcpListener.h"
#include "ThousandTlsClients.h"
#include "client_server_protocol/ServerErrorEvent.h"
#include "client_server_protocol/TcpPingResponse.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iostream>
#include <memory>

#include <malloc.h>
#include <unistd.h>

using namespace client_server_protocol;
using namespace thousand_tls_clients;

namespace {

constexpr int EventsPerBatch = 50;

// ---- server side (this process) ----

qint64 residentBytes()
{
    malloc_trim(0);
    FILE *statm = std::fopen("/proc/self/statm", "r");
    long size = 0;
    long resident = 0;
    if (statm) {
        if (std::fscanf(statm, "%ld %ld", &size, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return qint64(resident) * sysconf(_SC_PAGESIZE);
}

// The server under test: the listener and the pool, and a bench-only
// responder in place of the message processor that answers pings.
struct CorvanSide
{
    TcpListener listener{HostPort(QStringLiteral("127.0.0.1"), 0), certificate().certificate(),
                         certificate().privateKey()};
    TcpConnectionPool pool{nullptr};

    CorvanSide()
    {
        QObject::connect(&listener, &TcpListener::newDataFrameConnection, &pool,
                         &TcpConnectionPool::onNewDataFrameConnection);
        QObject::connect(&pool, &TcpConnectionPool::networkMessage, &pool,
                         [](const NetworkMessage &message, TcpConnection *connection) {
                             if (message.type() == NetworkMessageType::HandshakeRequest) {
                                 connection->setClientProtocolVersion(1);
                                 // Answered as the echo answers it: both sides have written once.
                                 connection->sendToClientWithDeletion(new TcpPingResponse(0, 0, 0));
                             } else if (message.type() == NetworkMessageType::TcpPingRequest) {
                                 const auto &ping = static_cast<const TcpPingRequest &>(message);
                                 connection->sendToClientWithDeletion(new TcpPingResponse(
                                     ping.requestId(), ping.clientTimestampUtcInMillis(),
                                     QDateTime::currentMSecsSinceEpoch()));
                             }
                         });
    }
    quint16 port() const { return listener.serverPort(); }

    // The clients' "ready" tells only that their TLS handshakes ended; this
    // waits until the server also took every handshake message.
    bool waitForHandshakes()
    {
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            const QList<TcpConnection *> all = pool.findChildren<TcpConnection *>();
            if (all.size() == ClientCount
                && std::all_of(all.cbegin(), all.cend(), [](const TcpConnection *connection) {
                       return connection->clientProtocolVersion() >= 0;
                   }))
                return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        return false;
    }
};

// A bare Qt TLS echo server: each accepted socket lives in one of as many
// threads as the socket workers have, and echoes what it reads.
class EchoSide : public QTcpServer
{
public:
    EchoSide()
    {
        for (int i = 0; i < QThread::idealThreadCount(); ++i) {
            m_threads.append(new QThread());
            m_threads.last()->start();
        }
        listen(QHostAddress::LocalHost, 0);
    }
    ~EchoSide() override
    {
        close();
        for (QThread *thread : std::as_const(m_threads)) {
            thread->quit();
            thread->wait();
            delete thread;
        }
    }
    quint16 port() const { return serverPort(); }

    // Measured as the other side: with every server handshake done.
    bool waitForHandshakes()
    {
        QDeadlineTimer deadline(60000);
        while (m_encrypted.load() < ClientCount && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return m_encrypted.load() >= ClientCount;
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        QThread *thread = m_threads.at(m_next++ % m_threads.size());
        auto *holder = new QObject();
        holder->moveToThread(thread);
        QMetaObject::invokeMethod(holder, [this, holder, descriptor] {
            auto *socket = new QSslSocket(holder);
            QObject::connect(socket, &QSslSocket::encrypted, [this] { ++m_encrypted; });
            socket->setSocketDescriptor(descriptor);
            socket->setLocalCertificate(certificate().certificate());
            socket->setPrivateKey(certificate().privateKey());
            QObject::connect(socket, &QSslSocket::readyRead, socket, [socket] { socket->write(socket->readAll()); });
            QObject::connect(socket, &QSslSocket::disconnected, holder, &QObject::deleteLater);
            socket->startServerEncryption();
        });
    }

private:
    QList<QThread *> m_threads;
    int m_next = 0;
    std::atomic<int> m_encrypted = 0;
};

// 1,000 clients keep pings in flight: answered messages per second.
void BM_PingsOfThousandClients(benchmark::State &state)
{
    double corvan = 0;
    double echo = 0;
    for (auto _ : state) {
        {
            CorvanSide server;
            Clients clients(server.port());
            if (!clients.isReady() || !server.waitForHandshakes())
                return state.SkipWithError("not all clients connected");
            corvan = clients.ask("pings").toDouble();
        }
        {
            EchoSide server;
            Clients clients(server.port());
            if (!clients.isReady() || !server.waitForHandshakes())
                return state.SkipWithError("not all clients connected");
            echo = clients.ask("pings").toDouble();
        }
    }
    state.counters["corvan_msgs_per_s"] = corvan;
    state.counters["echo_msgs_per_s"] = echo;
    state.counters["ratio"] = echo > 0 ? corvan / echo : 0;
}
BENCHMARK(BM_PingsOfThousandClients)->Iterations(1)->Unit(benchmark::kSecond);

// Server memory of 1,000 idle connections, per connection, in bytes.
// Each side is measured in a fresh process of its own ("idle-memory corvan"
// or "idle-memory echo"): in one process the side measured second would
// reuse pages the first one freed, and show less than it costs.
template<typename Side>
qint64 idleConnectionBytes()
{
    Side server;
    const qint64 before = residentBytes();
    Clients clients(server.port());
    if (!clients.isReady() || !server.waitForHandshakes())
        return -1;
    return (residentBytes() - before) / ClientCount;
}

int runIdleMemorySide(const QStringList &arguments)
{
    if (arguments.size() != 2 || arguments.first() != QLatin1String("idle-memory"))
        return -1;
    const qint64 bytes = arguments.last() == QLatin1String("echo") ? idleConnectionBytes<EchoSide>()
                                                                    : idleConnectionBytes<CorvanSide>();
    std::printf("%lld\n", bytes);
    return 0;
}

double idleMemoryOfChild(const char *side)
{
    LineChildProcess child({QStringLiteral("idle-memory"), QString::fromLatin1(side)});
    return child.readLine().toDouble();
}

// Three fresh processes of each side, interleaved; the medians.
void BM_IdleConnectionMemory(benchmark::State &state)
{
    std::vector<double> corvan;
    std::vector<double> echo;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            corvan.push_back(idleMemoryOfChild("corvan"));
            echo.push_back(idleMemoryOfChild("echo"));
            if (corvan.back() <= 0 || echo.back() <= 0)
                return state.SkipWithError("not all clients connected");
        }
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    state.counters["corvan_bytes_per_conn"] = median(corvan);
    state.counters["echo_bytes_per_conn"] = median(echo);
    state.counters["ratio"] = median(corvan) / median(echo);
}
BENCHMARK(BM_IdleConnectionMemory)->Iterations(1)->Unit(benchmark::kSecond);

// One event sent to all 1,000 connections: events delivered per second,
// shared by the list against one copy per connection.
void BM_OneEventToThousandConnections(benchmark::State &state)
{
    double shared = 0;
    double each = 0;
    // Longer than the compression threshold, as most events with records are.
    const ServerErrorEvent event(QString(600, QLatin1Char('e')));
    for (auto _ : state) {
        CorvanSide server;
        Clients clients(server.port());
        if (!clients.isReady() || !server.waitForHandshakes())
            return state.SkipWithError("not all clients connected");
        const QList<TcpConnection *> all = server.pool.findChildren<TcpConnection *>();
        const TcpConnectionList list(all.cbegin(), all.cend());
        const QByteArray count = "count " + QByteArray::number(qint64(EventsPerBatch) * list.size());
        for (int round = 0; round < 2; ++round) {
            shared = listSendRate(list, clients, event, EventsPerBatch);
            if (shared == 0)
                return state.SkipWithError("events lost");

            clients.ask("mark");
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < EventsPerBatch; ++i) {
                for (TcpConnection *connection : list)
                    connection->sendToClient(event);
            }
            if (clients.ask(count) != "done")
                return state.SkipWithError("events lost");
            each = EventsPerBatch * list.size() * 1000.0 / double(timer.elapsed());
        }
    }
    state.counters["shared_events_per_s"] = shared;
    state.counters["per_connection_events_per_s"] = each;
    state.counters["ratio"] = each > 0 ? shared / each : 0;
}
BENCHMARK(BM_OneEventToThousandConnections)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    return thousand_tls_clients::benchmarkMain(argc, argv, runIdleMemorySide);
}
