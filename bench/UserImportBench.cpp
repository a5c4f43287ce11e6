// links: storage_impl client_server_protocol runtime_data_entities persistent_data_entities sqlite_kit qtaux_network qtaux_core_base
// One administrator's import of 10,000 users, each a member of the five
// public rooms, into the real server program while 100 clients are logged
// in. Reports the time from the request to its answer, the storage writing
// the same rows (10,000 users, 50,000 memberships) in one transaction
// through its own tables in the same run and folder, their ratio, and what
// the connected clients received meanwhile: each exactly one call to
// synchronise and nothing else.
//   build/release/bench/bench_UserImportBench
// with CORVAN_SERVER_PROGRAM naming the server program to run; without it
// the program is looked for beside this one's folder, as the release build
// lays them out.
#include "DataFrameReader.h"
#include "ServerProgram.h"

#include "client_server_protocol/HandshakeResponse.h"
#include "client_server_protocol/ImportUsersRequest.h"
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

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

using namespace client_server_protocol;
using namespace server_program;

namespace {

// The client count must divide evenly by the thread count, since the groups take 100 / 4 = 25
// users each. A remainder would leave users unconnected, and the wait for every log-in would run
// into its time limit.
constexpr int ImportClientCount = 100;
constexpr int ImportClientThreads = 4;
constexpr int ImportRoomCount = 5;
constexpr int ImportedUserCount = 10000;
// The administrator takes the id after the ordinary clients, 101, so the storage baseline can
// number its new users from 102 without replacing anyone.
constexpr qint64 ImportAdminId = ImportClientCount + 1;

// Written by the four client threads and polled by the benchmark's thread while they run, hence
// the atomics.
struct ImportFigures
{
    std::atomic<int> loggedIn = 0;
    std::atomic<int> failed = 0;
    std::atomic<int> dataSyncEvents = 0;
    std::atomic<int> otherMessages = 0;
    std::atomic<int> answers = 0;
    std::atomic<qint64> answerNanos = 0;
    // Stays -1 until an answer arrives; 0 is the only value the benchmark accepts as success.
    std::atomic<int> answerErrorCode = -1;
};

// The clients of one thread: each logs in, then counts what arrives. The
// administrator's client also sends the import and times its answer.
class ImportClientGroup : public QObject
{
public:
    // Opens no sockets, because the group is built in the caller's thread and moved afterwards.
    // The figures are borrowed and must outlive the group.
    ImportClientGroup(quint16 port, QList<qint64> userIds, ImportFigures *figures)
        : m_port(port)
        , m_userIds(std::move(userIds))
        , m_figures(figures)
    {
    }

    // Must run in the group's own thread, after the move, so that the sockets belong to the thread
    // whose event loop serves them.
    void connectAll()
    {
        for (qint64 userId : std::as_const(m_userIds)) {
            QSslSocket *socket = connectClientSocket(this, m_port);
            m_clients.append(Client{socket, QByteArray(), userId, false, 0});
            // The handler keeps an index, not a reference, because later appends may move the
            // list's elements.
            const qsizetype index = m_clients.size() - 1;
            connect(socket, &QSslSocket::readyRead, this, [this, index] { onReadyRead(m_clients[index]); });
        }
    }

    // The per-client counts are plain integers, so this may run only in the group's thread.
    int clientsWithOneDataSyncEvent() const
    {
        return int(std::count_if(m_clients.cbegin(), m_clients.cend(),
                                 [](const Client &client) { return client.dataSyncEvents == 1; }));
    }

    // Only meaningful on the first group, whose first client is the administrator. The clock
    // starts before the write, so the measured time includes sending the request.
    void sendImport(const QByteArray &frame)
    {
        m_sentAt.start();
        m_clients.first().socket->write(frame);
    }

private:
    struct Client
    {
        QSslSocket *socket = nullptr;
        QByteArray buffer;
        qint64 userId = 0;
        bool isLoggedIn = false;
        int dataSyncEvents = 0;
    };

    // One read may bring part of a frame or several frames. The buffer stays with the client
    // between reads, and the loop hands on complete frames until the reader returns a null one.
    void onReadyRead(Client &client)
    {
        client.buffer.append(client.socket->readAll());
        DataFrameReader reader(&client.buffer, DataFrame::DefaultMaxDataLength);
        for (DataFrame frame = reader.next(); !frame.isNull(); frame = reader.next())
            onPayload(client, frame.payload());
    }

    void onPayload(Client &client, const QByteArray &payload)
    {
        const qint16 type = messageTypeOf(payload);
        // Until its log-in is answered a client only moves through the handshake, and any other
        // message is dropped uncounted.
        if (!client.isLoggedIn) {
            if (type == NetworkMessageType::HandshakeResponse) {
                client.socket->write(loginFrame(client.userId));
            } else if (type == NetworkMessageType::LoginResponse) {
                const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(payload));
                // A refused log-in raises the failure count before the log-in count. A waiter that
                // sees the last log-in therefore also sees the failure and gives up.
                if (static_cast<const LoginResponse &>(*message).status() != LoginResponseStatus::Success)
                    ++m_figures->failed;
                client.isLoggedIn = true;
                ++m_figures->loggedIn;
            }
            return;
        }
        if (type == NetworkMessageType::ImportUsersResponse) {
            // The time is taken before the answer is decoded, so decoding is not measured.
            m_figures->answerNanos = m_sentAt.nsecsElapsed();
            const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(payload));
            m_figures->answerErrorCode = int(static_cast<const Response &>(*message).error().errorCode().toInt());
            // Raised last: whoever sees this count at 1 can rely on the time and the error code
            // being there.
            ++m_figures->answers;
        } else if (type == NetworkMessageType::DataSyncRequiredEvent) {
            // Counted per client as well as in total, because a total of 101 could also hide one
            // client with two events and another with none.
            ++client.dataSyncEvents;
            ++m_figures->dataSyncEvents;
        } else {
            ++m_figures->otherMessages;
        }
    }

    quint16 m_port;
    QList<qint64> m_userIds;
    ImportFigures *m_figures;
    QList<Client> m_clients;
    QElapsedTimer m_sentAt;
};

class ImportClients
{
public:
    // With 25 users a thread, the groups get 101 and 1 to 25, then 26 to 50, 51 to 75 and 76 to
    // 100. Connecting is queued to each thread, so the constructor returns before anyone is logged
    // in; callers wait on the figures.
    explicit ImportClients(quint16 port)
    {
        const int perThread = ImportClientCount / ImportClientThreads;
        for (int i = 0; i < ImportClientThreads; ++i) {
            QList<qint64> userIds;
            // The administrator's client comes first, in the first group.
            if (i == 0)
                userIds.append(ImportAdminId);
            for (int n = 1; n <= perThread; ++n)
                userIds.append(i * perThread + n);
            auto *thread = new QThread();
            thread->start();
            auto *group = new ImportClientGroup(port, userIds, &figures);
            group->moveToThread(thread);
            QMetaObject::invokeMethod(group, [group] { group->connectAll(); });
            m_threads.append(thread);
            m_groups.append(group);
        }
    }
    ~ImportClients()
    {
        for (qsizetype i = 0; i < m_threads.size(); ++i) {
            ImportClientGroup *group = m_groups.at(i);
            // The group and its child sockets are deleted in their own thread. The call blocks so
            // that the event loop still runs for it; only then may the thread quit, be waited for
            // and be deleted.
            QMetaObject::invokeMethod(group, [group] { delete group; }, Qt::BlockingQueuedConnection);
            m_threads.at(i)->quit();
            m_threads.at(i)->wait();
            delete m_threads.at(i);
        }
    }

    // Polls until the count is reached, a log-in fails or the time is up. The final check reads
    // the count again, so one reached just at the deadline still succeeds.
    bool waitFor(const std::atomic<int> &counter, int count, int millis)
    {
        QDeadlineTimer deadline(millis);
        while (counter.load() < count && figures.failed.load() == 0 && !deadline.hasExpired())
            QThread::usleep(200);
        return counter.load() >= count && figures.failed.load() == 0;
    }

    void sendImport(const QByteArray &frame)
    {
        ImportClientGroup *group = m_groups.first();
        // Queued with its own copy of the frame, so this returns before anything is sent.
        QMetaObject::invokeMethod(group, [group, frame] { group->sendImport(frame); });
    }

    int clientsWithOneDataSyncEvent() const
    {
        int count = 0;
        // Each call blocks until its group has answered, so the threads add to the local count one
        // after another and never outlive it.
        for (ImportClientGroup *group : m_groups)
            QMetaObject::invokeMethod(
                group, [group, &count] { count += group->clientsWithOneDataSyncEvent(); }, Qt::BlockingQueuedConnection);
        return count;
    }

    ImportFigures figures;

private:
    QList<QThread *> m_threads;
    QList<ImportClientGroup *> m_groups;
};

QString importedUserName(int n)
{
    return QStringLiteral("imported%1").arg(n);
}

QList<UserToImport> importRecords()
{
    const QList<qint64> rooms{1, 2, 3, 4, 5};
    QList<UserToImport> records;
    for (int n = 1; n <= ImportedUserCount; ++n)
        records.append(UserToImport(importedUserName(n), QString::fromLatin1(Password), UserStatus::Active, false,
                                    UserProperties(), FlatSet<qint64>(rooms), FlatSet<qint64>()));
    return records;
}

// The users, the rooms and the administrator the clients log in as.
void fillImportStorage(const QString &databasePath)
{
    fillStorage(databasePath, ImportClientCount, ImportRoomCount);
    StorageImpl storage(databasePath);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    storage.userDao()->insertOrReplaceUser(User(ImportAdminId, userNameOf(ImportAdminId),
                                                User::calculatePasswordHash(QString::fromLatin1(Password)),
                                                UserStatus::Active, true, UserProperties(), now, now));
}

// Seconds the storage takes to write the same rows into a database filled
// as the server's was, in one transaction, its commit included.
double storageBatchSeconds(const QString &databasePath)
{
    fillImportStorage(databasePath);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Hashed once and before the clock starts, so the baseline measures storage work without
    // password hashing.
    const QString hash = User::calculatePasswordHash(QString::fromLatin1(Password));
    QElapsedTimer timer;
    timer.start();
    {
        // The inner scope closes the storage before the clock is read, which brings the commit
        // into the measured time.
        StorageImpl storage(databasePath);
        for (int n = 1; n <= ImportedUserCount; ++n) {
            const qint64 userId = ImportAdminId + n;
            storage.userDao()->insertOrReplaceUser(
                User(userId, importedUserName(n), hash, UserStatus::Active, false, UserProperties(), now, now));
            // Five rows for each of 10,000 users give the 50,000 memberships that the import also
            // asks for.
            for (qint64 roomId = 1; roomId <= ImportRoomCount; ++roomId)
                storage.userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(
                    UserToRoomRelation(userId, roomId, UserToRoomRelationProperties()));
        }
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

// Fills and closes the storage, starts the server on it, logs the clients in, times the import,
// then stops the server and times the baseline. Any failed step skips the benchmark with an error,
// and the locals clean up in reverse order.
void BM_ImportUsersWhileClientsAreConnected(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir folder;
        const QString storageDir = folder.filePath(QStringLiteral("storage"));
        QDir().mkpath(storageDir);
        const QString databasePath = storageDir + QLatin1Char('/') + QLatin1String(DatabaseFileName);
        fillImportStorage(databasePath);
        // Built ahead of time, so encoding 10,000 records does not count towards the import.
        const QByteArray importFrame = frameOf(ImportUsersRequest(7, importRecords()));

        ServerProgram server(storageDir);
        if (!server.waitUntilListening())
            return state.SkipWithError("the server program did not listen; see server.log");
        double importSeconds = 0;
        int dataSyncEvents = 0;
        int clientsWithOne = 0;
        int otherMessages = 0;
        {
            // This scope ends the client threads and their connections before the server is asked
            // to stop.
            ImportClients clients(server.port());
            if (!clients.waitFor(clients.figures.loggedIn, ImportClientCount + 1, 60000))
                return state.SkipWithError("not every client logged in");
            // The events of the log-ins are over before the import starts.
            QThread::msleep(1000);
            clients.figures.otherMessages = 0;
            clients.sendImport(importFrame);
            if (!clients.waitFor(clients.figures.answers, 1, 600000))
                return state.SkipWithError("the import was not answered");
            if (clients.figures.answerErrorCode.load() != 0)
                return state.SkipWithError("the import was refused");
            importSeconds = double(clients.figures.answerNanos.load()) / 1e9;
            // Late events would come within this second.
            clients.waitFor(clients.figures.dataSyncEvents, ImportClientCount + 2, 1000);
            dataSyncEvents = clients.figures.dataSyncEvents.load();
            clientsWithOne = clients.clientsWithOneDataSyncEvent();
            otherMessages = clients.figures.otherMessages.load();
        }
        if (!server.stop())
            return state.SkipWithError("the server program did not quit cleanly");

        // Runs after the server has stopped, so the two do not compete for the machine, and in a
        // separate database in the same folder, so both use the same disk.
        const double storageSeconds = storageBatchSeconds(folder.filePath(QStringLiteral("baseline.db")));
        state.counters["import_s"] = importSeconds;
        state.counters["storage_batch_s"] = storageSeconds;
        state.counters["ratio"] = storageSeconds > 0 ? importSeconds / storageSeconds : 0;
        state.counters["connections"] = ImportClientCount + 1;
        state.counters["data_sync_events"] = dataSyncEvents;
        state.counters["connections_with_one"] = clientsWithOne;
        state.counters["other_messages"] = otherMessages;
    }
}
// The work happens in other threads and another process while this thread mostly sleeps, so wall
// time is reported instead of its processor time.
BENCHMARK(BM_ImportUsersWhileClientsAreConnected)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The application object must exist before the sockets and threads. Its own event loop is
    // never run; the client threads run theirs.
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
