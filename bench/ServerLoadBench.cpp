// links: storage_impl client_server_protocol runtime_data_entities persistent_data_entities sqlite_kit qtaux_network qtaux_core_base
// The server program under load. Its storage holds 100 users in 10 public
// rooms of 10 members; 100 TLS clients in this program log in, one user
// each, and post into their room one message at a time, 200 each. In the
// second benchmark a client also reads its room's latest 20 messages after
// every 10th message. Reports messages per second and the p50 and p99
// latency of a creation, next to the storage writing the same rows (read
// back from the server's database) in turns of 1,000, its batched insert,
// in the same run and the same folder:
//   build/release/bench/bench_ServerLoadBench
// with CORVAN_SERVER_PROGRAM naming the server program to run.
// Without it the program is looked for beside this one's folder,
// as the release build lays them out. The folder is the system's temporary
// one: TMPDIR=/dev/shm takes the disk's flushes out of both figures. The
// server commits once per event-loop turn, and a turn holds at most one
// message per client here, against 1,000 rows per commit of the baseline.
#include "DataFrameReader.h"
#include "ServerProgram.h"
#include "TextMessageDao.h"

#include "client_server_protocol/CreateTextMessageRequest.h"
#include "client_server_protocol/CreateTextMessageResponse.h"
#include "client_server_protocol/HandshakeResponse.h"
#include "client_server_protocol/LatestTextMessagesInRoomRequest.h"
#include "client_server_protocol/LatestTextMessagesInRoomResponse.h"
#include "client_server_protocol/LoginResponse.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

using namespace client_server_protocol;
using namespace server_program;

namespace {

constexpr int ClientCount = 100;
constexpr int RoomCount = 10;
constexpr int ClientThreads = 4;
constexpr int MessagesPerClient = 200;
constexpr int ReadEvery = 10;
constexpr int ReadLimit = 20;
constexpr int RowsPerTurn = 1000;

qint64 roomOfUser(qint64 userId)
{
    return server_program::roomOfUser(userId, RoomCount);
}

// ---- clients ----

struct LoadFigures
{
    std::atomic<int> loggedIn = 0;
    std::atomic<int> failed = 0;
    std::atomic<int> finished = 0;
    std::atomic<bool> isReadRefused = false;
};

// The clients of one thread. Each logs in, then on start posts its
// messages one at a time (and reads when asked to), timing each creation
// from its write to its answer.
class LoadClientGroup : public QObject
{
public:
    LoadClientGroup(quint16 port, qint64 firstUserId, int count, bool isReading, LoadFigures *figures)
        : m_port(port)
        , m_firstUserId(firstUserId)
        , m_count(count)
        , m_isReading(isReading)
        , m_figures(figures)
    {
    }

    // Kept by the thread until the group finished; read after that.
    QList<qint64> createNanos;
    QList<qint64> createdIds;

    void connectAll()
    {
        for (int i = 0; i < m_count; ++i)
            connectClient(m_firstUserId + i);
    }

    void startPosting()
    {
        for (Client &client : m_clients)
            postNext(client);
    }

private:
    struct Client
    {
        QSslSocket *socket = nullptr;
        QByteArray buffer;
        qint64 userId = 0;
        int created = 0;
        qint32 nextRequestId = 1;
        QElapsedTimer sentAt;
    };

    void connectClient(qint64 userId)
    {
        QSslSocket *socket = connectClientSocket(this, m_port);
        m_clients.append(Client{socket, QByteArray(), userId, 0, 1, QElapsedTimer()});
        const qsizetype index = m_clients.size() - 1;
        connect(socket, &QSslSocket::readyRead, this, [this, index] { onReadyRead(m_clients[index]); });
        connect(socket, &QSslSocket::errorOccurred, this, [socket](QAbstractSocket::SocketError) {
            std::fprintf(stderr, "client: %s\n", qPrintable(socket->errorString()));
        });
    }

    void onReadyRead(Client &client)
    {
        client.buffer.append(client.socket->readAll());
        DataFrameReader reader(&client.buffer, DataFrame::DefaultMaxDataLength);
        for (DataFrame frame = reader.next(); !frame.isNull(); frame = reader.next()) {
            const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(frame.payload()));
            if (message)
                onMessage(client, *message);
        }
    }

    void onMessage(Client &client, const NetworkMessage &message)
    {
        switch (message.type().value()) {
        case NetworkMessageType::HandshakeResponse:
            client.socket->write(loginFrame(client.userId));
            break;
        case NetworkMessageType::LoginResponse:
            if (static_cast<const LoginResponse &>(message).status() == LoginResponseStatus::Success)
                ++m_figures->loggedIn;
            else
                fail("login refused");
            break;
        case NetworkMessageType::CreateTextMessageResponse: {
            createNanos.append(client.sentAt.nsecsElapsed());
            const qint64 id = static_cast<const CreateTextMessageResponse &>(message).createdTextMessageId();
            if (id <= 0)
                return fail("creation refused");
            createdIds.append(id);
            ++client.created;
            if (m_isReading && client.created % ReadEvery == 0)
                readLatest(client);
            else
                postNext(client);
            break;
        }
        case NetworkMessageType::LatestTextMessagesInRoomResponse:
            postNext(client);
            break;
        case NetworkMessageType::ServerErrorEvent:
            // A granted request that nobody serves is answered this way.
            m_figures->isReadRefused = true;
            fail("request not served");
            break;
        default:
            break; // events of the session and of the room
        }
    }

    void postNext(Client &client)
    {
        if (client.created == MessagesPerClient) {
            ++m_figures->finished;
            return;
        }
        const QString text = QStringLiteral("Message %1 of user %2: the build is green again, the release notes "
                                            "are in the room's files, please read them before the meeting.")
                                 .arg(client.created)
                                 .arg(client.userId);
        const QByteArray frame = frameOf(CreateTextMessageRequest(client.nextRequestId++, roomOfUser(client.userId),
                                                                  0, TextMessageType::Regular,
                                                                  TextMarkupType::TextPlain, text, m_properties));
        client.sentAt.start();
        client.socket->write(frame);
    }

    void readLatest(Client &client)
    {
        ArgList args;
        args.appendInt32(client.nextRequestId++);
        args.appendInt64(roomOfUser(client.userId));
        args.appendInt64(0);
        args.appendInt32(ReadLimit);
        client.socket->write(frameOf(LatestTextMessagesInRoomRequest::fromArgs(args)));
    }

    // One failure stops the run: the client stays silent, counted once.
    void fail(const char *what)
    {
        std::fprintf(stderr, "client: %s\n", what);
        ++m_figures->failed;
    }

    quint16 m_port;
    qint64 m_firstUserId;
    int m_count;
    bool m_isReading;
    LoadFigures *m_figures;
    // What a client sends with a new message: every key, as it writes them.
    const QByteArray m_properties = TextMessageProperties().toByteArray();
    QList<Client> m_clients;
};

// The clients on their threads; deleted with their sockets on those threads.
class LoadClients
{
public:
    LoadClients(quint16 port, bool isReading)
    {
        const int perThread = ClientCount / ClientThreads;
        for (int i = 0; i < ClientThreads; ++i) {
            auto *thread = new QThread();
            thread->start();
            auto *group = new LoadClientGroup(port, 1 + i * perThread, perThread, isReading, &figures);
            group->moveToThread(thread);
            QMetaObject::invokeMethod(group, [group] { group->connectAll(); });
            m_threads.append(thread);
            m_groups.append(group);
        }
    }
    ~LoadClients()
    {
        for (qsizetype i = 0; i < m_threads.size(); ++i) {
            LoadClientGroup *group = m_groups.at(i);
            QMetaObject::invokeMethod(group, [group] { delete group; }, Qt::BlockingQueuedConnection);
            m_threads.at(i)->quit();
            m_threads.at(i)->wait();
            delete m_threads.at(i);
        }
    }

    // True when every client reached the count, false on a failure or
    // after a minute without reaching it.
    bool waitFor(const std::atomic<int> &counter)
    {
        QDeadlineTimer deadline(60000);
        while (counter.load() < ClientCount && figures.failed.load() == 0 && !deadline.hasExpired())
            QThread::usleep(200);
        return counter.load() == ClientCount && figures.failed.load() == 0;
    }

    void startPosting()
    {
        for (LoadClientGroup *group : std::as_const(m_groups))
            QMetaObject::invokeMethod(group, [group] { group->startPosting(); });
    }

    // Read once every client finished.
    QList<qint64> createNanos() const
    {
        QList<qint64> all;
        for (const LoadClientGroup *group : m_groups)
            all += group->createNanos;
        return all;
    }
    QList<qint64> createdIds() const
    {
        QList<qint64> all;
        for (const LoadClientGroup *group : m_groups)
            all += group->createdIds;
        return all;
    }

    LoadFigures figures;

private:
    QList<QThread *> m_threads;
    QList<LoadClientGroup *> m_groups;
};

// ---- the storage's batched insert ----

// Writes one turn of rows per timer event, each turn one transaction.
class LoadTurnDriver : public QObject
{
public:
    LoadTurnDriver(TextMessageDao *dao, const QList<TextMessage> &rows)
        : m_dao(dao)
        , m_rows(rows)
    {
        m_nextTurn.setSingleShot(true);
        m_nextTurn.setInterval(0);
        connect(&m_nextTurn, &QTimer::timeout, this, &LoadTurnDriver::writeTurn);
    }

    void run()
    {
        m_nextTurn.start();
        QCoreApplication::exec();
    }

private:
    void writeTurn()
    {
        if (m_next == m_rows.size()) {
            QCoreApplication::quit();
            return;
        }
        const qsizetype end = std::min<qsizetype>(m_next + RowsPerTurn, m_rows.size());
        for (; m_next < end; ++m_next)
            m_dao->insertTextMessage(m_rows.at(m_next));
        m_nextTurn.start();
    }

    TextMessageDao *m_dao;
    const QList<TextMessage> &m_rows;
    QTimer m_nextTurn;
    qsizetype m_next = 0;
};

// Rows per second of the storage writing the rows into a fresh database
// beside the server's, on the same users and rooms.
double storageRowsPerSecond(const QString &databasePath, const QList<TextMessage> &rows)
{
    fillStorage(databasePath, ClientCount, RoomCount);
    auto storage = std::make_unique<StorageImpl>(databasePath);
    LoadTurnDriver driver(storage->textMessageDao(), rows);
    QElapsedTimer timer;
    timer.start();
    driver.run();
    // The last turn's commit counts too.
    storage.reset();
    return rows.size() * 1e9 / double(timer.nsecsElapsed());
}

QList<TextMessage> storedRows(const QString &databasePath, const QList<qint64> &ids)
{
    StorageImpl storage(databasePath);
    return storage.textMessageDao()->selectTextMessagesByTextMessageIds(FlatSet<qint64>(ids)).textMessages();
}

void runLoad(benchmark::State &state, bool isReading)
{
    for (auto _ : state) {
        QTemporaryDir folder;
        const QString storageDir = folder.filePath(QStringLiteral("storage"));
        QDir().mkpath(storageDir);
        const QString databasePath = storageDir + QLatin1Char('/') + QLatin1String(DatabaseFileName);
        fillStorage(databasePath, ClientCount, RoomCount);

        ServerProgram server(storageDir);
        if (!server.waitUntilListening())
            return state.SkipWithError("the server program did not listen; see server.log");
        double messagesPerSecond = 0;
        QList<qint64> nanos;
        QList<qint64> ids;
        {
            LoadClients clients(server.port(), isReading);
            if (!clients.waitFor(clients.figures.loggedIn))
                return state.SkipWithError("not every client logged in");
            QElapsedTimer timer;
            timer.start();
            clients.startPosting();
            const bool isFinished = clients.waitFor(clients.figures.finished);
            const qint64 elapsed = timer.nsecsElapsed();
            if (clients.figures.isReadRefused.load())
                return state.SkipWithError("the server does not serve LatestTextMessagesInRoomRequest");
            if (!isFinished)
                return state.SkipWithError("not every client posted all its messages");
            nanos = clients.createNanos();
            ids = clients.createdIds();
            messagesPerSecond = nanos.size() * 1e9 / double(elapsed);
        }
        if (!server.stop())
            return state.SkipWithError("the server program did not quit cleanly");

        const QList<TextMessage> rows = storedRows(databasePath, ids);
        if (rows.size() != ids.size())
            return state.SkipWithError("the server did not store every message it answered");
        const double storage = storageRowsPerSecond(folder.filePath(QStringLiteral("baseline.db")), rows);

        state.counters["msgs_per_s"] = messagesPerSecond;
        if (isReading)
            state.counters["reads_per_s"] = messagesPerSecond / ReadEvery;
        state.counters["create_p50_ms"] = percentileMillis(nanos, 0.50);
        state.counters["create_p99_ms"] = percentileMillis(nanos, 0.99);
        state.counters["storage_rows_per_s"] = storage;
        state.counters["ratio"] = storage > 0 ? messagesPerSecond / storage : 0;
    }
}

void BM_ClientsPostIntoSharedRooms(benchmark::State &state)
{
    runLoad(state, false);
}
BENCHMARK(BM_ClientsPostIntoSharedRooms)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_ClientsPostAndReadLatest(benchmark::State &state)
{
    runLoad(state, true);
}
BENCHMARK(BM_ClientsPostAndReadLatest)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The clients' own lines are not the server's work.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
