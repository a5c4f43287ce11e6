#pragma once

// 1,000 TLS clients of the binary protocol in a child process of the
// benchmark ("client" mode: the program's main calls runClients), so that
// the server's figures are the server's alone, and the parent's handle on
// them. Each client sends its handshake once connected and counts every
// frame it receives.
#include "DataFrame.h"
#include "DataFrameReader.h"
#include "LineChildProcess.h"
#include "SslCertificateFactory.h"
#include "TcpConnectionList.h"
#include "client_server_protocol/HandshakeRequest.h"
#include "client_server_protocol/SvcVideoFrameEventConfirmationCommand.h"
#include "client_server_protocol/TcpPingRequest.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QProcess>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>

namespace thousand_tls_clients {

using namespace client_server_protocol;

constexpr int ClientCount = 1000;
constexpr int ClientThreads = 4;
constexpr int PingsInFlight = 4;
constexpr int PingSeconds = 4;

inline QByteArray frameOf(const NetworkMessage &message)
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
    // While on, every scalable frame event is confirmed, as the receiving
    // clients of camera video do.
    void setConfirming(bool isConfirming) { m_isConfirming = isConfirming; }

    // A ping from every client every 15 s, as real clients keep their
    // connections from timing out on the server; for servers that answer
    // no pings, or the answers would be counted.
    void startKeepAlive()
    {
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            for (QSslSocket *socket : std::as_const(m_sockets))
                socket->write(m_ping);
        });
        timer->start(15000);
    }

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
        for (DataFrame frame = reader.next(); !frame.isNull(); frame = reader.next()) {
            ++frames;
            if (m_isConfirming)
                confirm(socket, frame.payload());
        }
        *m_received += frames;
        if (m_isPinging) {
            for (qint64 i = 0; i < frames; ++i)
                socket->write(m_ping);
        }
    }

    // A scalable frame event starts with its type, 165, and its id as the
    // first Int64 item.
    static void confirm(QSslSocket *socket, const QByteArray &payload)
    {
        if (payload.size() < 11 || payload.at(0) != char(NetworkMessageType::SvcVideoFrameEvent) || payload.at(1) != 0)
            return;
        const qint64 eventId = qFromLittleEndian<qint64>(payload.constData() + 3);
        socket->write(frameOf(SvcVideoFrameEventConfirmationCommand(eventId, QDateTime::currentMSecsSinceEpoch())));
    }

    quint16 m_port;
    int m_count;
    int m_started = 0;
    std::atomic<qint64> *m_received;
    std::atomic<int> *m_ready;
    std::atomic<int> *m_failed;
    bool m_isPinging = false;
    bool m_isConfirming = false;
    QByteArray m_handshake;
    QByteArray m_ping;
    QList<QSslSocket *> m_sockets;
    QList<QByteArray> m_buffers;
};

inline void say(const char *line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Says "ready" once all clients are connected, or "failed N". Then reads
// commands from the parent on stdin: "keepalive" (answers "kept"; pings
// every 15 s from then on), "pings" (answers with frames per
// second), "mark" (answers "marked"; frames are counted from here on),
// "count N" (answers "done" when N frames arrived since the mark, "lost"
// when they stop coming short of it), "confirm on" and "confirm off"
// (answer "confirming" and "not confirming": scalable frame events are
// confirmed from then on, or no longer), "quit".
inline int runClients(quint16 port)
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
        } else if (command == "keepalive") {
            for (ClientGroup *group : groups)
                QMetaObject::invokeMethod(group, [group] { group->startKeepAlive(); });
            say("kept");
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
        } else if (command == "confirm on" || command == "confirm off") {
            const bool isConfirming = command == "confirm on";
            for (ClientGroup *group : groups)
                QMetaObject::invokeMethod(group, [group, isConfirming] { group->setConfirming(isConfirming); },
                                          Qt::BlockingQueuedConnection);
            say(isConfirming ? "confirming" : "not confirming");
        } else if (command == "quit") {
            break;
        }
    }
    // The process ends here; the sockets go with it.
    std::_Exit(0);
}

inline const SslCertificate &certificate()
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

// The child process of clients.
class Clients : public LineChildProcess
{
public:
    explicit Clients(quint16 port)
        : LineChildProcess({QStringLiteral("client"), QString::number(port)})
    {
        m_isReady = readLine() == "ready";
    }

    bool isReady() const { return m_isReady; }

private:
    bool m_isReady = false;
};

// Sends the event count times to every connection of the list, one shared
// copy each time: events delivered per second, 0 when some were lost.
inline double listSendRate(const TcpConnectionList &list, Clients &clients, const NetworkMessage &event, int count)
{
    clients.ask("mark");
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i)
        list.sendToClient(event);
    if (clients.ask("count " + QByteArray::number(qint64(count) * list.size())) != "done")
        return 0;
    return double(count) * list.size() * 1000.0 / double(timer.elapsed());
}

// The main of a benchmark with these clients: in "client" mode the child
// runs them, otherwise the benchmarks run.
// A benchmark program may run further child modes of its own: given the
// arguments after the program's name, it returns the exit code, or -1 when
// they name no mode of its.
using ChildMode = int (*)(const QStringList &arguments);

inline int benchmarkMain(int argc, char **argv, ChildMode childMode = nullptr)
{
    QCoreApplication app(argc, argv);
    // A debug line per connection or session would be measured along.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    if (argc >= 3 && QByteArray(argv[1]) == "client")
        return runClients(quint16(QByteArray(argv[2]).toUInt()));
    if (childMode) {
        const int exitCode = childMode(QCoreApplication::arguments().mid(1));
        if (exitCode >= 0)
            return exitCode;
    }
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}

} // namespace thousand_tls_clients
