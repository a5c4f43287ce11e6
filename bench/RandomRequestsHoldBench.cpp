// links: network_message_processor storage_impl client_server_protocol runtime_data_entities persistent_data_entities sqlite_kit qtaux_network qtaux_core_base
// How long one request can hold the real server program's main thread.
// An administrator's connection sends seeded random requests of every type
// (RandomRequestMaker: each text, blob and list at times at its largest
// accepted size, or one more), one at a time, each followed by a ping that
// closes what it set off; a second user's connection pings the server every
// 10 ms, as an idle client does, and the worst round trip of those pings is
// the longest time the main thread was not free. The program runs pinned to
// the first two cores this process may use (0 and 1 on a whole machine),
// the clients on the others; the run fails (exit status 1) when a round
// trip passed 50 ms. It names the worst round trips with the requests that
// were under way during each, and splits each into the time the kernel let
// the main thread run and the time it waited for a core, so that a hold of
// the machine is told from a hold of a request, and names what held it: the
// main thread running, another thread (a socket worker) running, a thread
// waiting for a core, or none of the program's threads (the kernel, the
// clients or the host). Apart from the worst round trips it names those in
// which the main thread ran longest, and those in which another thread did:
//   build/release/bench/bench_RandomRequestsHoldBench [SECONDS [SEED [TYPES]]]
// A second run marks as read the 10,000 messages of a room, the largest
// list a client may send, which the random run never draws from rows that
// exist (--benchmark_filter=ReadMarks runs it alone).
// SECONDS defaults to 60. TYPES, request type names joined by commas
// (SetUserPictureRequest,...), keeps the run to those types, to look at one
// kind of hold alone. CORVAN_SERVER_PROGRAM names the program to run.
#include "DataFrameReader.h"
#include "RandomRequestMaker.h"
#include "ServerProgram.h"
#include "StorageImpl.h"
#include "TextMessageDao.h"
#include "UserDao.h"

#include "client_server_protocol/Response.h"
#include "client_server_protocol/SetTextMessagesReadTimestampsRequest.h"
#include "client_server_protocol/TcpPingRequest.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSslSocket>
#include <QTemporaryDir>

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

using namespace client_server_protocol;
using namespace server_program;

namespace {

constexpr qint64 HoldBenchAdmin = 1;
constexpr qint64 HoldBenchPinger = 2;
constexpr qint64 HoldBenchUsers = 10;
constexpr qint64 HoldBenchRooms = 3;
// As many as one read-mark request may name.
constexpr qint64 HoldBenchMarkedMessages = 10000;
constexpr qint64 HoldBenchLimitMillis = 50;
constexpr int HoldBenchPingEveryMillis = 10;
constexpr int HoldBenchWorstKept = 5;

qint64 g_seconds = 60;
quint32 g_seed = 1;
QStringList g_onlyTypes;
bool g_failed = false;
QString g_programCores;

// Gives the program the first two cores this process may use and keeps
// this process on the rest, so that the clients take no core from it.
void holdBenchSplitCores()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    ::sched_getaffinity(0, sizeof cores, &cores);
    if (CPU_COUNT(&cores) < 4) {
        std::fprintf(stderr, "note: fewer than 4 cores; the program and its clients share them\n");
        return;
    }
    QStringList program;
    for (int cpu = 0; cpu < CPU_SETSIZE && program.size() < 2; ++cpu) {
        if (CPU_ISSET(cpu, &cores)) {
            program.append(QString::number(cpu));
            CPU_CLR(cpu, &cores);
        }
    }
    ::sched_setaffinity(0, sizeof cores, &cores);
    g_programCores = program.join(QLatin1Char(','));
}

// The types a run leaves out: those of RandomRequestMaker, and with
// TYPES named, every other one.
QList<qint16> holdBenchLeftOutTypes()
{
    QList<qint16> leftOut = RandomRequestMaker::sessionEndingAndOutwardTypes();
    if (g_onlyTypes.isEmpty())
        return leftOut;
    for (const qint16 value : NetworkMessageType::allTypes()) {
        if (!g_onlyTypes.contains(NetworkMessageType::fromInt(value).name()))
            leftOut.append(value);
    }
    return leftOut;
}

// The clock perf record -k CLOCK_MONOTONIC stamps samples with.
qint64 holdBenchNowNanos()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A thread's time on a core and waiting for one, as the kernel counts them
// (schedstat, nanoseconds).
struct HoldBenchThreadTimes
{
    qint64 runNanos = 0;
    qint64 waitNanos = 0;

    HoldBenchThreadTimes operator-(const HoldBenchThreadTimes &before) const
    {
        return {runNanos - before.runNanos, waitNanos - before.waitNanos};
    }
};

HoldBenchThreadTimes holdBenchThreadTimes(const QString &schedstatPath)
{
    QFile file(schedstatPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> fields = file.readAll().simplified().split(' ');
    if (fields.size() < 2)
        return {};
    return {fields.at(0).toLongLong(), fields.at(1).toLongLong()};
}

// Every thread of the program by id: its name and times.
QHash<QString, std::pair<QByteArray, HoldBenchThreadTimes>> holdBenchProgramThreads(qint64 pid)
{
    QHash<QString, std::pair<QByteArray, HoldBenchThreadTimes>> threads;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &id : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + QLatin1Char('/') + id + QStringLiteral("/comm"));
        comm.open(QIODevice::ReadOnly);
        threads.insert(id, {comm.readAll().trimmed(),
                            holdBenchThreadTimes(tasks + QLatin1Char('/') + id + QStringLiteral("/schedstat"))});
    }
    return threads;
}

// One ping's round trip, the requests under way during it, and how the
// kernel spent that time on the program's main thread, on its busiest
// other thread and on the pinger.
struct HoldBenchHold
{
    qint64 startNanos = 0; // holdBenchNowNanos
    qint64 nanos = 0;
    QString requests;
    HoldBenchThreadTimes mainThread;
    QByteArray busiestName;
    HoldBenchThreadTimes busiest;
    // The thread of the program that waited longest for a core.
    QByteArray longestWaitName;
    qint64 longestWaitNanos = 0;
    qint64 pingerWaitNanos = 0;
    // How long the threads' times were counted over: the round trip and the
    // reading of them, longer when the pinger waited for a core meanwhile.
    qint64 countedNanos = 0;

    // The round trip less the time the pinger itself waited for a core:
    // the program's part of it.
    qint64 programNanos() const { return nanos - pingerWaitNanos; }
    // What the main thread itself ran meanwhile: on a busy machine the
    // round trip is mostly waiting for a core, this is the requests' part.
    qint64 mainThreadRunNanos() const { return mainThread.runNanos; }
    // No thread held the round trip longer than it lasted, whatever it ran
    // while the pinger read the counts.
    qint64 busiestRunNanos() const { return qMin(busiest.runNanos, nanos); }

    // The largest of the program's parts in the round trip; when none of
    // them comes to half of it, the time went outside the program's threads.
    QString heldBy() const
    {
        const qint64 largest = qMax(qMax(mainThread.runNanos, busiest.runNanos), longestWaitNanos);
        if (2 * largest < programNanos())
            return QStringLiteral("none of the program's threads");
        if (largest == mainThread.runNanos)
            return QStringLiteral("the main thread running");
        if (largest == busiest.runNanos)
            return QStringLiteral("%1 running").arg(QString::fromLatin1(busiestName));
        return QStringLiteral("%1 waiting for a core").arg(QString::fromLatin1(longestWaitName));
    }
};

// Whether a hold goes into a list of the largest by key.
bool holdBenchIsKept(const QList<HoldBenchHold> &kept, const HoldBenchHold &hold,
                     qint64 (HoldBenchHold::*key)() const)
{
    return kept.size() < HoldBenchWorstKept || (hold.*key)() > (kept.constLast().*key)();
}

void holdBenchKeep(QList<HoldBenchHold> *kept, const HoldBenchHold &hold, qint64 (HoldBenchHold::*key)() const)
{
    kept->append(hold);
    std::sort(kept->begin(), kept->end(),
              [key](const HoldBenchHold &a, const HoldBenchHold &b) { return (a.*key)() > (b.*key)(); });
    kept->resize(qMin<qsizetype>(kept->size(), HoldBenchWorstKept));
}

void holdBenchPrint(const QList<HoldBenchHold> &holds)
{
    for (const HoldBenchHold &hold : holds) {
        std::printf("  at %.3f s: %.1f ms (round trip %.1f ms less the pinger's %.1f ms waiting for a core), held by "
                    "%s: main thread ran %.1f ms, waited %.1f ms; busiest other thread %s ran %.1f ms, waited %.1f ms; "
                    "longest wait for a core %s %.1f ms (threads counted over %.1f ms); under way: %s\n",
                    hold.startNanos / 1e9, hold.programNanos() / 1e6, hold.nanos / 1e6, hold.pingerWaitNanos / 1e6,
                    qPrintable(hold.heldBy()), hold.mainThread.runNanos / 1e6, hold.mainThread.waitNanos / 1e6,
                    hold.busiestName.constData(), hold.busiest.runNanos / 1e6, hold.busiest.waitNanos / 1e6,
                    hold.longestWaitName.constData(), hold.longestWaitNanos / 1e6, hold.countedNanos / 1e6,
                    qPrintable(hold.requests));
    }
}

// One request's own round trip: sent, then answered with the ping after it.
struct HoldBenchRequest
{
    qint64 startNanos = 0; // holdBenchNowNanos
    qint64 nanos = 0;
    qint16 type = 0;
};

// The requests the driver sent, by number, with their own round trips, for
// the pinger to name the one that held it up: the slowest of those not
// answered when its ping left, up to the last one sent when it came back.
class HoldBenchRequestLog
{
public:
    void sending(qint16 type, qint64 nowNanos)
    {
        const qint64 number = m_sent + 1;
        Entry &entry = m_entries[std::size_t(number) % m_entries.size()];
        entry.type = type;
        entry.startNanos = nowNanos;
        entry.endNanos = -1;
        m_sent = number;
    }
    void answered(qint64 nowNanos)
    {
        m_entries[std::size_t(m_sent.load()) % m_entries.size()].endNanos = nowNanos;
        m_answered = m_sent.load();
    }

    qint64 firstUnanswered() const { return m_answered + 1; }

    QString slowestFrom(qint64 first, qint64 nowNanos) const
    {
        const qint64 last = m_sent;
        first = qMax(first, last - qint64(m_entries.size()) + 1);
        if (first > last)
            return QStringLiteral("none");
        qint64 slowestNanos = -1;
        qint16 slowestType = 0;
        for (qint64 number = first; number <= last; ++number) {
            const Entry &entry = m_entries[std::size_t(number) % m_entries.size()];
            const qint64 end = entry.endNanos;
            const qint64 nanos = (end < 0 ? nowNanos : end) - entry.startNanos;
            if (nanos > slowestNanos) {
                slowestNanos = nanos;
                slowestType = entry.type;
            }
        }
        return QStringLiteral("%1 request(s), the slowest %2 (%3 ms)")
            .arg(last - first + 1)
            .arg(NetworkMessageType::fromInt(quint16(slowestType)).name())
            .arg(slowestNanos / 1e6, 0, 'f', 1);
    }

private:
    struct Entry
    {
        std::atomic<qint16> type{0};
        std::atomic<qint64> startNanos{0};
        std::atomic<qint64> endNanos{0};
    };
    std::array<Entry, 4096> m_entries{};
    std::atomic<qint64> m_sent{0};
    std::atomic<qint64> m_answered{0};
};

// A blocking client of its own thread: frames in, payloads out.
class HoldBenchClient
{
public:
    bool logIn(quint16 port, qint64 userId)
    {
        m_socket.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        if (!m_socket.waitForEncrypted(10000))
            return false;
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_socket.write(handshakeFrame(port));
        if (!waitFor(NetworkMessageType::HandshakeResponse, 10000))
            return false;
        m_socket.write(loginFrame(userId));
        return waitFor(NetworkMessageType::LoginResponse, 10000);
    }

    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }

    void send(const QByteArray &payload) { m_socket.write(DataFrame(payload).toByteArray()); }

    // A ping, then every payload up to its answer: the connection's
    // messages leave in order, so the answer closes what came before. The
    // answer to a random ping the driver sent is not it: taken for it, the
    // driver would run one request further ahead each time.
    bool ping(int timeoutMillis)
    {
        send(TcpPingRequest(++m_pingId, QDateTime::currentMSecsSinceEpoch(), 0).toByteArray(false));
        return waitFor(NetworkMessageType::TcpPingResponse, timeoutMillis, m_pingId);
    }

private:
    // requestId < 0: any answer of the type.
    bool waitFor(NetworkMessageType::Value type, int timeoutMillis, qint32 requestId = -1)
    {
        QDeadlineTimer deadline(timeoutMillis);
        for (;;) {
            DataFrameReader reader(&m_buffer, DataFrame::DefaultMaxDataLength);
            for (DataFrame frame = reader.next(); !frame.isNull(); frame = reader.next()) {
                if (messageTypeOf(frame.payload()) != type)
                    continue;
                if (requestId < 0)
                    return true;
                const std::unique_ptr<NetworkMessage> answer(NetworkMessage::createFromByteArray(frame.payload()));
                if (answer && answer->isResponse() && static_cast<const Response &>(*answer).requestId() == requestId)
                    return true;
            }
            if (deadline.hasExpired() || !m_socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                return false;
            m_buffer.append(m_socket.readAll());
        }
    }

    QSslSocket m_socket;
    QByteArray m_buffer;
    // Far above the ids of the driver's requests.
    qint32 m_pingId = 1 << 30;
};

// What the pinger saw.
struct HoldBenchPings
{
    QList<HoldBenchHold> worst;
    QList<HoldBenchHold> longestRuns;
    QList<HoldBenchHold> longestOtherRuns;
    qint64 count = 0;
    qint64 reconnects = 0;
    bool isLoggedIn = true;
};

// Pings the program every 10 ms as a second user while isRunning holds,
// keeping the worst round trips and those in which the main thread, or
// another thread, ran longest, each with the requests of the log under way.
void holdBenchPing(const ServerProgram &server, const std::atomic<bool> &isRunning,
                   const HoldBenchRequestLog &requestLog, HoldBenchPings *pings)
{
    const QString mainThreadId = QString::number(server.pid());
    const QString mainThreadStat = QStringLiteral("/proc/%1/task/%1/schedstat").arg(server.pid());
    auto client = std::make_unique<HoldBenchClient>();
    if (!client->logIn(server.port(), HoldBenchPinger)) {
        pings->isLoggedIn = false;
        return;
    }
    const QString pingerStat = QStringLiteral("/proc/self/task/%1/schedstat").arg(::syscall(SYS_gettid));
    while (isRunning) {
        const qint64 first = requestLog.firstUnanswered();
        const qint64 countedFromNanos = holdBenchNowNanos();
        const auto threadsBefore = holdBenchProgramThreads(server.pid());
        const HoldBenchThreadTimes pingerBefore = holdBenchThreadTimes(pingerStat);
        HoldBenchHold hold;
        hold.startNanos = holdBenchNowNanos();
        // A connection the server closed (a request of the driver ended the
        // session) is no hold: a new one.
        if (!client->ping(60000) && !client->isConnected()) {
            client = std::make_unique<HoldBenchClient>();
            ++pings->reconnects;
            if (!client->logIn(server.port(), HoldBenchPinger)) {
                pings->isLoggedIn = false;
                return;
            }
            continue;
        }
        hold.nanos = holdBenchNowNanos() - hold.startNanos;
        hold.pingerWaitNanos = (holdBenchThreadTimes(pingerStat) - pingerBefore).waitNanos;
        hold.mainThread = holdBenchThreadTimes(mainThreadStat) - threadsBefore.value(mainThreadId).second;
        ++pings->count;
        const auto threadsAfter = holdBenchProgramThreads(server.pid());
        hold.countedNanos = holdBenchNowNanos() - countedFromNanos;
        for (auto thread = threadsAfter.cbegin(); thread != threadsAfter.cend(); ++thread) {
            const HoldBenchThreadTimes times = thread->second - threadsBefore.value(thread.key()).second;
            if (thread.key() != mainThreadId && times.runNanos >= hold.busiest.runNanos) {
                hold.busiestName = thread->first;
                hold.busiest = times;
            }
            if (times.waitNanos >= hold.longestWaitNanos) {
                hold.longestWaitName = thread.key() == mainThreadId ? QByteArray("the main thread") : thread->first;
                hold.longestWaitNanos = times.waitNanos;
            }
        }
        const bool isWorst = holdBenchIsKept(pings->worst, hold, &HoldBenchHold::programNanos);
        const bool isLongestRun = holdBenchIsKept(pings->longestRuns, hold, &HoldBenchHold::mainThreadRunNanos);
        const bool isLongestOtherRun = holdBenchIsKept(pings->longestOtherRuns, hold, &HoldBenchHold::busiestRunNanos);
        if (isWorst || isLongestRun || isLongestOtherRun) {
            hold.requests = requestLog.slowestFrom(first, holdBenchNowNanos());
            if (isWorst)
                holdBenchKeep(&pings->worst, hold, &HoldBenchHold::programNanos);
            if (isLongestRun)
                holdBenchKeep(&pings->longestRuns, hold, &HoldBenchHold::mainThreadRunNanos);
            if (isLongestOtherRun)
                holdBenchKeep(&pings->longestOtherRuns, hold, &HoldBenchHold::busiestRunNanos);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(HoldBenchPingEveryMillis));
    }
}

// Prints what the pinger saw and fails the run past the bound.
void holdBenchReport(benchmark::State &state, const HoldBenchPings &pings)
{
    const double worstMillis = pings.worst.isEmpty() ? 0.0 : pings.worst.constFirst().programNanos() / 1e6;
    std::printf("%lld pings (%lld reconnections), program on cores %s: worst hold %.1f ms\n", pings.count,
                pings.reconnects, g_programCores.isEmpty() ? "any" : qPrintable(g_programCores), worstMillis);
    holdBenchPrint(pings.worst);
    std::printf("the longest runs of the main thread within one round trip:\n");
    holdBenchPrint(pings.longestRuns);
    std::printf("the longest runs of another thread within one round trip:\n");
    holdBenchPrint(pings.longestOtherRuns);
    const double mainRunMillis = pings.longestRuns.isEmpty() ? 0.0 : pings.longestRuns.constFirst().mainThreadRunNanos() / 1e6;
    const double otherRunMillis =
        pings.longestOtherRuns.isEmpty() ? 0.0 : pings.longestOtherRuns.constFirst().busiestRunNanos() / 1e6;
    std::printf("longest run within one round trip: main thread %.1f ms, another thread %.1f ms\n", mainRunMillis,
                otherRunMillis);
    state.counters["worst_hold_ms"] = worstMillis;
    state.counters["main_thread_run_ms"] = mainRunMillis;
    state.counters["other_thread_run_ms"] = otherRunMillis;
    if (worstMillis > HoldBenchLimitMillis) {
        g_failed = true;
        state.SkipWithError("a request held the main thread over 50 ms");
    }
}

// A storage folder of its own for the program, with the users and rooms.
struct HoldBenchStorage
{
    QTemporaryDir temporary;
    QString folder = temporary.filePath(QStringLiteral("storage"));
    QString databasePath = folder + QLatin1Char('/') + QLatin1String(DatabaseFileName);

    HoldBenchStorage()
    {
        QDir().mkpath(folder);
        fillStorage(databasePath, HoldBenchUsers, HoldBenchRooms);
    }
};

void BM_RandomRequestsHoldMainThread(benchmark::State &state)
{
    for (auto _ : state) {
        const HoldBenchStorage files;
        const QString &databasePath = files.databasePath;
        {
            StorageImpl storage(databasePath);
            const User user = storage.userDao()->selectUserByUserId(HoldBenchAdmin);
            storage.userDao()->insertOrReplaceUser(User(user.userId(), user.userName(), user.passwordHash(),
                                                        UserStatus::Active, true, user.properties(), 1000, 1000));
        }
        ServerProgram server(files.folder, g_programCores);
        if (!server.waitUntilListening())
            return state.SkipWithError("the server program did not listen; see server.log");

        std::atomic<bool> isRunning{true};
        HoldBenchRequestLog requestLog;
        HoldBenchPings pings; // the pinger's until it is joined
        std::thread pinger([&] { holdBenchPing(server, isRunning, requestLog, &pings); });

        RandomRequestMaker maker(g_seed, holdBenchLeftOutTypes());
        if (maker.typeCount() == 0) {
            isRunning = false;
            pinger.join();
            return state.SkipWithError("no request type of that name");
        }
        // Not the pinger: a suspended or deleted pinger measures nothing.
        QList<qint64> ids;
        for (qint64 id = 1; id <= HoldBenchUsers; ++id) {
            if (id != HoldBenchPinger)
                ids.append(id);
        }
        maker.setExistingIds(ids);
        auto driver = std::make_unique<HoldBenchClient>();
        qint64 requests = 0;
        qint64 reconnects = 0;
        QList<HoldBenchRequest> slowest;
        QElapsedTimer clock;
        clock.start();
        qint32 requestId = 1000;
        bool driverLoggedIn = driver->logIn(server.port(), HoldBenchAdmin);
        while (driverLoggedIn && clock.elapsed() < g_seconds * 1000) {
            qint16 type = 0;
            const QByteArray payload = maker.next(++requestId, &type);
            const qint64 startNanos = holdBenchNowNanos();
            requestLog.sending(type, startNanos);
            driver->send(payload);
            const bool isAnswered = driver->ping(10000);
            const qint64 endNanos = holdBenchNowNanos();
            requestLog.answered(endNanos);
            if (slowest.size() < HoldBenchWorstKept || endNanos - startNanos > slowest.constLast().nanos) {
                slowest.append({startNanos, endNanos - startNanos, type});
                std::sort(slowest.begin(), slowest.end(),
                          [](const HoldBenchRequest &a, const HoldBenchRequest &b) { return a.nanos > b.nanos; });
                slowest.resize(qMin<qsizetype>(slowest.size(), HoldBenchWorstKept));
            }
            ++requests;
            // A request that ends the session or the connection: a new one.
            if (!isAnswered || !driver->isConnected()) {
                driver = std::make_unique<HoldBenchClient>();
                driverLoggedIn = driver->logIn(server.port(), HoldBenchAdmin);
                ++reconnects;
            }
        }
        isRunning = false;
        pinger.join();
        const double seconds = clock.elapsed() / 1000.0;
        if (!driverLoggedIn || !pings.isLoggedIn)
            return state.SkipWithError("a client did not log in; see server.log");
        if (!server.stop())
            return state.SkipWithError("the server program did not quit cleanly");
        std::printf("seed %u, %lld requests in %.1f s (%lld reconnections), ", g_seed, requests, seconds, reconnects);
        state.counters["requests"] = double(requests);
        holdBenchReport(state, pings);
        std::printf("slowest requests (each with the ping after it):\n");
        for (const HoldBenchRequest &request : std::as_const(slowest)) {
            std::printf("  at %.3f s: %.1f ms %s\n", request.startNanos / 1e9, request.nanos / 1e6,
                        qPrintable(NetworkMessageType::fromInt(quint16(request.type)).name()));
        }
    }
}
BENCHMARK(BM_RandomRequestsHoldMainThread)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The largest read-mark list of messages that exist, which the random run
// never draws: the administrator marks the 10,000 messages of his room at
// once, five times over, while the pinger measures.
void BM_ReadMarksOfManyMessagesHoldMainThread(benchmark::State &state)
{
    for (auto _ : state) {
        const HoldBenchStorage files;
        const QString &databasePath = files.databasePath;
        QList<qint64> textMessageIds;
        {
            StorageImpl storage(databasePath);
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            for (qint64 id = 1; id <= HoldBenchMarkedMessages; ++id) {
                storage.textMessageDao()->insertTextMessage(
                    TextMessage(id, HoldBenchAdmin, roomOfUser(HoldBenchAdmin, HoldBenchRooms), 0,
                                TextMessageType::Regular, TextMarkupType::TextPlain, QStringLiteral("message"),
                                TextMessageProperties(), now, now));
                textMessageIds.append(id);
            }
        }
        ServerProgram server(files.folder, g_programCores);
        if (!server.waitUntilListening())
            return state.SkipWithError("the server program did not listen; see server.log");

        std::atomic<bool> isRunning{true};
        HoldBenchRequestLog requestLog;
        HoldBenchPings pings;
        std::thread pinger([&] { holdBenchPing(server, isRunning, requestLog, &pings); });
        HoldBenchClient driver;
        bool isAnswered = driver.logIn(server.port(), HoldBenchAdmin);
        for (qint32 requestId = 1; isAnswered && requestId <= 5; ++requestId) {
            requestLog.sending(NetworkMessageType::SetTextMessagesReadTimestampsRequest, holdBenchNowNanos());
            driver.send(SetTextMessagesReadTimestampsRequest(requestId, textMessageIds, {}).toByteArray(false));
            isAnswered = driver.ping(60000);
            requestLog.answered(holdBenchNowNanos());
        }
        isRunning = false;
        pinger.join();
        if (!isAnswered || !pings.isLoggedIn)
            return state.SkipWithError("a client did not log in or was not answered; see server.log");
        if (!server.stop())
            return state.SkipWithError("the server program did not quit cleanly");
        std::printf("%lld read marks, five times: ", HoldBenchMarkedMessages);
        holdBenchReport(state, pings);
    }
}
BENCHMARK(BM_ReadMarksOfManyMessagesHoldMainThread)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    holdBenchSplitCores();
    QCoreApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() > 1)
        g_seconds = arguments.at(1).toLongLong();
    g_seed = arguments.size() > 2 ? arguments.at(2).toUInt() : quint32(QDateTime::currentSecsSinceEpoch());
    if (arguments.size() > 3)
        g_onlyTypes = arguments.at(3).split(QLatin1Char(','), Qt::SkipEmptyParts);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return g_failed ? 1 : 0;
}
