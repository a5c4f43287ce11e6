// links: storage_impl client_server_protocol runtime_data_entities persistent_data_entities sqlite_kit qtaux_network qtaux_core_base
// Ten thousand TLS connections to the release program. The storage holds
// CONNECTIONS users (default 10,000), in public rooms of ROOM_SIZE members
// (default all of them in one room); a child process of clients opens one
// connection per user, a few handshakes at a time, logs each in, keeps
// them idle, pings each once, and then one message is posted into the
// first room. Prints the handshake rate, the server's resident memory per
// connection (after the idle time, against the program before the
// clients), the time until every client had its ping answered, and the
// time for the message's event to reach every member of the room:
//   build/release/bench/bench_ConnectionSoakBench [CONNECTIONS [ROOM_SIZE [IDLE_SECONDS]]]
// scripts/soak builds and runs it. The server's soft limit of open files
// is raised to its hard limit by the program itself; this one raises its
// own the same way.
#include "LineChildProcess.h"
#include "ProcessProbe.h"
#include "ServerProgram.h"

#include "DataFrameReader.h"
#include "client_server_protocol/CreateTextMessageRequest.h"
#include "client_server_protocol/CreateTextMessageResponse.h"
#include "client_server_protocol/TcpPingRequest.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <sys/resource.h>

using namespace client_server_protocol;
using namespace server_program;

namespace {

constexpr int SoakClientThreads = 4;
// Handshakes under way per thread: the listen queue holds 50.
constexpr int SoakConnectingPerThread = 8;

void raiseOwnOpenFilesLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

struct SoakFigures
{
    std::atomic<int> encrypted = 0;
    std::atomic<int> loggedIn = 0;
    std::atomic<int> failed = 0;
    std::atomic<int> pongs = 0;
    std::atomic<int> events = 0;
    // Monotonic time of the latest pong and event.
    std::atomic<qint64> lastPongNanos = 0;
    std::atomic<qint64> lastEventNanos = 0;
};

void raiseTo(std::atomic<qint64> &value, qint64 candidate)
{
    qint64 current = value.load();
    while (current < candidate && !value.compare_exchange_weak(current, candidate)) {
    }
}

// The clients of one thread, one user each.
class SoakClientGroup : public QObject
{
public:
    SoakClientGroup(quint16 port, QList<qint64> userIds, SoakFigures *figures)
        : m_port(port)
        , m_userIds(std::move(userIds))
        , m_figures(figures)
    {
    }

    void start()
    {
        for (int i = 0; i < SoakConnectingPerThread; ++i)
            connectNext();
        // As clients keep their connections from the server's ping time-out.
        auto *keepAlive = new QTimer(this);
        connect(keepAlive, &QTimer::timeout, this, [this] {
            if (!m_isPinging)
                pingAll();
        });
        keepAlive->start(15000);
    }

    // The keep-alive pauses while the pings are counted.
    void setPinging(bool isPinging) { m_isPinging = isPinging; }

    void pingAll()
    {
        const QByteArray ping = frameOf(TcpPingRequest(3, 1, 0));
        for (Client &client : m_clients) {
            if (client.socket->isEncrypted())
                client.socket->write(ping);
        }
    }

private:
    struct Client
    {
        QSslSocket *socket = nullptr;
        QByteArray buffer;
    };

    void connectNext()
    {
        if (m_started == m_userIds.size())
            return;
        const qint64 userId = m_userIds.at(m_started++);
        auto *socket = new QSslSocket(this);
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        m_clients.append(Client{socket, QByteArray()});
        const qsizetype index = m_clients.size() - 1;
        connect(socket, &QSslSocket::encrypted, this, [this, socket, userId] {
            ++m_figures->encrypted;
            socket->write(handshakeFrame(m_port) + loginFrame(userId));
            connectNext();
        });
        connect(socket, &QSslSocket::readyRead, this, [this, index] { onReadyRead(m_clients[index]); });
        connect(socket, &QSslSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError) {
            std::fprintf(stderr, "client: %s\n", qPrintable(socket->errorString()));
            if (!socket->isEncrypted()) {
                ++m_figures->failed;
                connectNext();
            }
        });
        socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_port);
    }

    void onReadyRead(Client &client)
    {
        client.buffer.append(client.socket->readAll());
        DataFrameReader reader(&client.buffer, DataFrame::DefaultMaxDataLength);
        for (DataFrame frame = reader.next(); !frame.isNull(); frame = reader.next()) {
            switch (messageTypeOf(frame.payload())) {
            case NetworkMessageType::LoginResponse:
                ++m_figures->loggedIn;
                break;
            case NetworkMessageType::TcpPingResponse:
                ++m_figures->pongs;
                raiseTo(m_figures->lastPongNanos, steadyNanos());
                break;
            case NetworkMessageType::TextMessageCreatedEvent:
                ++m_figures->events;
                raiseTo(m_figures->lastEventNanos, steadyNanos());
                break;
            default:
                break;
            }
        }
        // An idle client holds no buffer.
        if (client.buffer.isEmpty())
            client.buffer = QByteArray();
    }

    quint16 m_port;
    QList<qint64> m_userIds;
    SoakFigures *m_figures;
    qsizetype m_started = 0;
    bool m_isPinging = false;
    QList<Client> m_clients;
};

void say(const QByteArray &line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Waits until the count reaches the wanted number or stops moving for 30 s.
bool waitForCount(const std::atomic<int> &count, int wanted)
{
    int seen = count.load();
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    while (seen < wanted && sinceProgress.elapsed() < 30000) {
        QThread::msleep(2);
        if (count.load() != seen) {
            seen = count.load();
            sinceProgress.restart();
        }
    }
    return seen >= wanted;
}

// Child mode "soak-clients PORT CONNECTIONS": says "ready RATE" once all are
// logged in (handshakes per second), then answers "ping" with "pinged
// NANOS" (the monotonic time of the last pong) and "event" with "events
// NANOS" after ROOM_SIZE events came (sent as "event ROOM_SIZE").
int runSoakClients(quint16 port, int connections)
{
    raiseOwnOpenFilesLimit();
    SoakFigures figures;
    QList<QThread *> threads;
    QList<SoakClientGroup *> groups;
    QElapsedTimer clock;
    clock.start();
    for (int t = 0; t < SoakClientThreads; ++t) {
        QList<qint64> userIds;
        for (qint64 userId = 1 + t; userId <= connections; userId += SoakClientThreads)
            userIds.append(userId);
        auto *thread = new QThread();
        thread->start();
        auto *group = new SoakClientGroup(port, userIds, &figures);
        group->moveToThread(thread);
        QMetaObject::invokeMethod(group, [group] { group->start(); });
        threads.append(thread);
        groups.append(group);
    }
    while (figures.encrypted.load() + figures.failed.load() < connections)
        QThread::msleep(2);
    const double handshakeRate = figures.encrypted.load() * 1000.0 / double(qMax<qint64>(1, clock.elapsed()));
    if (figures.failed.load() > 0 || !waitForCount(figures.loggedIn, connections)) {
        say("failed " + QByteArray::number(figures.failed.load()) + " handshakes, "
            + QByteArray::number(figures.loggedIn.load()) + " logged in");
        std::_Exit(1);
    }
    say("ready " + QByteArray::number(handshakeRate, 'f', 0) + " " + QByteArray::number(clock.elapsed()));

    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        const QByteArray command = QByteArray(line).trimmed();
        if (command == "ping") {
            for (SoakClientGroup *group : groups)
                QMetaObject::invokeMethod(group, [group] { group->setPinging(true); });
            QThread::msleep(500);
            figures.pongs = 0;
            for (SoakClientGroup *group : groups)
                QMetaObject::invokeMethod(group, [group] { group->pingAll(); });
            const bool all = waitForCount(figures.pongs, connections);
            for (SoakClientGroup *group : groups)
                QMetaObject::invokeMethod(group, [group] { group->setPinging(false); });
            say((all ? "pinged " : "lost ") + QByteArray::number(figures.lastPongNanos.load()));
        } else if (command.startsWith("event ")) {
            const bool all = waitForCount(figures.events, command.mid(6).toInt());
            say((all ? "events " : "lost ") + QByteArray::number(figures.lastEventNanos.load()));
        } else if (command == "quit") {
            break;
        }
    }
    std::_Exit(0);
}

int runSoak(int connections, int roomSize, int idleSeconds)
{
    raiseOwnOpenFilesLimit();
    QTemporaryDir dir;
    const QString storage = dir.filePath(QStringLiteral("storage"));
    QDir().mkpath(storage);
    // One more user than clients: the poster, a member of the first room.
    const int users = connections + 1;
    const qint64 rooms = (connections + roomSize - 1) / roomSize;
    fillStorage(storage + QLatin1Char('/') + QLatin1String(DatabaseFileName), users, rooms,
                [users, roomSize](qint64 userId) { return userId == users ? 1 : 1 + (userId - 1) / roomSize; });
    ServerProgram server(storage);
    if (!server.waitUntilListening()) {
        std::printf("The server did not start\n");
        return 1;
    }
    QThread::sleep(2);
    const qint64 startKib = process_probe::memoryKib(server.pid());
    std::printf("%d connections, rooms of %d; server resident memory before the clients: %.1f MiB\n", connections,
                roomSize, startKib / 1024.0);
    std::fflush(stdout);

    LineChildProcess clients({QStringLiteral("soak-clients"), QString::number(server.port()),
                              QString::number(connections)});
    const QList<QByteArray> ready = clients.readLine().split(' ');
    if (ready.value(0) != "ready") {
        std::printf("Clients: %s\n", ready.join(' ').constData());
        return 1;
    }
    std::printf("TLS handshakes: %s per second; all %d logged in after %.1f s\n", ready.value(1).constData(),
                connections, ready.value(2).toDouble() / 1000.0);
    std::fflush(stdout);

    QThread::sleep(idleSeconds);
    const qint64 idleKib = process_probe::memoryKib(server.pid());
    std::printf("After %d s idle: server resident memory %.1f MiB, %.1f KiB per connection\n", idleSeconds,
                idleKib / 1024.0, double(idleKib - startKib) / connections);
    std::fflush(stdout);

    const qint64 pingStart = steadyNanos();
    const QList<QByteArray> pinged = clients.ask("ping").split(' ');
    std::printf("One ping from each client: %s after %.1f ms\n",
                pinged.value(0) == "pinged" ? "all answered" : "NOT all answered",
                (pinged.value(1).toLongLong() - pingStart) / 1e6);
    std::fflush(stdout);

    // The poster, the last user, posts into the first room.
    QSslSocket poster;
    poster.setPeerVerifyMode(QSslSocket::VerifyNone);
    poster.connectToHostEncrypted(QStringLiteral("127.0.0.1"), server.port());
    if (!poster.waitForEncrypted(30000))
        return 1;
    poster.write(handshakeFrame(server.port()) + loginFrame(users));
    QByteArray buffer;
    int answers = 0;
    while (answers < 2 && poster.waitForReadyRead(30000)) {
        buffer.append(poster.readAll());
        DataFrameReader reader(&buffer, DataFrame::DefaultMaxDataLength);
        for (DataFrame frame = reader.next(); !frame.isNull(); frame = reader.next()) {
            const qint16 type = messageTypeOf(frame.payload());
            answers += type == NetworkMessageType::HandshakeResponse || type == NetworkMessageType::LoginResponse;
        }
    }
    QThread::sleep(2);
    const int members = qMin(roomSize, connections);
    clients.send("event " + QByteArray::number(members));
    const qint64 postNanos = steadyNanos();
    poster.write(frameOf(CreateTextMessageRequest(9, 1, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                                                  QStringLiteral("One event for the whole room."), QByteArray())));
    poster.flush();
    const QList<QByteArray> events = clients.readLine().split(' ');
    std::printf("One message's event reached %s %d members of the room after %.1f ms\n",
                events.value(0) == "events" ? "all" : "NOT all", members,
                (events.value(1).toLongLong() - postNanos) / 1e6);
    const ProcessFigures figures = processFigures(server.pid());
    std::printf("Server: %.1f processor seconds in all, peak resident memory %.1f MiB\n", figures.cpuSeconds,
                figures.peakRssMib);
    std::fflush(stdout);
    server.stop();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.value(0) == QLatin1String("soak-clients"))
        return runSoakClients(quint16(arguments.value(1).toUInt()), arguments.value(2).toInt());
    const int connections = arguments.isEmpty() ? 10000 : arguments.value(0).toInt();
    const int roomSize = arguments.size() > 1 ? arguments.value(1).toInt() : connections;
    const int idleSeconds = arguments.size() > 2 ? arguments.value(2).toInt() : 10;
    return runSoak(connections, qMax(1, roomSize), idleSeconds);
}
