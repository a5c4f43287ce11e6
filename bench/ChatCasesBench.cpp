// links: storage_impl client_server_protocol runtime_data_entities persistent_data_entities sqlite_kit qtaux_network qtaux_core_base
// The server program in the chat cases the peer servers are measured in:
// N clients, each logged in over TLS as a user of its own, all members of
// one public room; each poster sends M texts of 60 bytes, one at a time,
// waiting for the CreateTextMessageResponse before the next; every member
// counts the TextMessageCreatedEvents it receives. The program runs pinned
// to cores 0,1 (taskset; CORVAN_SERVER_CORES=2,3 names others) on a fresh
// storage folder per case; the clients run on the other cores in child
// processes of this one, one event loop each, the posters of a case with
// few of them in a process of their own.
//   build/release/bench/bench_ChatCasesBench                # 10 x 200, 100 x 50, 1 x 500 to 201
//   build/release/bench/bench_ChatCasesBench CLIENTS MESSAGES [SENDERS]
// One line per case: messages posted per second up to the last answer,
// p50/p99 of a post's answer, deliveries per second up to the last one,
// the program's processor seconds over the message phase (its utilisation,
// 100% = one core) and peak RSS, then the clients' own load (the busiest
// client process's share of a core), and the median time of one commit to
// a database beside the program's, as the program commits (WAL,
// synchronous FULL): a poster that waits for its commit cannot post faster
// than one per flush. CORVAN_SERVER_PROGRAM names the
// program; the storage lies in the system's temporary folder (TMPDIR).
// CORVAN_PROFILE=file records the program's main thread over the message
// phase alone with perf (call graphs by DWARF) into that file.
#include "DataFrameReader.h"
#include "LineChildProcess.h"
#include "SQLiteDatabase.h"
#include "ServerCores.h"
#include "ServerProgram.h"
#include "TextMessageProperties.h"

#include "client_server_protocol/CreateTextMessageRequest.h"
#include "client_server_protocol/CreateTextMessageResponse.h"
#include "client_server_protocol/LoginResponse.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QProcess>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <sched.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace client_server_protocol;
using namespace server_program;

namespace {

constexpr qint64 ChatRoomId = 1;
constexpr int TextBytes = 60;
constexpr int ConnectsInFlight = 16;
constexpr int StallMillis = 30000;
constexpr char Filler[] = "the quick brown fox jumps over the lazy dog while the server fans out ";

qint64 processCpuNanos()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void sayLine(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The median of single-row commits to a fresh database in the folder, with
// the program's journal settings, taken while the program is not running.
double commitFlushMillis(const QString &folder)
{
    constexpr int Commits = 200;
    SQLiteDatabase database(folder + QStringLiteral("/flush.db"));
    database.exec(QStringLiteral("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
                                 " CREATE TABLE flush(x INTEGER)"));
    QList<qint64> nanos;
    for (int i = 0; i < Commits; ++i) {
        const qint64 start = steadyNanos();
        database.exec(QStringLiteral("INSERT INTO flush VALUES(1)"));
        nanos.append(steadyNanos() - start);
    }
    std::sort(nanos.begin(), nanos.end());
    return nanos.at(Commits / 2) / 1e6;
}

// ---- client side (child process) ----

struct ChatGroupCounters
{
    std::atomic<int> loggedIn = 0;
    std::atomic<int> failed = 0;
    std::atomic<int> finished = 0;
    std::atomic<qint64> progress = 0;
};

// What one client process reports after the message phase.
struct ChatGroupResult
{
    qint64 received = 0;
    qint64 lastDeliveryNanos = 0;
    qint64 lastAnswerNanos = 0;
    QList<qint64> latencyNanos;
};

// The clients of one process, on one thread. Users firstUserId.. log in a
// few at a time; on start the posters among them (users 1..senders) post,
// and a client is finished once it posted its messages and received every
// poster's.
class ChatClientGroup : public QObject
{
public:
    ChatClientGroup(quint16 port, qint64 firstUserId, int count, int senders, int messages,
                    ChatGroupCounters *counters)
        : m_port(port)
        , m_firstUserId(firstUserId)
        , m_count(count)
        , m_senders(senders)
        , m_messages(messages)
        , m_counters(counters)
    {
        // A login answer connects the next client while the frames of the
        // one before are being cut from its buffer: the list must not move.
        m_clients.reserve(count);
    }

    void connectAll()
    {
        for (int i = 0; i < qMin(m_count, ConnectsInFlight); ++i)
            connectNext();
    }

    void startPosting()
    {
        for (Client &client : m_clients)
            postNext(client);
    }

    ChatGroupResult result() const { return m_result; }

private:
    struct Client
    {
        QSslSocket *socket = nullptr;
        QByteArray buffer;
        qint64 userId = 0;
        int posted = 0;
        qint32 nextRequestId = 1;
        qint64 sentAt = 0;
        qint64 received = 0;
        bool isFinished = false;
    };

    bool isPoster(const Client &client) const { return client.userId <= m_senders; }

    void connectNext()
    {
        if (m_clients.size() == m_count)
            return;
        QSslSocket *socket = connectClientSocket(this, m_port);
        Client client;
        client.socket = socket;
        client.userId = m_firstUserId + m_clients.size();
        m_clients.append(client);
        const qsizetype index = m_clients.size() - 1;
        connect(socket, &QSslSocket::readyRead, this, [this, index] { onReadyRead(m_clients[index]); });
        connect(socket, &QSslSocket::errorOccurred, this,
                [this, socket](QAbstractSocket::SocketError) { fail(qPrintable(socket->errorString())); });
    }

    void onReadyRead(Client &client)
    {
        const qint64 now = steadyNanos();
        client.buffer.append(client.socket->readAll());
        DataFrameReader reader(&client.buffer, DataFrame::DefaultMaxDataLength);
        for (DataFrame frame = reader.next(); !frame.isNull(); frame = reader.next())
            onFrame(client, frame.payload(), now);
    }

    void onFrame(Client &client, const QByteArray &payload, qint64 now)
    {
        // Deliveries are only counted, as the peers' clients count theirs.
        switch (messageTypeOf(payload)) {
        case NetworkMessageType::TextMessageCreatedEvent:
            ++client.received;
            ++m_result.received;
            m_result.lastDeliveryNanos = now;
            ++m_counters->progress;
            checkFinished(client);
            return;
        case NetworkMessageType::HandshakeResponse:
            client.socket->write(loginFrame(client.userId));
            return;
        case NetworkMessageType::LoginResponse:
        case NetworkMessageType::CreateTextMessageResponse:
        case NetworkMessageType::ServerErrorEvent:
            break;
        default:
            return; // events of the sessions and of the room
        }
        const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(payload));
        if (!message)
            return fail("undecodable answer");
        switch (message->type().value()) {
        case NetworkMessageType::LoginResponse:
            if (static_cast<const LoginResponse &>(*message).status() != LoginResponseStatus::Success)
                return fail("login refused");
            ++m_counters->loggedIn;
            connectNext();
            break;
        case NetworkMessageType::CreateTextMessageResponse:
            if (static_cast<const CreateTextMessageResponse &>(*message).createdTextMessageId() <= 0)
                return fail("creation refused");
            m_result.latencyNanos.append(now - client.sentAt);
            m_result.lastAnswerNanos = now;
            ++client.posted;
            ++m_counters->progress;
            postNext(client);
            checkFinished(client);
            break;
        default:
            fail("server error event");
            break;
        }
    }

    void postNext(Client &client)
    {
        if (!isPoster(client) || client.posted == m_messages)
            return;
        const QString head = QStringLiteral("u%1#%2 ").arg(client.userId).arg(client.posted);
        const QString text = (head + m_filler).left(qMax<qsizetype>(head.size(), TextBytes));
        const QByteArray frame =
            frameOf(CreateTextMessageRequest(client.nextRequestId++, ChatRoomId, 0, TextMessageType::Regular,
                                             TextMarkupType::TextPlain, text, m_properties));
        client.sentAt = steadyNanos();
        client.socket->write(frame);
    }

    void checkFinished(Client &client)
    {
        if (client.isFinished || client.received < qint64(m_senders) * m_messages
            || (isPoster(client) && client.posted < m_messages))
            return;
        client.isFinished = true;
        ++m_counters->finished;
    }

    // The client stays silent from here; the process reports the failure.
    void fail(const char *what)
    {
        std::fprintf(stderr, "client: %s\n", what);
        ++m_counters->failed;
    }

    quint16 m_port;
    qint64 m_firstUserId;
    int m_count;
    int m_senders;
    int m_messages;
    ChatGroupCounters *m_counters;
    const QString m_filler = QString::fromLatin1(Filler).repeated(1 + TextBytes / int(sizeof Filler - 1));
    // What a client sends with a new message: every key, as it writes them.
    const QByteArray m_properties = TextMessageProperties().toByteArray();
    QList<Client> m_clients;
    ChatGroupResult m_result;
};

// Waits until counter reaches target; false on a failure or when nothing
// moved for the stall time.
bool waitForCount(const ChatGroupCounters &counters, const std::atomic<int> &counter, int target)
{
    qint64 progress = -1;
    qint64 lastMove = steadyNanos();
    while (counter.load() < target && counters.failed.load() == 0) {
        const qint64 seen = counters.progress.load() + counters.loggedIn.load();
        if (seen != progress) {
            progress = seen;
            lastMove = steadyNanos();
        } else if (steadyNanos() - lastMove > qint64(StallMillis) * 1000000) {
            return false;
        }
        QThread::msleep(1);
    }
    return counters.failed.load() == 0;
}

// Says "ready" once its clients are logged in ("failed" otherwise), posts
// on "go" and answers "result CPU_NS RECEIVED LAST_DELIVERY_NS
// LAST_ANSWER_NS COMPLETE" and "latencies NS...", ends on "quit".
int runChatClients(quint16 port, qint64 firstUserId, int count, int senders, int messages)
{
    ChatGroupCounters counters;
    QThread thread;
    thread.start();
    auto *group = new ChatClientGroup(port, firstUserId, count, senders, messages, &counters);
    group->moveToThread(&thread);
    QMetaObject::invokeMethod(group, [group] { group->connectAll(); });
    if (!waitForCount(counters, counters.loggedIn, count)) {
        sayLine("failed");
        std::_Exit(1);
    }
    sayLine("ready");
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        const QByteArray command = QByteArray(line).trimmed();
        if (command == "go") {
            const qint64 cpuStart = processCpuNanos();
            QMetaObject::invokeMethod(group, [group] { group->startPosting(); });
            const bool isComplete = waitForCount(counters, counters.finished, count);
            const qint64 cpu = processCpuNanos() - cpuStart;
            ChatGroupResult result;
            QMetaObject::invokeMethod(
                group, [group, &result] { result = group->result(); }, Qt::BlockingQueuedConnection);
            sayLine("result " + QByteArray::number(cpu) + ' ' + QByteArray::number(result.received) + ' '
                    + QByteArray::number(result.lastDeliveryNanos) + ' ' + QByteArray::number(result.lastAnswerNanos)
                    + ' ' + QByteArray::number(int(isComplete)));
            QByteArray latencies("latencies");
            for (const qint64 nanos : std::as_const(result.latencyNanos))
                latencies += ' ' + QByteArray::number(nanos);
            sayLine(latencies);
        } else if (command == "quit") {
            break;
        }
    }
    // The sockets go with the process.
    std::_Exit(0);
}

// ---- the benchmark's side ----

struct ChatCase
{
    int clients = 0;
    int messages = 0;
    int senders = 0;
};

// The users of each client process: the posters of a case with fewer
// posters than members in a process of their own, the rest spread evenly.
QList<std::pair<qint64, int>> clientGroups(const ChatCase &chatCase, int processes)
{
    QList<std::pair<qint64, int>> groups;
    qint64 first = 1;
    int rest = chatCase.clients;
    if (chatCase.senders > 0 && chatCase.senders < chatCase.clients && processes > 1) {
        groups.append({first, chatCase.senders});
        first += chatCase.senders;
        rest -= chatCase.senders;
        --processes;
    }
    processes = qMin(processes, rest);
    for (int i = 0; i < processes; ++i) {
        const int count = rest / (processes - i);
        groups.append({first, count});
        first += count;
        rest -= count;
    }
    return groups;
}

// The program's cores: CORVAN_SERVER_CORES as taskset reads it ("0,1" or
// "2-3"), 0 and 1 when unset, so that a sitting can leave cores other work
// uses to it.
QString serverCoreList()
{
    const QString cores = qEnvironmentVariable("CORVAN_SERVER_CORES").trimmed();
    return cores.isEmpty() ? QStringLiteral("0,1") : cores;
}

cpu_set_t serverCoreSet()
{
    return server_cores::coreSetOf(serverCoreList());
}

// The cores this process may use, but the program's: run it under taskset
// to keep the clients off cores that other work uses.
cpu_set_t loadCores()
{
    return server_cores::coresOutside(server_cores::allowedCores(), serverCoreSet());
}

int loadCoreCount()
{
    const cpu_set_t cores = loadCores();
    return CPU_COUNT(&cores);
}

// Keeps this process and its client processes off the program's cores.
void pinToLoadCores()
{
    if (loadCoreCount() < 2) {
        std::fprintf(stderr, "note: fewer than 4 cores; the program and its clients share them\n");
        return;
    }
    const cpu_set_t cores = loadCores();
    ::sched_setaffinity(0, sizeof cores, &cores);
}

QString serverCores()
{
    return loadCoreCount() < 2 ? QString() : serverCoreList();
}

// Runs the case, prints its line; false when it did not complete.
bool runCase(const ChatCase &chatCase)
{
    const QByteArray name = "corvan clients=" + QByteArray::number(chatCase.clients)
                            + " senders=" + QByteArray::number(chatCase.senders)
                            + " messages=" + QByteArray::number(chatCase.messages);
    const auto failCase = [&name](const char *why) {
        sayLine(name + " FAILED: " + why);
        return false;
    };
    QTemporaryDir folder;
    const QString storageDir = folder.filePath(QStringLiteral("storage"));
    QDir().mkpath(storageDir);
    fillStorage(storageDir + QLatin1Char('/') + QLatin1String(DatabaseFileName), chatCase.clients, 1);
    ServerProgram server(storageDir, serverCores());
    if (!server.waitUntilListening())
        return failCase("the server program did not listen");

    const QList<std::pair<qint64, int>> groups = clientGroups(chatCase, qMax(1, loadCoreCount()));
    std::vector<std::unique_ptr<LineChildProcess>> processes;
    for (const auto &[first, count] : groups)
        processes.push_back(std::make_unique<LineChildProcess>(QStringList{
            QStringLiteral("clients"), QString::number(server.port()), QString::number(first), QString::number(count),
            QString::number(chatCase.senders), QString::number(chatCase.messages)}));
    for (const auto &process : processes) {
        if (process->readLine() != "ready")
            return failCase("not every client logged in");
    }
    // The events of the log-ins reach the clients before the phase starts.
    QThread::msleep(500);

    // The main thread's id is the process id.
    QProcess profiler;
    const QString profile = qEnvironmentVariable("CORVAN_PROFILE");
    if (!profile.isEmpty()) {
        profiler.start(QStringLiteral("perf"),
                       {QStringLiteral("record"), QStringLiteral("-F"), QStringLiteral("1999"),
                        QStringLiteral("--call-graph"), QStringLiteral("dwarf,32768"), QStringLiteral("-t"),
                        QString::number(server.pid()), QStringLiteral("-o"), profile});
        // perf says nothing when it starts; give it time to attach.
        profiler.waitForStarted();
        QThread::msleep(1000);
    }

    const ProcessFigures before = processFigures(server.pid());
    const qint64 start = steadyNanos();
    for (const auto &process : processes)
        process->send("go");
    qint64 received = 0;
    qint64 lastDelivery = start;
    qint64 lastAnswer = start;
    double maxClientCpu = 0;
    double clientCpu = 0;
    bool isComplete = true;
    QList<qint64> latencies;
    for (const auto &process : processes) {
        const QList<QByteArray> result = process->readLine().split(' ');
        const QList<QByteArray> times = process->readLine().split(' ');
        if (result.size() != 6 || result.at(0) != "result" || times.value(0) != "latencies")
            return failCase("a client process stopped");
        const double cpu = result.at(1).toLongLong() / 1e9;
        clientCpu += cpu;
        maxClientCpu = qMax(maxClientCpu, cpu);
        received += result.at(2).toLongLong();
        lastDelivery = qMax(lastDelivery, result.at(3).toLongLong());
        lastAnswer = qMax(lastAnswer, result.at(4).toLongLong());
        isComplete = isComplete && result.at(5) == "1";
        for (qsizetype i = 1; i < times.size(); ++i)
            latencies.append(times.at(i).toLongLong());
    }
    const ProcessFigures after = processFigures(server.pid());
    const double phaseSeconds = (steadyNanos() - start) / 1e9;
    if (profiler.state() != QProcess::NotRunning) {
        ::kill(pid_t(profiler.processId()), SIGINT);
        profiler.waitForFinished(60000);
    }
    processes.clear();
    if (!server.stop())
        std::fprintf(stderr, "note: the server program did not quit cleanly; see server.log\n");

    const double flushMillis = commitFlushMillis(folder.path());
    const qint64 posted = latencies.size();
    const double postSeconds = qMax<qint64>(1, lastAnswer - start) / 1e9;
    const double deliverySeconds = qMax<qint64>(1, lastDelivery - start) / 1e9;
    const double serverCpu = after.cpuSeconds - before.cpuSeconds;
    isComplete = isComplete && posted == qint64(chatCase.senders) * chatCase.messages
                 && received == posted * chatCase.clients;
    sayLine(name + QStringLiteral(" msgs_per_s=%1 p50_ms=%2 p99_ms=%3 deliveries_per_s=%4 server_cpu_s=%5"
                                  " server_cpu_util=%6% server_peak_rss_mib=%7 clients_max_proc_cpu=%8%"
                                  " clients_cpu_s=%9")
                           .arg(posted / postSeconds, 0, 'f', 0)
                           .arg(percentileMillis(latencies, 0.50), 0, 'f', 2)
                           .arg(percentileMillis(latencies, 0.99), 0, 'f', 2)
                           .arg(received / deliverySeconds, 0, 'f', 0)
                           .arg(serverCpu, 0, 'f', 2)
                           .arg(100 * serverCpu / phaseSeconds, 0, 'f', 0)
                           .arg(after.peakRssMib, 0, 'f', 1)
                           .arg(100 * maxClientCpu / deliverySeconds, 0, 'f', 0)
                           .arg(clientCpu, 0, 'f', 2)
                           .toLatin1()
            + " client_procs=" + QByteArray::number(qsizetype(groups.size()))
            + " wall_s=" + QByteArray::number(deliverySeconds, 'f', 2)
            + " commit_flush_ms=" + QByteArray::number(flushMillis, 'f', 3)
            + " flush_bound_msgs_per_s=" + QByteArray::number(chatCase.senders * 1000 / flushMillis, 'f', 0)
            + (isComplete ? "" : " INCOMPLETE"));
    return isComplete;
}

int usage()
{
    std::fprintf(stderr, "usage: bench_ChatCasesBench [CLIENTS MESSAGES [SENDERS]]\n"
                         "  without arguments: 10 x 200, 100 x 50, 1 x 500 with 200 listeners\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    const bool isClientProcess = argc > 1 && std::strcmp(argv[1], "clients") == 0;
    // Before any thread starts, so that all of them inherit it.
    if (!isClientProcess)
        pinToLoadCores();
    QCoreApplication app(argc, argv);
    // A debug line per connection or session would be measured along.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    const QStringList args = app.arguments().mid(1);
    if (isClientProcess) {
        if (args.size() != 6)
            return usage();
        return runChatClients(quint16(args.at(1).toUInt()), args.at(2).toLongLong(), args.at(3).toInt(),
                              args.at(4).toInt(), args.at(5).toInt());
    }

    QList<ChatCase> cases;
    if (args.isEmpty()) {
        cases = {{10, 200, 10}, {100, 50, 100}, {201, 500, 1}};
    } else if (args.size() == 2 || args.size() == 3) {
        const int clients = args.at(0).toInt();
        const int messages = args.at(1).toInt();
        const int senders = args.size() == 3 ? args.at(2).toInt() : clients;
        if (clients <= 0 || messages <= 0 || senders <= 0 || senders > clients)
            return usage();
        cases = {{clients, messages, senders}};
    } else {
        return usage();
    }
    bool isComplete = true;
    for (const ChatCase &chatCase : std::as_const(cases))
        isComplete = runCase(chatCase) && isComplete;
    return isComplete ? 0 : 1;
}
