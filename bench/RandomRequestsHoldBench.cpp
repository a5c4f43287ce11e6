// links: network_message_processor storage_impl client_server_protocol runtime_data_entities persistent_data_entities sqlite_kit qtaux_network qtaux_core_base
// How long one request can hold the real server program's main thread.
// An administrator's connection sends seeded random requests of every type
// (RandomRequestMaker: each text, blob and list at times at its largest
// accepted size, or one more), one at a time, each followed by a ping that
// closes what it set off; a second user's connection pings the server every
// 10 ms, as an idle client does, and the worst round trip of those pings is
// the longest time the main thread was not free. The program runs pinned to
// cores 0 and 1; the run fails (exit status 1) when a round trip passed
// 50 ms, and names the request in flight:
//   build/release/bench/bench_RandomRequestsHoldBench [SECONDS [SEED]]
// SECONDS defaults to 60. CORVAN_SERVER_PROGRAM names the program to run.
#include "DataFrameReader.h"
#include "RandomRequestMaker.h"
#include "ServerProgram.h"
#include "StorageImpl.h"
#include "UserDao.h"

#include "client_server_protocol/TcpPingRequest.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QMutex>
#include <QSslSocket>
#include <QTemporaryDir>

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
constexpr qint64 HoldBenchLimitMillis = 50;
constexpr int HoldBenchPingEveryMillis = 10;

qint64 g_seconds = 60;
quint32 g_seed = 1;
bool g_failed = false;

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
    // messages leave in order, so the answer closes what came before.
    bool ping(int timeoutMillis)
    {
        send(TcpPingRequest(++m_pingId, QDateTime::currentMSecsSinceEpoch(), 0).toByteArray(false));
        return waitFor(NetworkMessageType::TcpPingResponse, timeoutMillis);
    }

private:
    bool waitFor(NetworkMessageType::Value type, int timeoutMillis)
    {
        QDeadlineTimer deadline(timeoutMillis);
        for (;;) {
            DataFrameReader reader(&m_buffer, DataFrame::DefaultMaxDataLength);
            for (DataFrame frame = reader.next(); !frame.isNull(); frame = reader.next()) {
                if (messageTypeOf(frame.payload()) == type)
                    return true;
            }
            if (deadline.hasExpired() || !m_socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                return false;
            m_buffer.append(m_socket.readAll());
        }
    }

    QSslSocket m_socket;
    QByteArray m_buffer;
    qint32 m_pingId = 0;
};

void BM_RandomRequestsHoldMainThread(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir folder;
        const QString storageDir = folder.filePath(QStringLiteral("storage"));
        QDir().mkpath(storageDir);
        const QString databasePath = storageDir + QLatin1Char('/') + QLatin1String(DatabaseFileName);
        fillStorage(databasePath, HoldBenchUsers, HoldBenchRooms);
        {
            StorageImpl storage(databasePath);
            const User user = storage.userDao()->selectUserByUserId(HoldBenchAdmin);
            storage.userDao()->insertOrReplaceUser(User(user.userId(), user.userName(), user.passwordHash(),
                                                        UserStatus::Active, true, user.properties(), 1000, 1000));
        }
        ServerProgram server(storageDir, QStringLiteral("0,1"));
        if (!server.waitUntilListening())
            return state.SkipWithError("the server program did not listen; see server.log");

        std::atomic<bool> isRunning{true};
        std::atomic<qint64> inFlight{-1};
        QMutex worstMutex;
        qint64 worstNanos = 0;
        QString worstRequest;
        qint64 pings = 0;
        bool pingerLoggedIn = true;
        std::thread pinger([&] {
            HoldBenchClient client;
            if (!client.logIn(server.port(), HoldBenchPinger)) {
                pingerLoggedIn = false;
                return;
            }
            QElapsedTimer clock;
            while (isRunning) {
                const qint64 request = inFlight;
                clock.start();
                if (!client.ping(60000))
                    break;
                const qint64 nanos = clock.nsecsElapsed();
                ++pings;
                QMutexLocker locker(&worstMutex);
                if (nanos > worstNanos) {
                    worstNanos = nanos;
                    worstRequest = request < 0 ? QStringLiteral("none")
                                               : NetworkMessageType::fromInt(quint16(request)).name();
                }
                locker.unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(HoldBenchPingEveryMillis));
            }
        });

        RandomRequestMaker maker(g_seed, RandomRequestMaker::sessionEndingAndOutwardTypes());
        QList<qint64> ids;
        for (qint64 id = 1; id <= HoldBenchUsers; ++id)
            ids.append(id);
        maker.setExistingIds(ids);
        auto driver = std::make_unique<HoldBenchClient>();
        qint64 requests = 0;
        qint64 reconnects = 0;
        QElapsedTimer clock;
        clock.start();
        qint32 requestId = 1000;
        bool driverLoggedIn = driver->logIn(server.port(), HoldBenchAdmin);
        while (driverLoggedIn && clock.elapsed() < g_seconds * 1000) {
            qint16 type = 0;
            const QByteArray payload = maker.next(++requestId, &type);
            inFlight = type;
            driver->send(payload);
            const bool isAnswered = driver->ping(10000);
            inFlight = -1;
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
        if (!driverLoggedIn || !pingerLoggedIn)
            return state.SkipWithError("a client did not log in; see server.log");
        if (!server.stop())
            return state.SkipWithError("the server program did not quit cleanly");
        const double worstMillis = worstNanos / 1e6;
        std::printf("seed %u, %lld requests in %.1f s (%lld reconnections), %lld pings: worst round trip %.1f ms "
                    "with %s in flight\n",
                    g_seed, requests, seconds, reconnects, pings, worstMillis, qPrintable(worstRequest));
        state.counters["requests"] = double(requests);
        state.counters["worst_hold_ms"] = worstMillis;
        if (worstMillis > HoldBenchLimitMillis) {
            g_failed = true;
            state.SkipWithError("a request held the main thread over 50 ms");
        }
    }
}
BENCHMARK(BM_RandomRequestsHoldMainThread)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() > 1)
        g_seconds = arguments.at(1).toLongLong();
    g_seed = arguments.size() > 2 ? arguments.at(2).toUInt() : quint32(QDateTime::currentSecsSinceEpoch());
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return g_failed ? 1 : 0;
}
