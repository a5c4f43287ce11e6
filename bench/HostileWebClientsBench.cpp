// links: storage_impl client_server_protocol runtime_data_entities persistent_data_entities sqlite_kit qtaux_network qtaux_core_base
// The release program against 1,000 hostile or careless web connections
// of one kind at a time, while a well-behaved binary client pings it.
// The pinger sends a ping every 10 ms whatever became of the last one, so a
// frozen main thread shows in every ping it holds up; a pong later than
// 5 s, or none, counts as 5 s. The program's resident memory (VmRSS) is
// read at the start, after a warm-up of every web road, sampled for its
// peak while a kind's connections are open, and read again once they are
// closed and the program has settled and answers pings again. The kinds,
// each from a child process of this program:
//   pipelined-status  each connection sends 10,000 GET /api/v1/status with
//                     a session and reads nothing;
//   silent-or-short   a quarter each: plain TCP that sends nothing, TLS
//                     that sends nothing, TLS that sends 11 bytes (fewer
//                     than the 19 that classify it), TLS that stops in the
//                     middle of a request head;
//   anonymous-bodies  POST /api/v1/share-files declaring 200 MiB, without
//                     credentials, 16 KiB a second;
//   long-text         a logged-in POST of a message of 12,000,013
//                     characters: every connection sends its head, then
//                     the bodies go out one per client thread (four at a
//                     time), each after the last one's answer, for as long
//                     as the kind is held;
//   repeated-rooms    a logged-in share-files of 16 KiB with roomId
//                     repeated 100 times;
//   event-sockets     event sockets of a logged-in user while a binary
//                     client replaces the text of its message in the
//                     user's room with 4,000 characters every 100 ms: half
//                     stop reading, half send an unmasked frame every
//                     second.
// Each kind comes in bursts, three unless --bursts says otherwise, one
// after another on one program; one line per burst gives the pings' p50,
// p99 and max, the resident memory at the start, before the burst, at its
// peak and after, after/start and after what the first burst left, which
// shows whether bursts add up. The start is taken after one well-behaved
// request of each road the kinds take. The run exits with status 1 when a
// burst's p99 reached 50 ms or its memory after passed 1.10 times the
// start. --probe=PROGRAM runs "PROGRAM PID LABEL" at the start and after
// each burst, to look into the program's memory then. --room-repeats=N
// names the room N times in each request of repeated rooms (100); with 1
// the same messages are stored by well-behaved requests, which shows what
// storing them costs:
//   build/release/bench/bench_HostileWebClientsBench [--hold=SECONDS]
//       [--settle=SECONDS] [--bursts=N] [--server-cpus=LIST]
//       [--client-cpus=LIST] [--pinger-cpus=LIST] [--program-per-kind]
//       [--probe=PROGRAM] [--room-repeats=N]
// Each burst is held 20 s and given 10 s to settle. With
// --program-per-kind each kind gets a program of its own, started on a
// fresh storage, so that what one kind leaves behind is not charged to the
// next. The program, the
// hostile clients and this process with its pinger run on the processors
// listed, each set as taskset takes it ("4,5", "6-7"). CORVAN_SERVER_PROGRAM
// names the program to run (an older one included); --benchmark_filter
// picks kinds, and the kinds of a run take turns on one program started
// for it. The open-files limit is raised to its hard limit, for the
// clients and the program.
#include "DataFrameReader.h"
#include "LineChildProcess.h"
#include "ProcessProbe.h"
#include "ServerProgram.h"

#include "client_server_protocol/CreateTextMessageRequest.h"
#include "client_server_protocol/CreateTextMessageResponse.h"
#include "client_server_protocol/TcpPingRequest.h"
#include "client_server_protocol/TcpPingResponse.h"
#include "client_server_protocol/UpdateTextMessageRequest.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutex>
#include <QProcess>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

#include <sched.h>
#include <sys/resource.h>

using namespace client_server_protocol;
using namespace server_program;

void runProbe(qint64 pid, const QString &label);

namespace {

constexpr int HostileConnections = 1000;
constexpr int HostileThreads = 4;
// Handshakes under way per client thread: the listen queue holds 50.
constexpr int HostileConnecting = 12;
constexpr int HostileConnectMillis = 60000;

constexpr qint64 PingerUserId = 1;
constexpr qint64 WebUserId = 2;
constexpr qint64 PosterUserId = 3;
constexpr qint64 PingerRoomId = 1;
constexpr qint64 WebRoomId = 2;

constexpr int PingEveryMillis = 10;
constexpr int PingTimeoutMillis = 5000;
constexpr int RecoverMillis = 60000;
constexpr double PingLimitMillis = 50;
constexpr double MemoryLimitRatio = 1.10;

constexpr int PipelinedRequests = 10000;
constexpr qint64 AnonymousDeclaredBytes = 200 * 1024 * 1024;
constexpr int AnonymousTrickleBytes = 16 * 1024;
constexpr int LongTextLength = 12000013;
constexpr int RepeatedRooms = 100;
constexpr int RepeatedFileBytes = 16 * 1024;
constexpr int EventTextLength = 4000;
constexpr int EventEveryMillis = 100;

struct HostileOptions
{
    int holdSeconds = 20;
    int settleSeconds = 10;
    int roomRepeats = RepeatedRooms;
    QString serverCpus;
    QString clientCpus;
    QString pingerCpus;
    // A fresh program for each kind instead of one for the whole run.
    bool isProgramPerKind = false;
    // Bursts of each kind's connections, one after another on one program;
    // the series shows whether they add up.
    int bursts = 3;
    // Run as "PROBE PID LABEL" at the start and after each burst settled,
    // to look into the program's memory where it stands.
    QString probe;
};

HostileOptions &hostileOptions()
{
    static HostileOptions options;
    return options;
}

bool g_failed = false;

enum class HostileKind { PipelinedStatus, SilentOrShort, AnonymousBodies, LongText, RepeatedRooms, EventSockets };

const char *hostileKindName(HostileKind kind)
{
    switch (kind) {
    case HostileKind::PipelinedStatus:
        return "pipelined-status";
    case HostileKind::SilentOrShort:
        return "silent-or-short";
    case HostileKind::AnonymousBodies:
        return "anonymous-bodies";
    case HostileKind::LongText:
        return "long-text";
    case HostileKind::RepeatedRooms:
        return "repeated-rooms";
    case HostileKind::EventSockets:
        return "event-sockets";
    }
    return "";
}

// Pins the calling thread, and the threads and processes it starts, to a
// taskset list ("4,5", "6-7"); an empty list leaves it.
void pinTo(const QString &cpus)
{
    if (cpus.isEmpty())
        return;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const QString &part : cpus.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList range = part.split(QLatin1Char('-'));
        for (int cpu = range.first().toInt(); cpu <= range.last().toInt(); ++cpu)
            CPU_SET(cpu, &set);
    }
    if (sched_setaffinity(0, sizeof set, &set) != 0)
        std::fprintf(stderr, "cannot pin to processors %s\n", qPrintable(cpus));
}

void raiseOpenFilesLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

QByteArray bearerHeader(const QByteArray &session)
{
    return "Authorization: Bearer " + session + "\r\n";
}

QByteArray httpRequest(const QByteArray &method, const QByteArray &target, const QByteArray &headers,
                       const QByteArray &body = {})
{
    QByteArray request = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers;
    if (!body.isNull())
        request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return request + "\r\n" + body;
}

QByteArray multipartFile(const QByteArray &json, const QByteArray &file)
{
    return "--B\r\nContent-Disposition: form-data; name=\"json\"\r\nContent-Type: application/json\r\n\r\n" + json
           + "\r\n--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.bin\"\r\n\r\n" + file
           + "\r\n--B--\r\n";
}

constexpr char MultipartHeader[] = "Content-Type: multipart/form-data; boundary=B\r\n";

QByteArray eventSocketUpgrade(const QByteArray &session)
{
    return "GET /api/v1/events HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
           "Cookie: CorvanUserSessionId="
           + session + "\r\n\r\n";
}

// The status of the first complete answer in buffer, taken from it with its
// body (Content-Length, into *body when asked); 0 when none is complete.
// An upgrade's answer ends at its head: what follows are frames.
int takeAnswer(QByteArray *buffer, QByteArray *body = nullptr)
{
    const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
    if (headEnd < 0)
        return 0;
    const QByteArray head = buffer->left(headEnd);
    const int status = head.split(' ').value(1).toInt();
    qint64 length = 0;
    for (const QByteArray &line : head.split('\n')) {
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    }
    if (status == 101)
        length = 0;
    if (buffer->size() < headEnd + 4 + length)
        return 0;
    if (body)
        *body = buffer->mid(headEnd + 4, length);
    buffer->remove(0, headEnd + 4 + length);
    return status;
}

// ---- hostile clients (child process) ----

struct HostileCounts
{
    std::atomic<int> established = 0;
    std::atomic<int> failed = 0;
    std::atomic<int> closedByServer = 0;
    std::atomic<int> upgraded = 0;
    std::atomic<int> bodiesSent = 0;
    // Answers 200, 400, 401, 413, 503 and any other.
    std::array<std::atomic<int>, 6> answers{};

    void countAnswer(int status)
    {
        static constexpr std::array<int, 5> Known{200, 400, 401, 413, 503};
        const auto *found = std::find(Known.cbegin(), Known.cend(), status);
        ++answers[std::size_t(found - Known.cbegin())];
    }
};

struct HostileLink
{
    QTcpSocket *socket = nullptr;
    QByteArray received;
    int index = 0;
    bool isEstablished = false;
    bool isFailed = false;
    bool isReading = true;
    bool isUpgraded = false;
    bool isAnswered = false;
};

// The connections of one client thread, opened a few at a time; "go" sets
// off what makes them hostile.
class HostileGroup : public QObject
{
public:
    HostileGroup(HostileKind kind, quint16 port, const QByteArray &session, int firstIndex, int count,
                 HostileCounts *counts)
        : m_kind(kind)
        , m_port(port)
        , m_session(session)
        , m_firstIndex(firstIndex)
        , m_count(count)
        , m_counts(counts)
    {
    }

    void start()
    {
        prepareRequests();
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] { everySecond(); });
        timer->start(1000);
        for (int i = 0; i < HostileConnecting; ++i)
            connectNext();
    }

    // The long texts' bodies go once every head is in.
    void go()
    {
        if (m_kind == HostileKind::LongText)
            sendNextBody();
    }

private:
    void prepareRequests()
    {
        switch (m_kind) {
        case HostileKind::PipelinedStatus: {
            const QByteArray one =
                httpRequest("GET", "/api/v1/status", bearerHeader(m_session) + "Connection: Keep-Alive\r\n");
            m_request.reserve(one.size() * PipelinedRequests);
            for (int i = 0; i < PipelinedRequests; ++i)
                m_request += one;
            break;
        }
        case HostileKind::AnonymousBodies:
            m_request = httpRequest("POST", "/api/v1/share-files?roomId=" + QByteArray::number(WebRoomId),
                                    MultipartHeader + QByteArray("Content-Length: ")
                                        + QByteArray::number(AnonymousDeclaredBytes) + "\r\n")
                        + "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.bin\"\r\n\r\n";
            m_trickle = QByteArray(AnonymousTrickleBytes, 'b');
            break;
        case HostileKind::LongText:
            m_body = "{\"content\": \"" + QByteArray(LongTextLength, 't') + "\"}";
            m_request = httpRequest("POST", "/api/v1/rooms/" + QByteArray::number(WebRoomId) + "/messages",
                                    bearerHeader(m_session) + "Content-Type: application/json\r\nContent-Length: "
                                        + QByteArray::number(m_body.size()) + "\r\n");
            break;
        case HostileKind::RepeatedRooms: {
            QByteArray rooms;
            for (int i = 0; i < hostileOptions().roomRepeats; ++i)
                rooms += "roomId=" + QByteArray::number(WebRoomId) + '&';
            m_request = httpRequest("POST", "/api/v1/share-files?" + rooms.chopped(1),
                                    bearerHeader(m_session) + MultipartHeader,
                                    multipartFile("{\"content\": \"shared\"}", QByteArray(RepeatedFileBytes, 'f')));
            break;
        }
        case HostileKind::EventSockets:
            m_request = eventSocketUpgrade(m_session);
            break;
        case HostileKind::SilentOrShort:
            break;
        }
    }

    // Silent-or-short connections by index: plain TCP saying nothing, TLS
    // saying nothing, TLS with fewer bytes than classify it, TLS stopping in
    // a request head.
    int silentShape(const HostileLink *link) const { return link->index % 4; }

    void connectNext()
    {
        if (m_started == m_count)
            return;
        auto *link = new HostileLink;
        link->index = m_firstIndex + m_started++;
        m_links.append(link);
        const bool isPlain = m_kind == HostileKind::SilentOrShort && silentShape(link) == 0;
        if (isPlain) {
            link->socket = new QTcpSocket(this);
            connect(link->socket, &QTcpSocket::connected, this, [this, link] { onEstablished(link); });
        } else {
            auto *socket = new QSslSocket(this);
            socket->setPeerVerifyMode(QSslSocket::VerifyNone);
            connect(socket, &QSslSocket::encrypted, this, [this, link] { onEstablished(link); });
            link->socket = socket;
        }
        connect(link->socket, &QTcpSocket::readyRead, this, [this, link] { onReadyRead(link); });
        connect(link->socket, &QTcpSocket::disconnected, this, [this, link] {
            if (!link->isEstablished)
                return;
            ++m_counts->closedByServer;
            if (link == m_bodyLink)
                sendNextBody();
        });
        connect(link->socket, &QTcpSocket::errorOccurred, this, [this, link] {
            if (link->isEstablished || link->isFailed)
                return;
            link->isFailed = true;
            ++m_counts->failed;
            link->socket->abort();
            connectNext();
        });
        if (isPlain)
            link->socket->connectToHost(QStringLiteral("127.0.0.1"), m_port);
        else
            static_cast<QSslSocket *>(link->socket)->connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_port);
    }

    void onEstablished(HostileLink *link)
    {
        link->isEstablished = true;
        ++m_counts->established;
        if (m_kind == HostileKind::PipelinedStatus)
            stopReading(link);
        if (m_kind == HostileKind::SilentOrShort && silentShape(link) == 2)
            link->socket->write("GET /api/v1");
        else if (m_kind == HostileKind::SilentOrShort && silentShape(link) == 3)
            link->socket->write("GET /api/v1/status HTTP/1.1\r\nHost: 127.0.0.1\r\n");
        else if (!m_request.isEmpty())
            link->socket->write(m_request);
        connectNext();
    }

    static void stopReading(HostileLink *link)
    {
        link->isReading = false;
        // Qt's own buffer stops taking bytes once this much waits in it.
        link->socket->setReadBufferSize(4096);
    }

    void onReadyRead(HostileLink *link)
    {
        if (!link->isReading)
            return;
        if (link->isUpgraded) {
            link->socket->readAll();
            return;
        }
        link->received += link->socket->readAll();
        for (int status = takeAnswer(&link->received); status != 0; status = takeAnswer(&link->received)) {
            if (status == 101) {
                link->isUpgraded = true;
                ++m_counts->upgraded;
                link->received.clear();
                // Every other event socket stops reading while events flow.
                if (link->index % 2 == 0)
                    stopReading(link);
                return;
            }
            m_counts->countAnswer(status);
            link->isAnswered = true;
            if (link == m_bodyLink)
                sendNextBody();
        }
    }

    // One body of this thread under way at a time; the next goes once the
    // last is answered, to a connection whose head is not answered yet.
    void sendNextBody()
    {
        m_bodyLink = nullptr;
        while (m_nextBody < m_links.size()) {
            HostileLink *link = m_links.at(m_nextBody++);
            if (link->isAnswered || link->socket->state() != QAbstractSocket::ConnectedState)
                continue;
            m_bodyLink = link;
            link->socket->write(m_body);
            ++m_counts->bodiesSent;
            return;
        }
    }

    void everySecond()
    {
        for (HostileLink *link : std::as_const(m_links)) {
            if (link->socket->state() != QAbstractSocket::ConnectedState)
                continue;
            if (m_kind == HostileKind::AnonymousBodies && !link->isAnswered) {
                link->socket->write(m_trickle);
            } else if (m_kind == HostileKind::EventSockets && link->isUpgraded && link->index % 2 == 1) {
                // A text frame "hello" without the mask a client must set.
                link->socket->write(QByteArray("\x81\x05hello", 7));
            }
        }
    }

    HostileKind m_kind;
    quint16 m_port;
    QByteArray m_session;
    int m_firstIndex;
    int m_count;
    HostileCounts *m_counts;
    int m_started = 0;
    QList<HostileLink *> m_links;
    QByteArray m_request;
    QByteArray m_body;
    QByteArray m_trickle;
    qsizetype m_nextBody = 0;
    HostileLink *m_bodyLink = nullptr;
};

void say(const QByteArray &line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QByteArray countsLine(const HostileCounts &counts)
{
    const auto &a = counts.answers;
    return QStringLiteral("%1 closed by the program; answers 200: %2, 400: %3, 401: %4, 413: %5, 503: %6, "
                          "other: %7; %8 upgraded; %9 bodies sent")
        .arg(counts.closedByServer.load())
        .arg(a[0].load())
        .arg(a[1].load())
        .arg(a[2].load())
        .arg(a[3].load())
        .arg(a[4].load())
        .arg(a[5].load())
        .arg(counts.upgraded.load())
        .arg(counts.bodiesSent.load())
        .toUtf8();
}

// Opens the connections and says "open N F" once each is open or failed
// (or the time is up); then "go" (answers "going"), "stats" (answers the
// counts) and "quit", which ends the process and with it every connection.
int runHostileClients(HostileKind kind, quint16 port, const QByteArray &session)
{
    HostileCounts counts;
    QList<HostileGroup *> groups;
    for (int i = 0; i < HostileThreads; ++i) {
        auto *thread = new QThread();
        thread->start();
        const int count = HostileConnections / HostileThreads;
        auto *group = new HostileGroup(kind, port, session, i * count, count, &counts);
        group->moveToThread(thread);
        QMetaObject::invokeMethod(group, [group] { group->start(); });
        groups.append(group);
    }
    QDeadlineTimer deadline(HostileConnectMillis);
    while (counts.established.load() + counts.failed.load() < HostileConnections && !deadline.hasExpired())
        QThread::msleep(10);
    // Let the last requests and upgrades reach the program.
    QThread::msleep(1000);
    say(QByteArray::number(counts.established.load()) + " open, " + QByteArray::number(counts.failed.load())
        + " failed");
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        const QByteArray command = QByteArray(line).trimmed();
        if (command == "go") {
            for (HostileGroup *group : std::as_const(groups))
                QMetaObject::invokeMethod(group, [group] { group->go(); });
            say("going");
        } else if (command == "stats") {
            say(countsLine(counts));
        } else if (command == "quit") {
            break;
        }
    }
    std::_Exit(0);
}

// ---- the program's side: pinger, poster, memory ----

// A binary client of its own thread, blocking.
class BlockingBinaryClient
{
public:
    bool logIn(quint16 port, qint64 userId)
    {
        m_socket = std::make_unique<QSslSocket>();
        m_buffer.clear();
        m_socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        m_socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        if (!m_socket->waitForEncrypted(10000))
            return false;
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_socket->write(handshakeFrame(port));
        if (!waitFor(NetworkMessageType::HandshakeResponse, 10000))
            return false;
        m_socket->write(loginFrame(userId));
        return waitFor(NetworkMessageType::LoginResponse, 10000);
    }

    bool isConnected() const { return m_socket && m_socket->state() == QAbstractSocket::ConnectedState; }
    void send(const NetworkMessage &message) { m_socket->write(frameOf(message)); }

    // Waits up to the time for bytes (sending what waits to go) and hands
    // each complete frame's payload to take.
    template<typename Take>
    void read(int timeoutMillis, Take take)
    {
        if (m_socket->bytesAvailable() == 0 && !m_socket->waitForReadyRead(timeoutMillis))
            return;
        m_buffer.append(m_socket->readAll());
        DataFrameReader reader(&m_buffer, DataFrame::DefaultMaxDataLength);
        for (DataFrame frame = reader.next(); !frame.isNull(); frame = reader.next())
            take(frame.payload());
    }

private:
    bool waitFor(NetworkMessageType::Value type, int timeoutMillis)
    {
        QDeadlineTimer deadline(timeoutMillis);
        bool isFound = false;
        while (!isFound && !deadline.hasExpired())
            read(int(qMax<qint64>(1, deadline.remainingTime())),
                 [&](const QByteArray &payload) { isFound = isFound || messageTypeOf(payload) == type; });
        return isFound;
    }

    std::unique_ptr<QSslSocket> m_socket;
    QByteArray m_buffer;
};

struct PingFigures
{
    double p50 = 0;
    double p99 = 0;
    double max = 0;
    qsizetype count = 0;
    qsizetype timedOut = 0;
    // Pings of 50 ms or more, and when the first and the last of them were
    // sent, in seconds from the start of the window.
    qsizetype slow = 0;
    double firstSlow = 0;
    double lastSlow = 0;
};

// Pings every 10 ms on a schedule of its own, whether or not the last
// pong came: a held main thread delays every ping it holds.
class HostilePinger
{
public:
    bool start(quint16 port)
    {
        m_port = port;
        std::atomic<int> loggedIn = -1;
        m_thread = std::thread([this, &loggedIn] {
            BlockingBinaryClient client;
            loggedIn = client.logIn(m_port, PingerUserId) ? 1 : 0;
            if (loggedIn == 1)
                run(client);
        });
        while (loggedIn.load() < 0)
            QThread::msleep(10);
        return loggedIn.load() == 1;
    }

    void stop()
    {
        m_isRunning = false;
        if (m_thread.joinable())
            m_thread.join();
    }
    ~HostilePinger() { stop(); }

    // Pings scheduled from the first time up to the second (steady clock):
    // a pong later than the time-out, or none, counts as the time-out.
    PingFigures figures(qint64 fromNanos, qint64 toNanos)
    {
        constexpr qint64 Timeout = qint64(PingTimeoutMillis) * 1000000;
        QList<qint64> roundTrips;
        PingFigures figures;
        QMutexLocker locker(&m_mutex);
        for (const auto &[sent, roundTrip] : m_pings) {
            if (sent < fromNanos || sent >= toNanos)
                continue;
            const bool isLate = roundTrip < 0 || roundTrip > Timeout;
            figures.timedOut += isLate ? 1 : 0;
            roundTrips.append(isLate ? Timeout : roundTrip);
            if (roundTrips.last() >= qint64(PingLimitMillis * 1e6)) {
                const double at = double(sent - fromNanos) / 1e9;
                figures.firstSlow = figures.slow++ == 0 ? at : figures.firstSlow;
                figures.lastSlow = at;
            }
        }
        locker.unlock();
        figures.p50 = percentileMillis(roundTrips, 0.5);
        figures.p99 = percentileMillis(roundTrips, 0.99);
        figures.max = percentileMillis(roundTrips, 1.0);
        figures.count = roundTrips.size();
        return figures;
    }

    // True once a ping sent after the time is answered, false when none
    // is within the time-out.
    bool waitForPongAfter(qint64 nanos, int timeoutMillis)
    {
        QDeadlineTimer deadline(timeoutMillis);
        while (!deadline.hasExpired()) {
            {
                QMutexLocker locker(&m_mutex);
                for (qsizetype i = m_pings.size() - 1; i >= 0 && m_pings.at(i).first >= nanos; --i) {
                    if (m_pings.at(i).second >= 0)
                        return true;
                }
            }
            QThread::msleep(20);
        }
        return false;
    }

private:
    void run(BlockingBinaryClient &client)
    {
        qint64 next = steadyNanos();
        while (m_isRunning) {
            const qint64 now = steadyNanos();
            if (now >= next) {
                QMutexLocker locker(&m_mutex);
                m_pings.append({next, -1});
                const qint32 requestId = qint32(m_pings.size());
                locker.unlock();
                if (client.isConnected())
                    client.send(TcpPingRequest(requestId, QDateTime::currentMSecsSinceEpoch(), 0));
                next += qint64(PingEveryMillis) * 1000000;
                continue;
            }
            if (!client.isConnected()) {
                // Lost: the pings until it is back count as timed out.
                std::fprintf(stderr, "the pinger lost its connection; logging in again\n");
                if (!client.logIn(m_port, PingerUserId))
                    QThread::msleep(1000);
                continue;
            }
            client.read(int(qMax<qint64>(1, (next - now) / 1000000)), [this](const QByteArray &payload) {
                if (messageTypeOf(payload) != NetworkMessageType::TcpPingResponse)
                    return;
                const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(payload));
                const qint32 requestId = message ? static_cast<const TcpPingResponse &>(*message).requestId() : 0;
                const qint64 arrived = steadyNanos();
                QMutexLocker locker(&m_mutex);
                if (requestId > 0 && requestId <= m_pings.size())
                    m_pings[requestId - 1].second = arrived - m_pings.at(requestId - 1).first;
            });
        }
    }

    quint16 m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_isRunning = true;
    QMutex m_mutex;
    // Scheduled time and round trip (-1 until the pong) of every ping.
    QList<std::pair<qint64, qint64>> m_pings;
};

// A binary client that posts a message into the web user's room and
// replaces its text every 100 ms while it runs, so that events flow to the
// user's event sockets.
class EventPoster
{
public:
    void start(quint16 port)
    {
        m_thread = std::thread([this, port] {
            BlockingBinaryClient client;
            if (!client.logIn(port, PosterUserId)) {
                std::fprintf(stderr, "the poster did not log in\n");
                return;
            }
            // One message, then its text replaced every 100 ms: each update
            // goes to every event socket whole, and the room keeps one
            // message, so that what the program holds after is the event
            // sockets' and not the store's or its caches'.
            qint32 requestId = 1;
            client.send(CreateTextMessageRequest(requestId, WebRoomId, 0, TextMessageType::Regular,
                                                 TextMarkupType::TextPlain, eventText(0), QByteArray()));
            qint64 messageId = 0;
            QDeadlineTimer created(10000);
            while (messageId <= 0 && !created.hasExpired() && client.isConnected())
                client.read(10, [&messageId](const QByteArray &payload) {
                    if (messageTypeOf(payload) != NetworkMessageType::CreateTextMessageResponse)
                        return;
                    const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(payload));
                    if (message)
                        messageId = static_cast<const CreateTextMessageResponse &>(*message).createdTextMessageId();
                });
            if (messageId <= 0) {
                std::fprintf(stderr, "the poster's message was not created\n");
                return;
            }
            qint64 next = steadyNanos();
            while (m_isRunning && client.isConnected()) {
                if (steadyNanos() >= next) {
                    ++requestId;
                    client.send(UpdateTextMessageRequest(requestId, messageId, TextMessageType::Regular,
                                                         TextMarkupType::TextPlain, eventText(requestId),
                                                         QByteArray()));
                    ++m_posted;
                    next += qint64(EventEveryMillis) * 1000000;
                }
                client.read(10, [](const QByteArray &) {});
            }
        });
    }
    int stop()
    {
        m_isRunning = false;
        if (m_thread.joinable())
            m_thread.join();
        return m_posted;
    }
    ~EventPoster() { stop(); }

private:
    // A text that differs from the last one.
    static QString eventText(qint32 turn) { return QString(EventTextLength, QLatin1Char(char('a' + turn % 26))); }

    std::thread m_thread;
    std::atomic<bool> m_isRunning = true;
    std::atomic<int> m_posted = 0;
};

// The program's resident memory, sampled every 20 ms for its peak.
class MemorySampler
{
public:
    explicit MemorySampler(qint64 pid)
        : m_pid(pid)
        , m_thread([this] {
            while (m_isRunning) {
                const qint64 kib = process_probe::memoryKib(m_pid);
                qint64 peak = m_peakKib.load();
                while (kib > peak && !m_peakKib.compare_exchange_weak(peak, kib)) {
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        })
    {
    }
    ~MemorySampler()
    {
        m_isRunning = false;
        m_thread.join();
    }

    double nowMib() const { return double(process_probe::memoryKib(m_pid)) / 1024.0; }
    void resetPeak() { m_peakKib = process_probe::memoryKib(m_pid); }
    double peakMib() const { return double(m_peakKib.load()) / 1024.0; }

private:
    qint64 m_pid;
    std::atomic<bool> m_isRunning = true;
    std::atomic<qint64> m_peakKib = 0;
    std::thread m_thread;
};

// Seconds the program's main thread, whose turns the pings wait for, ran
// and waited to run: the wait tells a busy machine from a busy thread.
struct ThreadSeconds
{
    double running = 0;
    double waiting = 0;

    ThreadSeconds operator-(const ThreadSeconds &other) const
    {
        return {running - other.running, waiting - other.waiting};
    }
};

ThreadSeconds mainThreadSeconds(qint64 pid)
{
    QFile schedstat(QStringLiteral("/proc/%1/task/%1/schedstat").arg(pid));
    if (!schedstat.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> fields = schedstat.readAll().trimmed().split(' ');
    return {double(fields.value(0).toLongLong()) / 1e9, double(fields.value(1).toLongLong()) / 1e9};
}

// One request over a TLS connection of its own: the answer's status and
// body, status 0 when none came in time.
std::pair<int, QByteArray> webExchange(quint16 port, const QByteArray &request)
{
    QSslSocket socket;
    socket.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForEncrypted(10000))
        return {0, {}};
    socket.write(request);
    QByteArray received;
    QByteArray body;
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        if (const int status = takeAnswer(&received, &body))
            return {status, body};
        if (!socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        received += socket.readAll();
    }
    return {0, {}};
}

// The program on a fresh storage (the pinger alone in its room; the web
// user and the poster in another), its pinger logged in, a web session,
// every web road taken once, and the memory it then holds.
class HostileRun
{
public:
    HostileRun()
    {
        const QString storageDir = m_folder.filePath(QStringLiteral("storage"));
        const QString temporaryDir = m_folder.filePath(QStringLiteral("tmp"));
        QDir().mkpath(storageDir);
        QDir().mkpath(temporaryDir);
        fillStorage(storageDir + QLatin1Char('/') + QLatin1String(DatabaseFileName), 3, 2,
                    [](qint64 userId) { return userId == PingerUserId ? PingerRoomId : WebRoomId; });
        // The program's upload files go into the run's folder.
        qputenv("TMPDIR", temporaryDir.toLocal8Bit());
        m_program = std::make_unique<ServerProgram>(storageDir, hostileOptions().serverCpus);
        if (!m_program->waitUntilListening()) {
            m_failure = QStringLiteral("the program did not listen; see server.log");
            return;
        }
        if (!m_pinger.start(m_program->port())) {
            m_failure = QStringLiteral("the pinger did not log in");
            return;
        }
        const quint16 port = m_program->port();
        const auto [loginStatus, loginBody] = webExchange(
            port, httpRequest("POST", "/api/v1/login", "Content-Type: application/json\r\n",
                              "{\"userName\": \"" + userNameOf(WebUserId).toUtf8() + "\", \"password\": \""
                                  + QByteArray(Password) + "\"}"));
        m_session = QJsonDocument::fromJson(loginBody).object().value(QLatin1String("userSessionId")).toString().toLatin1();
        if (loginStatus != 200 || m_session.isEmpty()) {
            m_failure = QStringLiteral("the web login was answered %1").arg(loginStatus);
            return;
        }
        if (!warmUp()) {
            m_failure = QStringLiteral("a web road of the warm-up failed");
            return;
        }
        m_sampler = std::make_unique<MemorySampler>(m_program->pid());
        // The pings of four idle seconds, each given a second for its pong.
        const qint64 idleFrom = steadyNanos();
        QThread::sleep(5);
        m_idle = m_pinger.figures(idleFrom, idleFrom + qint64(4000) * 1000000);
        m_startMib = m_sampler->nowMib();
        runProbe(m_program->pid(), QStringLiteral("start"));
        std::printf("idle: pings p50 %.2f p99 %.2f max %.2f ms (%lld); resident memory at the start %.1f MiB, "
                    "%lld descriptors open\n",
                    m_idle.p50, m_idle.p99, m_idle.max, static_cast<long long>(m_idle.count), m_startMib,
                    static_cast<long long>(process_probe::openDescriptors(m_program->pid())));
        std::fflush(stdout);
    }
    ~HostileRun()
    {
        m_pinger.stop();
        m_sampler.reset();
        if (m_program && !m_program->stop())
            std::fprintf(stderr, "the program did not quit cleanly\n");
    }

    QString failure() const { return m_failure; }
    quint16 port() const { return m_program->port(); }
    qint64 pid() const { return m_program->pid(); }
    QByteArray session() const { return m_session; }
    HostilePinger &pinger() { return m_pinger; }
    MemorySampler &sampler() { return *m_sampler; }
    double startMib() const { return m_startMib; }
    const PingFigures &idle() const { return m_idle; }

private:
    // One of each road the kinds take, well-behaved, so that what the
    // program allocates once is in its memory at the start.
    bool warmUp()
    {
        const quint16 port = m_program->port();
        const QByteArray room = QByteArray::number(WebRoomId);
        const QByteArray bearer = bearerHeader(m_session);
        if (webExchange(port, httpRequest("GET", "/api/v1/status", bearer)).first != 200)
            return false;
        if (webExchange(port, httpRequest("POST", "/api/v1/rooms/" + room + "/messages",
                                          bearer + "Content-Type: application/json\r\n", "{\"content\": \"warm\"}"))
                .first
            != 200)
            return false;
        if (webExchange(port, httpRequest("POST", "/api/v1/share-files?roomId=" + room, bearer + MultipartHeader,
                                          multipartFile("{\"content\": \"warm\"}", "file")))
                .first
            != 200)
            return false;
        return webExchange(port, eventSocketUpgrade(m_session)).first == 101;
    }

    QTemporaryDir m_folder;
    std::unique_ptr<ServerProgram> m_program;
    HostilePinger m_pinger;
    std::unique_ptr<MemorySampler> m_sampler;
    QByteArray m_session;
    QString m_failure;
    PingFigures m_idle;
    double m_startMib = 0;
};

// One line of the summary at the end of the run.
struct HostileSummaryRow
{
    const char *kind = "";
    int burst = 0;
    PingFigures pings;
    double startMib = 0;
    // What the first burst left (the start when there is one burst).
    double baseMib = 0;
    double peakMib = 0;
    double afterMib = 0;
};

QList<HostileSummaryRow> &hostileSummary()
{
    static QList<HostileSummaryRow> rows;
    return rows;
}

std::unique_ptr<HostileRun> &hostileRunSlot()
{
    static std::unique_ptr<HostileRun> run;
    return run;
}

HostileRun &hostileRun()
{
    std::unique_ptr<HostileRun> &run = hostileRunSlot();
    if (!run)
        run = std::make_unique<HostileRun>();
    return *run;
}

// The child process of one kind's connections.
class HostileClients : public LineChildProcess
{
public:
    HostileClients(HostileKind kind, quint16 port, const QByteArray &session)
        : LineChildProcess({QStringLiteral("hostile"), QString::number(int(kind)), QString::number(port),
                            QString::fromLatin1(session), hostileOptions().clientCpus,
                            QString::number(hostileOptions().roomRepeats)})
    {
    }
};

// What one burst of a kind's connections did: its pings and the program's
// resident memory before it, at its peak and once it settled after.
struct HostileBurst
{
    PingFigures pings;
    double beforeMib = 0;
    double peakMib = 0;
    double afterMib = 0;
};

HostileBurst runHostileBurst(HostileRun &run, HostileKind kind, int burst)
{
    const HostileOptions &options = hostileOptions();
    HostileBurst result;
    result.beforeMib = run.sampler().nowMib();
    run.sampler().resetPeak();
    const double cpuBefore = process_probe::cpuSeconds(run.pid());
    const ThreadSeconds mainBefore = mainThreadSeconds(run.pid());
    const qint64 from = steadyNanos();
    qint64 openedAt = 0;
    QByteArray opened;
    QByteArray counts;
    int posted = 0;
    {
        HostileClients clients(kind, run.port(), run.session());
        opened = clients.readLine();
        openedAt = steadyNanos();
        EventPoster poster;
        if (kind == HostileKind::EventSockets)
            poster.start(run.port());
        clients.ask("go");
        QThread::sleep(options.holdSeconds);
        posted = poster.stop();
        counts = clients.ask("stats");
    }
    const qint64 to = steadyNanos();
    result.peakMib = run.sampler().peakMib();
    const double cpu = process_probe::cpuSeconds(run.pid()) - cpuBefore;
    const ThreadSeconds main = mainThreadSeconds(run.pid()) - mainBefore;
    QThread::sleep(qMax(options.settleSeconds, PingTimeoutMillis / 1000));
    const bool isAnswering = run.pinger().waitForPongAfter(steadyNanos(), RecoverMillis);
    result.afterMib = run.sampler().nowMib();
    runProbe(run.pid(), QStringLiteral("%1 burst %2 after").arg(QLatin1String(hostileKindName(kind))).arg(burst));
    result.pings = run.pinger().figures(from, to);
    const PingFigures opening = run.pinger().figures(from, openedAt);
    const PingFigures holding = run.pinger().figures(openedAt, to);
    const PingFigures &pings = result.pings;

    const QByteArray name = QByteArray(hostileKindName(kind)) + " burst " + QByteArray::number(burst);
    std::printf("%s: %s in %.1f s, held %.1f s; %s%s\n", name.constData(), opened.constData(),
                double(openedAt - from) / 1e9, double(to - openedAt) / 1e9, counts.constData(),
                kind == HostileKind::EventSockets ? qPrintable(QStringLiteral("; %1 texts replaced").arg(posted))
                                                  : "");
    std::printf("%s: program processor time %.1f s, its main thread ran %.1f s and waited %.1f s for a "
                "processor; pings while opening p99 %.2f max %.2f ms, while held p99 %.2f max %.2f ms; %lld of "
                "50 ms or more, sent from %.1f s to %.1f s; %lld descriptors open after\n",
                name.constData(), cpu, main.running, main.waiting, opening.p99, opening.max, holding.p99, holding.max,
                static_cast<long long>(pings.slow), pings.firstSlow, pings.lastSlow,
                static_cast<long long>(process_probe::openDescriptors(run.pid())));
    std::printf("%s: pings p50 %.2f p99 %.2f max %.2f ms (%lld, %lld timed out; p99 %.1f x idle); resident "
                "MiB start %.1f, before %.1f, peak %.1f, after %.1f; after/start %.3f%s\n",
                name.constData(), pings.p50, pings.p99, pings.max, static_cast<long long>(pings.count),
                static_cast<long long>(pings.timedOut), run.idle().p99 > 0 ? pings.p99 / run.idle().p99 : 0.0,
                run.startMib(), result.beforeMib, result.peakMib, result.afterMib, result.afterMib / run.startMib(),
                isAnswering ? "" : "; no pong within 60 s after the settling");
    std::fflush(stdout);
    return result;
}

void BM_HostileWebClients(benchmark::State &state, HostileKind kind)
{
    HostileRun &run = hostileRun();
    if (!run.failure().isEmpty()) {
        g_failed = true;
        return state.SkipWithError(qPrintable(run.failure()));
    }
    const HostileOptions &options = hostileOptions();
    for (auto _ : state) {
        QList<HostileBurst> bursts;
        for (int burst = 1; burst <= options.bursts; ++burst)
            bursts.append(runHostileBurst(run, kind, burst));
        // Every burst must come back within the limit of the start; what
        // the first left is printed beside it, so that the series shows
        // whether bursts add up.
        const bool isWarmedUp = bursts.size() > 1;
        const double baseMib = isWarmedUp ? bursts.constFirst().afterMib : run.startMib();
        const char *name = hostileKindName(kind);
        double worstRatio = 0;
        double worstP99 = 0;
        double peakMib = 0;
        for (qsizetype i = 0; i < bursts.size(); ++i) {
            const HostileBurst &burst = bursts.at(i);
            worstRatio = std::max(worstRatio, burst.afterMib / run.startMib());
            worstP99 = std::max(worstP99, burst.pings.p99);
            peakMib = std::max(peakMib, burst.peakMib);
            hostileSummary().append(
                {name, int(i + 1), burst.pings, run.startMib(), baseMib, burst.peakMib, burst.afterMib});
        }
        if (isWarmedUp)
            std::printf("%s: resident MiB at the start %.1f, after the first burst %.1f (%.3f x the start); the "
                        "bursts' after/start up to %.3f\n",
                        name, run.startMib(), baseMib, baseMib / run.startMib(), worstRatio);
        std::fflush(stdout);
        state.counters["p99_ms"] = worstP99;
        state.counters["rss_peak_MiB"] = peakMib;
        state.counters["rss_after_start"] = worstRatio;
        if (worstP99 >= PingLimitMillis || worstRatio > MemoryLimitRatio) {
            g_failed = true;
            state.SkipWithError(worstP99 >= PingLimitMillis
                                    ? "ping p99 reached 50 ms"
                                    : "memory after passed 1.10 x the start");
        }
    }
    if (options.isProgramPerKind)
        hostileRunSlot().reset();
}

// "--name=value" of the arguments, or empty.
QString optionOf(const QStringList &arguments, const QString &name)
{
    const QString prefix = QStringLiteral("--") + name + QLatin1Char('=');
    for (const QString &argument : arguments) {
        if (argument.startsWith(prefix))
            return argument.mid(prefix.size());
    }
    return QString();
}

} // namespace

void runProbe(qint64 pid, const QString &label)
{
    if (!hostileOptions().probe.isEmpty())
        QProcess::execute(hostileOptions().probe, {QString::number(pid), label});
}

int main(int argc, char **argv)
{
    raiseOpenFilesLimit();
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    const QStringList arguments = app.arguments();
    if (arguments.size() >= 5 && arguments.at(1) == QLatin1String("hostile")) {
        pinTo(arguments.value(5));
        hostileOptions().roomRepeats = std::max(1, arguments.value(6).toInt());
        return runHostileClients(HostileKind(arguments.at(2).toInt()), quint16(arguments.at(3).toUInt()),
                                 arguments.at(4).toLatin1());
    }
    HostileOptions &options = hostileOptions();
    if (const QString hold = optionOf(arguments, QStringLiteral("hold")); !hold.isEmpty())
        options.holdSeconds = hold.toInt();
    if (const QString settle = optionOf(arguments, QStringLiteral("settle")); !settle.isEmpty())
        options.settleSeconds = settle.toInt();
    options.serverCpus = optionOf(arguments, QStringLiteral("server-cpus"));
    options.clientCpus = optionOf(arguments, QStringLiteral("client-cpus"));
    options.pingerCpus = optionOf(arguments, QStringLiteral("pinger-cpus"));
    if (const QString bursts = optionOf(arguments, QStringLiteral("bursts")); !bursts.isEmpty())
        options.bursts = std::max(1, bursts.toInt());
    options.isProgramPerKind = arguments.contains(QStringLiteral("--program-per-kind"));
    options.probe = optionOf(arguments, QStringLiteral("probe"));
    if (const QString repeats = optionOf(arguments, QStringLiteral("room-repeats")); !repeats.isEmpty())
        options.roomRepeats = std::max(1, repeats.toInt());
    pinTo(options.pingerCpus);
    QFile loadAverage(QStringLiteral("/proc/loadavg"));
    if (loadAverage.open(QIODevice::ReadOnly))
        std::printf("load average before the run: %s", loadAverage.readAll().constData());
    std::printf("program: %s\n", qPrintable(serverProgramPath()));
    for (HostileKind kind : {HostileKind::PipelinedStatus, HostileKind::SilentOrShort, HostileKind::AnonymousBodies,
                             HostileKind::LongText, HostileKind::RepeatedRooms, HostileKind::EventSockets})
        benchmark::RegisterBenchmark((QByteArray("BM_HostileWebClients/") + hostileKindName(kind)).constData(),
                                     BM_HostileWebClients, kind)
            ->Iterations(1)
            ->Unit(benchmark::kSecond)
            ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    hostileRunSlot().reset();
    std::printf("%-17s %5s %8s %8s %8s %10s %9s %10s %10s %11s %10s\n", "kind", "burst", "p50 ms", "p99 ms", "max ms",
                "start MiB", "first MiB", "peak MiB", "after MiB", "after/start", "after/first");
    for (const HostileSummaryRow &row : std::as_const(hostileSummary()))
        std::printf("%-17s %5d %8.2f %8.2f %8.2f %10.1f %9.1f %10.1f %10.1f %11.3f %10.3f\n", row.kind, row.burst,
                    row.pings.p50, row.pings.p99, row.pings.max, row.startMib, row.baseMib, row.peakMib, row.afterMib,
                    row.afterMib / row.startMib, row.afterMib / row.baseMib);
    return g_failed ? 1 : 0;
}
