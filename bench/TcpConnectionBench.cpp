// links: tcp_connection qtaux_network
// Connections of many TLS clients on 127.0.0.1. The clients run in a child
// process of this program ("client" mode), so the server's figures are the
// server's alone. Each figure is reported next to a baseline of the same run:
//   pings: a bare Qt TLS echo server with as many threads;
//   memory per idle connection: the same echo server;
//   one event to all: the same event sent to each connection on its own.
#include "DataFrame.h"
#include "DataFrameReader.h"
#include "SslCertificateFactory.h"
#include "TcpConnection.h"
#include "TcpConnectionList.h"
#include "TcpConnectionPool.h"
#include "TcpListener.h"
#include "client_server_protocol/HandshakeRequest.h"
#include "client_server_protocol/ServerErrorEvent.h"
#include "client_server_protocol/TcpPingRequest.h"
#include "client_server_protocol/TcpPingResponse.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QProcess>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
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

namespace {

constexpr int ClientCount = 1000;
constexpr int ClientThreads = 4;
constexpr int PingsInFlight = 4;
constexpr int PingSeconds = 4;
constexpr int EventsPerBatch = 50;

QByteArray frameOf(const NetworkMessage &message)
{
    return DataFrame(message.toByteArray(false)).toByteArray();
}

// ---- client side (child process) ----

// The clients of one thread; every received frame counts, and while pings
// run each one is answered with the next ping.
class ClientGroup : public QObject
{
public:
    ClientGroup(quint16 port, int count, std::atomic<qint64> *received, std::atomic<int> *ready,
                std::atomic<int> *failed)
        : m_port(port)
        , m_count(count)
        , m_received(received)
        , m_ready(ready)
        , m_failed(failed)
    {
    }

    void start()
    {
        const QList<qint16> types{NetworkMessageType::TcpPingRequest,
                                  qint16(NetworkMessageType::NetworkMessageWithCompressedArgsDataMark)};
        m_handshake = frameOf(HandshakeRequest(1, 1, HostPort(QStringLiteral("127.0.0.1"), m_port), types));
        m_ping = frameOf(TcpPingRequest(2, 1000, 0));
        // A few handshakes at a time keep the listen queue short.
        for (int i = 0; i < qMin(m_count, 16); ++i)
            connectNext();
    }

    void startPings()
    {
        m_isPinging = true;
        for (QSslSocket *socket : std::as_const(m_sockets)) {
            for (int i = 0; i < PingsInFlight; ++i)
                socket->write(m_ping);
        }
    }
    void stopPings() { m_isPinging = false; }

private:
    void connectNext()
    {
        if (m_started == m_count)
            return;
        ++m_started;
        auto *socket = new QSslSocket(this);
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        m_sockets.append(socket);
        m_buffers.append(QByteArray());
        const qsizetype index = m_sockets.size() - 1;
        connect(socket, &QSslSocket::encrypted, this, [this, socket] {
            socket->write(m_handshake);
            ++*m_ready;
            connectNext();
        });
        connect(socket, &QSslSocket::readyRead, this, [this, socket, index] { onReadyRead(socket, index); });
        // A lost client is reported, never waited for.
        connect(socket, &QSslSocket::errorOccurred, this, [this, socket] {
            std::fprintf(stderr, "client: %s\n", qPrintable(socket->errorString()));
            if (!socket->isEncrypted()) {
                ++*m_failed;
                connectNext();
            }
        });
        socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_port);
    }

    void onReadyRead(QSslSocket *socket, qsizetype index)
    {
        QByteArray &buffer = m_buffers[index];
        buffer.append(socket->readAll());
        qint64 frames = 0;
        DataFrameReader reader(&buffer, DataFrame::DefaultMaxDataLength);
        for (DataFrame frame = reader.next(); !frame.isNull(); frame = reader.next())
            ++frames;
        *m_received += frames;
        if (m_isPinging) {
            for (qint64 i = 0; i < frames; ++i)
                socket->write(m_ping);
        }
    }

    quint16 m_port;
    int m_count;
    int m_started = 0;
    std::atomic<qint64> *m_received;
    std::atomic<int> *m_ready;
    std::atomic<int> *m_failed;
    bool m_isPinging = false;
    QByteArray m_handshake;
    QByteArray m_ping;
    QList<QSslSocket *> m_sockets;
    QList<QByteArray> m_buffers;
};

void say(const char *line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Says "ready" once all clients are connected, or "failed N". Then reads
// commands from the parent on stdin: "pings" (answers with frames per
// second), "mark" (answers "marked"; frames are counted from here on),
// "count N" (answers "done" when N frames arrived since the mark, "lost"
// when they stop coming short of it), "quit".
int runClients(quint16 port)
{
    std::atomic<qint64> received = 0;
    std::atomic<int> ready = 0;
    std::atomic<int> failed = 0;
    QList<QThread *> threads;
    QList<ClientGroup *> groups;
    for (int i = 0; i < ClientThreads; ++i) {
        auto *thread = new QThread();
        thread->start();
        auto *group = new ClientGroup(port, ClientCount / ClientThreads, &received, &ready, &failed);
        group->moveToThread(thread);
        QMetaObject::invokeMethod(group, [group] { group->start(); });
        threads.append(thread);
        groups.append(group);
    }
    while (ready.load() + failed.load() < ClientCount)
        QThread::msleep(10);
    if (failed.load() > 0) {
        say(("failed " + QByteArray::number(failed.load())).constData());
        std::_Exit(1);
    }
    // Let the last handshakes reach the server.
    QThread::msleep(500);
    say("ready");
    qint64 mark = 0;

    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        const QByteArray command = QByteArray(line).trimmed();
        if (command == "pings") {
            for (ClientGroup *group : groups)
                QMetaObject::invokeMethod(group, [group] { group->startPings(); });
            QThread::msleep(500);
            const qint64 start = received.load();
            QElapsedTimer timer;
            timer.start();
            QThread::sleep(PingSeconds);
            const qint64 count = received.load() - start;
            const qint64 elapsed = timer.elapsed();
            for (ClientGroup *group : groups)
                QMetaObject::invokeMethod(group, [group] { group->stopPings(); });
            say(QByteArray::number(count * 1000.0 / double(elapsed), 'f', 0).constData());
        } else if (command == "mark") {
            // Taken before the parent sends, so no frame slips in ahead of it.
            mark = received.load();
            say("marked");
        } else if (command.startsWith("count ")) {
            const qint64 wanted = command.mid(6).toLongLong();
            qint64 seen = received.load();
            QElapsedTimer sinceProgress;
            sinceProgress.start();
            while (seen - mark < wanted && sinceProgress.elapsed() < 10000) {
                QThread::usleep(200);
                if (received.load() != seen) {
                    seen = received.load();
                    sinceProgress.restart();
                }
            }
            say(seen - mark >= wanted ? "done" : "lost");
        } else if (command == "quit") {
            break;
        }
    }
    // The process ends here; the sockets go with it.
    std::_Exit(0);
}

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

const SslCertificate &certificate()
{
    static const SslCertificate value = [] {
        QTemporaryDir dir;
        const QString key = dir.filePath(QStringLiteral("k.pem"));
        const QString cert = dir.filePath(QStringLiteral("c.pem"));
        QProcess::execute(QStringLiteral("openssl"),
                          {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                           QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                           QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert,
                           QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                           QStringLiteral("/CN=localhost")});
        return SslCertificateFactory::createFromFile(cert, key, {});
    }();
    return value;
}

// The child process of clients, driven line by line.
class Clients
{
public:
    explicit Clients(quint16 port)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("client"), QString::number(port)});
        m_isReady = waitForLine() == "ready";
    }
    ~Clients()
    {
        m_process.write("quit\n");
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished();
    }

    bool isReady() const { return m_isReady; }

    QByteArray ask(const QByteArray &command)
    {
        m_process.write(command + '\n');
        return waitForLine();
    }

    // Sends the command, runs the event loop until the answer comes.
    QByteArray waitForLine()
    {
        QEventLoop loop;
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
        QObject::connect(&m_process, &QProcess::finished, &loop, &QEventLoop::quit);
        while (!m_process.canReadLine() && m_process.state() != QProcess::NotRunning)
            loop.exec();
        return m_process.readLine().trimmed();
    }

private:
    QProcess m_process;
    bool m_isReady = false;
};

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

// Server memory of 1,000 idle connections, per connection.
void BM_IdleConnectionMemory(benchmark::State &state)
{
    double corvan = 0;
    double echo = 0;
    for (auto _ : state) {
        {
            CorvanSide server;
            const qint64 before = residentBytes();
            Clients clients(server.port());
            if (!clients.isReady() || !server.waitForHandshakes())
                return state.SkipWithError("not all clients connected");
            corvan = double(residentBytes() - before) / ClientCount;
        }
        {
            EchoSide server;
            const qint64 before = residentBytes();
            Clients clients(server.port());
            if (!clients.isReady() || !server.waitForHandshakes())
                return state.SkipWithError("not all clients connected");
            echo = double(residentBytes() - before) / ClientCount;
        }
    }
    state.counters["corvan_bytes_per_conn"] = corvan;
    state.counters["echo_bytes_per_conn"] = echo;
    state.counters["ratio"] = echo > 0 ? corvan / echo : 0;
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
            clients.ask("mark");
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < EventsPerBatch; ++i)
                list.sendToClient(event);
            if (clients.ask(count) != "done")
                return state.SkipWithError("events lost");
            shared = EventsPerBatch * list.size() * 1000.0 / double(timer.elapsed());

            clients.ask("mark");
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
    QCoreApplication app(argc, argv);
    // A debug line per connection would be measured along.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    if (argc >= 3 && QByteArray(argv[1]) == "client")
        return runClients(quint16(QByteArray(argv[2]).toUInt()));
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
