// links: http_request_processor network_message_processor corvan_server_core engine_impl storage_cache storage_impl
// One text message written through the engine into a room whose 1,000
// members each hold an event WebSocket of their own over TLS on the shared
// port: the time from the write until the last of its frames (the message,
// then the room, per socket) has arrived at the clients. Next to it, in the
// same run on the same sockets, one prebuilt frame of the size of the
// message frame written to every socket. The clients run in a child
// process on four threads; both sides read the same monotonic clock.
#include "CorvanServer.h"
#include "EngineImpl.h"
#include "HttpRequestProcessor.h"
#include "LineChildProcess.h"
#include "NetworkMessageProcessor.h"
#include "RoomEngine.h"
#include "StorageCacheImpl.h"
#include "StorageImpl.h"
#include "TextMessageEngine.h"
#include "ThousandTlsClients.h"
#include "UserEngine.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QThread>
#include <QWebSocket>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

namespace {

constexpr qint64 FanOutRoomId = 1;
constexpr int SocketCount = thousand_tls_clients::ClientCount;
constexpr int SocketThreads = 4;
constexpr int Rounds = 5;
// A message gives each member its "TextMessagesCreated" and "RoomUpdated".
constexpr int FramesPerMessage = 2;

// ---- client side (child process) ----

struct FrameCounts
{
    std::atomic<qint64> received = 0;
    std::atomic<qint64> lastArrival = 0;
    std::atomic<qint64> firstSize = 0;
    std::atomic<int> open = 0;
    std::atomic<int> failed = 0;
};

// The event sockets of one thread, opened a few at a time.
class EventSocketGroup : public QObject
{
public:
    EventSocketGroup(quint16 port, const QList<QByteArray> &cookies, FrameCounts *counts)
        : m_port(port)
        , m_cookies(cookies)
        , m_counts(counts)
    {
    }

    void start()
    {
        for (int i = 0; i < 8; ++i)
            openNext();
    }

private:
    void openNext()
    {
        if (m_started == m_cookies.size())
            return;
        const QByteArray cookie = m_cookies.at(m_started++);
        auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
        connect(socket, &QWebSocket::sslErrors, socket, [socket](const QList<QSslError> &) {
            socket->ignoreSslErrors();
        });
        connect(socket, &QWebSocket::connected, this, [this] {
            ++m_counts->open;
            openNext();
        });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            std::fprintf(stderr, "client: closed %d %s\n", int(socket->closeCode()), qPrintable(socket->closeReason()));
            ++m_counts->failed;
            openNext();
        });
        connect(socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
            const qint64 now = steadyNanos();
            qint64 last = m_counts->lastArrival.load();
            while (last < now && !m_counts->lastArrival.compare_exchange_weak(last, now)) {
            }
            qint64 none = 0;
            m_counts->firstSize.compare_exchange_strong(none, text.toUtf8().size());
            ++m_counts->received;
        });
        QNetworkRequest request(QUrl(QStringLiteral("wss://127.0.0.1:%1/api/v1/events").arg(m_port)));
        request.setRawHeader("Cookie", "CorvanUserSessionId=" + cookie);
        socket->open(request);
    }

    quint16 m_port;
    QList<QByteArray> m_cookies;
    FrameCounts *m_counts;
    int m_started = 0;
};

// Says "ready" once every socket is open, or "failed N". Then: "mark"
// (answers "marked"; frames count from here on), "count N" (answers "done
// <arrival of the last frame> <bytes of the first frame>" once N frames
// came, "lost" when they stop coming short of it), "quit".
int runEventSockets(quint16 port, const QString &cookieFile)
{
    QFile file(cookieFile);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QList<QByteArray> cookies = file.readAll().split('\n').mid(0, SocketCount);
    FrameCounts counts;
    for (int i = 0; i < SocketThreads; ++i) {
        auto *thread = new QThread();
        thread->start();
        QList<QByteArray> own;
        for (qsizetype c = i; c < cookies.size(); c += SocketThreads)
            own.append(cookies.at(c));
        auto *group = new EventSocketGroup(port, own, &counts);
        group->moveToThread(thread);
        QMetaObject::invokeMethod(group, [group] { group->start(); });
    }
    while (counts.open.load() + counts.failed.load() < SocketCount)
        QThread::msleep(10);
    if (counts.failed.load() > 0) {
        thousand_tls_clients::say(("failed " + QByteArray::number(counts.failed.load())).constData());
        std::_Exit(1);
    }
    thousand_tls_clients::say("ready");

    qint64 mark = 0;
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        const QByteArray command = QByteArray(line).trimmed();
        if (command == "mark") {
            mark = counts.received.load();
            counts.firstSize = 0;
            counts.lastArrival = 0;
            thousand_tls_clients::say("marked");
        } else if (command.startsWith("count ")) {
            const qint64 wanted = command.mid(6).toLongLong();
            qint64 seen = counts.received.load();
            QDeadlineTimer stalled(10000);
            while (seen - mark < wanted && !stalled.hasExpired()) {
                QThread::usleep(100);
                if (counts.received.load() != seen) {
                    seen = counts.received.load();
                    stalled.setRemainingTime(10000);
                }
            }
            if (seen - mark < wanted)
                thousand_tls_clients::say("lost");
            else
                thousand_tls_clients::say(("done " + QByteArray::number(counts.lastArrival.load()) + ' '
                                           + QByteArray::number(counts.firstSize.load()))
                                              .constData());
        } else if (command == "quit") {
            break;
        }
    }
    std::_Exit(0);
}

int childMode(const QStringList &arguments)
{
    if (arguments.size() == 3 && arguments.at(0) == QLatin1String("eventsockets"))
        return runEventSockets(quint16(arguments.at(1).toUInt()), arguments.at(2));
    return -1;
}

// ---- server side ----

// The server as the program wires it, on a temporary database: users 1 to
// 1,000, all members of one room, each with a web session whose id in hex
// is a line of the cookie file.
struct FanOutServer
{
    QTemporaryDir folder;
    std::unique_ptr<engine_impl::EngineImpl> engine;
    std::unique_ptr<CorvanServer> server;
    HttpRequestProcessor *httpProcessor = nullptr;
    QString cookieFile;

    FanOutServer()
    {
        engine = std::make_unique<engine_impl::EngineImpl>(
            storage_cache_impl::StorageCacheImpl::create(new StorageImpl(folder.filePath(QStringLiteral("corvan.db"))),
                                                         nullptr),
            nullptr);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        QList<UserToRoomRelation> members;
        for (qint64 userId = 1; userId <= SocketCount; ++userId) {
            engine->userEngine()->createUser(User(userId, QStringLiteral("user%1").arg(userId), QStringLiteral("hash"),
                                                  UserStatus::Active, false, UserProperties(), now, now));
            members.append(UserToRoomRelation(userId, FanOutRoomId, UserToRoomRelationProperties()));
        }
        engine->roomEngine()->createRoom(
            Room(FanOutRoomId, RoomType::Public, QStringLiteral("everybody"), RoomProperties(), now, now),
            UserToRoomRelationSet(members));
        server = std::make_unique<CorvanServer>(
            CorvanServerSettings(HostPort(QStringLiteral("127.0.0.1"), 0), thousand_tls_clients::certificate(), false,
                                 QStringLiteral("/nonexistent"), 3600, 3600),
            engine.get(), nullptr);
        auto *processor = new NetworkMessageProcessor(server.get(), server.get());
        httpProcessor = HttpRequestProcessor::create(server.get(), processor, QString(), server.get());
        QObject::connect(server.get(), &CorvanServer::httpRequest, httpProcessor,
                         &HttpRequestProcessor::handleHttpConnection);
        if (!server->restartTcpUdpListeners())
            qFatal("The bench server cannot listen");
        QCoreApplication::processEvents();

        cookieFile = folder.filePath(QStringLiteral("cookies"));
        QFile file(cookieFile);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("The bench cannot write its cookie file");
        for (qint64 userId = 1; userId <= SocketCount; ++userId) {
            const QByteArray id = UserSession::generateUserSessionId();
            server->userSessionPool()->createUserSession(userId, id, ClientType::Web, QString(), QString(),
                                                         QByteArray(), false);
            file.write(id.toHex() + '\n');
        }
    }
    ~FanOutServer()
    {
        server.reset();
        engine.reset();
    }

    quint16 port() const { return server->listenAddress().m_port; }

    // The server's side of the event sockets, once all are taken over.
    QList<QWebSocket *> eventSockets()
    {
        QDeadlineTimer deadline(30000);
        QList<QWebSocket *> sockets;
        while (!deadline.hasExpired()) {
            sockets = httpProcessor->eventSockets();
            if (sockets.size() >= SocketCount)
                break;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        return sockets;
    }
};

class EventSockets : public LineChildProcess
{
public:
    EventSockets(quint16 port, const QString &cookieFile)
        : LineChildProcess({QStringLiteral("eventsockets"), QString::number(port), cookieFile})
    {
        m_isReady = readLine() == "ready";
    }

    bool isReady() const { return m_isReady; }

    // Nanoseconds from start until the last of count frames arrived, and
    // the bytes of the first; -1 when some were lost.
    qint64 nanosUntilLastFrame(qint64 start, qint64 count, qint64 *firstFrameBytes)
    {
        const QList<QByteArray> answer = ask("count " + QByteArray::number(count)).split(' ');
        if (answer.value(0) != "done")
            return -1;
        if (firstFrameBytes)
            *firstFrameBytes = answer.value(2).toLongLong();
        return answer.value(1).toLongLong() - start;
    }

private:
    bool m_isReady = false;
};

double medianMillis(QList<qint64> nanos)
{
    std::sort(nanos.begin(), nanos.end());
    return double(nanos.at(nanos.size() / 2)) / 1e6;
}

double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().split(' ').value(0).toDouble();
}

// One message to 1,000 event sockets, against one prebuilt frame written
// to the same sockets: median over the rounds of the time until the last
// frame arrived.
void BM_MessageToThousandEventSockets(benchmark::State &state)
{
    QList<qint64> posted;
    QList<qint64> prebuilt;
    qint64 messageFrameBytes = 0;
    const double load = loadAverage();
    for (auto _ : state) {
        FanOutServer server;
        EventSockets clients(server.port(), server.cookieFile);
        if (!clients.isReady())
            return state.SkipWithError("not all event sockets opened");
        const QList<QWebSocket *> sockets = server.eventSockets();
        if (sockets.size() != SocketCount)
            return state.SkipWithError("not all event sockets taken over");
        for (int round = 0; round < Rounds; ++round) {
            clients.ask("mark");
            qint64 start = steadyNanos();
            server.engine->textMessageEngine()->createTextMessage(
                1 + round, FanOutRoomId, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                QStringLiteral("message number %1").arg(round), TextMessageProperties());
            const qint64 message =
                clients.nanosUntilLastFrame(start, qint64(FramesPerMessage) * SocketCount, &messageFrameBytes);

            const QString frame(messageFrameBytes, QLatin1Char('x'));
            clients.ask("mark");
            start = steadyNanos();
            // Each socket is written in its own thread, one hand-over per
            // thread, as the events are.
            QHash<QThread *, QList<QWebSocket *>> byThread;
            for (QWebSocket *socket : sockets)
                byThread[socket->thread()].append(socket);
            for (const QList<QWebSocket *> &threadSockets : std::as_const(byThread)) {
                QMetaObject::invokeMethod(
                    threadSockets.first(),
                    [threadSockets, frame] {
                        for (QWebSocket *socket : threadSockets)
                            socket->sendTextMessage(frame);
                    },
                    Qt::QueuedConnection);
            }
            const qint64 raw = clients.nanosUntilLastFrame(start, SocketCount, nullptr);
            if (message < 0 || raw < 0)
                return state.SkipWithError("frames lost");
            posted.append(message);
            prebuilt.append(raw);
        }
    }
    state.counters["message_ms"] = medianMillis(posted);
    state.counters["prebuilt_frame_ms"] = medianMillis(prebuilt);
    state.counters["ratio"] = medianMillis(posted) / medianMillis(prebuilt);
    state.counters["message_frame_bytes"] = double(messageFrameBytes);
    state.counters["load1_before"] = load;
}
BENCHMARK(BM_MessageToThousandEventSockets)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    return thousand_tls_clients::benchmarkMain(argc, argv, &childMode);
}
