#include "ProcessorTestServer.h"
#include "RandomRequestMaker.h"

#include "ApplicationLogger.h"
#include "AttachmentDao.h"
#include "RoomDao.h"
#include "StorageCache.h"
#include "TextMessageDao.h"
#include "UserDao.h"

#include "client_server_protocol/Response.h"
#include "client_server_protocol/ServerErrorEvent.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QMutex>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <cstdio>

using namespace client_server_protocol;

namespace {

// Critical lines that say the server broke one of its own rules, not that
// it refused a request.
const char *const BrokenInvariantTexts[] = {"Must never",        "finalized twice",          "response == nullptr",
                                            "Not implemented",   "nullptr encountered",      "Duplicate connection",
                                            "m_socket is nullptr", "Unexpected response",    "DataLayerException",
                                            "Foreign key violation"};

// The run's log: only lines that break an invariant are kept (a long run
// logs millions of others), and the criticals are counted.
struct RandomRequestsLog
{
    static inline QMutex mutex;
    static inline QStringList brokenInvariants;
    static inline qint64 criticalCount = 0;
    // The last few, to tell what a failing request logged.
    static inline QStringList recentCriticals;

    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type != QtCriticalMsg && type != QtFatalMsg)
            return;
        QMutexLocker locker(&mutex);
        ++criticalCount;
        recentCriticals.append(message.left(300));
        if (recentCriticals.size() > 8)
            recentCriticals.removeFirst();
        for (const char *text : BrokenInvariantTexts) {
            if (message.contains(QLatin1String(text)) && brokenInvariants.size() < 20)
                brokenInvariants.append(message.left(1000));
        }
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", qPrintable(message));
            std::abort();
        }
    }
};

QString integrityCheck(const QString &databasePath)
{
    sqlite3 *database = nullptr;
    QString result;
    if (sqlite3_open_v2(databasePath.toUtf8().constData(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(database, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW)
                result += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(database);
    return result;
}

} // namespace

// Long seeded sequences of requests of every type, from an administrator
// and a plain user over real connections, with arguments from existing
// ids, missing ids and extreme values. Each request is answered once, by
// its response or an error event; nothing breaks an invariant; the
// database and the storage cache agree with themselves at the end.
// CORVAN_RANDOM_REQUESTS_SEED and CORVAN_RANDOM_REQUESTS_SECONDS set a
// longer run (scripts/random-requests), CORVAN_RANDOM_REQUESTS_TRACE
// prints each request.
class RandomRequestsTest : public QObject
{
    Q_OBJECT

    static constexpr qint64 AdminUser = 1000001;
    static constexpr qint64 PlainUser = 1000002;
    static constexpr int ShortRunRequests = 1200;
    static constexpr int RefreshIdsEvery = 25;

    // Rows take their ids from the storage's counters, as the server's own
    // do; the two drivers' ids lie far beyond what a run creates.
    static void fill(ProcessorTestServer &server)
    {
        server.addUserWithPassword(AdminUser, UserStatus::Active, true);
        server.addUserWithPassword(PlainUser);
        PermissionsFixture &data = server.data;
        StorageCache *storage = data.storage;
        QList<qint64> others;
        for (int i = 0; i < 6; ++i) {
            const qint64 userId = storage->userDao()->nextUserId();
            data.addUser(userId, i == 5 ? UserStatus::Suspended : UserStatus::Active, i == 0);
            others.append(userId);
        }
        QList<qint64> rooms;
        for (int i = 0; i < 4; ++i) {
            rooms.append(storage->roomDao()->nextRoomId());
            data.addRoom(rooms.last(), i == 3 ? RoomType::Private : RoomType::Public);
        }
        for (qint64 userId : {AdminUser, PlainUser, others.at(0), others.at(1)}) {
            data.addMember(userId, rooms.at(0), userId == PlainUser);
            data.addMember(userId, rooms.at(1));
        }
        data.addMember(AdminUser, rooms.at(3));
        data.addMember(PlainUser, rooms.at(3));
        data.addMember(others.at(2), rooms.at(2));
        QList<qint64> topLevel;
        for (int i = 0; i < 12; ++i) {
            const qint64 textMessageId = storage->textMessageDao()->nextTextMessageId();
            const qint64 roomId = rooms.at(i % 3);
            // The second half answers the first in discussions of the same room.
            data.addTextMessage(textMessageId, i % 2 ? AdminUser : PlainUser, roomId,
                                i < 6 ? 0 : topLevel.at(i % 3));
            if (i < 6)
                topLevel.append(textMessageId);
        }
        storage->attachmentDao()->insertAttachment(Attachment(storage->attachmentDao()->nextAttachmentId(),
                                                              topLevel.at(1), rooms.at(1), AttachmentState::Initial,
                                                              QStringLiteral("f.txt"), 10, QByteArray(),
                                                              AttachmentProperties(), 1000, 1000));
    }

    static QList<qint64> existingIds(ProcessorTestServer &server)
    {
        StorageCache *storage = server.data.storage;
        QList<qint64> ids;
        const UserSet users = storage->userDao()->selectAllUsers();
        for (const User &user : users.users()) {
            if (user.userId() != AdminUser && user.userId() != PlainUser)
                ids.append(user.userId());
        }
        const RoomSet rooms = storage->roomDao()->selectAllRooms();
        for (const Room &room : rooms.rooms()) {
            ids.append(room.roomId());
            const EntityIdToLastModifiedMap attachments =
                storage->attachmentDao()->selectAttachmentIdToLastModifiedMapByRoomId(room.roomId());
            ids.append(attachments.entityIds().list());
        }
        ids.append(storage->textMessageDao()->selectAllTextMessageIds().list());
        return ids;
    }

private slots:
    void everyRequestAnsweredOnce()
    {
        const quint32 seed = qEnvironmentVariableIsSet("CORVAN_RANDOM_REQUESTS_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("CORVAN_RANDOM_REQUESTS_SEED"))
                                 : 65;
        const qint64 seconds = qEnvironmentVariableIntValue("CORVAN_RANDOM_REQUESTS_SECONDS");
        // Each request on the standard error, to follow a failing sequence.
        const bool isTracing = qEnvironmentVariableIsSet("CORVAN_RANDOM_REQUESTS_TRACE");

        QTemporaryDir attachments;
        ProcessorTestServer server(attachments.path());
        fill(server);
        ProcessorTestClient admin = server.connectClient();
        ProcessorTestClient plain = server.connectClient();
        QVERIFY(admin && plain);
        QVERIFY(server.login(admin, QStringLiteral("user%1").arg(AdminUser)));
        QVERIFY(server.login(plain, QStringLiteral("user%1").arg(PlainUser)));

        RandomRequestMaker maker(seed, RandomRequestMaker::sessionEndingAndOutwardTypes());
        QVERIFY(maker.typeCount() > 100);
        // The program's logger takes the messages over when a request first
        // needs it; it is made here, and the run's handler put back each time.
        ApplicationLogger::instance();
        qInstallMessageHandler(&RandomRequestsLog::handle);
        const auto restoreHandler = qScopeGuard([] { qInstallMessageHandler(nullptr); });

        QElapsedTimer clock;
        clock.start();
        qint64 answeredByResponse = 0;
        qint64 answeredByErrorEvent = 0;
        qint64 refused = 0;
        qint32 requestId = 1000;
        for (qint64 count = 0; seconds > 0 ? clock.elapsed() < seconds * 1000 : count < ShortRunRequests; ++count) {
            if (count % RefreshIdsEvery == 0)
                maker.setExistingIds(existingIds(server));
            qInstallMessageHandler(&RandomRequestsLog::handle);
            ProcessorTestClient &client = maker.random().bounded(2) ? admin : plain;
            qint16 type = 0;
            const QByteArray payload = maker.next(++requestId, &type);
            const QString what = QStringLiteral("request %1 of type %2 (seed %3, #%4)")
                                     .arg(requestId)
                                     .arg(NetworkMessageType::fromInt(quint16(type)).name())
                                     .arg(seed)
                                     .arg(count);
            client.socket->sendPayload(payload);
            // A payload that does not decode is dropped unanswered, as any
            // frame that holds no message.
            const std::unique_ptr<NetworkMessage> request(NetworkMessage::createFromByteArray(payload));
            if (isTracing)
                std::fprintf(stderr, "%s from %s: %s\n", qPrintable(what), &client == &admin ? "admin" : "user",
                             request ? qPrintable(request->toString().left(400)) : "not decoded");
            if (!request) {
                ++refused;
                continue;
            }
            // Events pass; the first answer must be this request's.
            bool answered = false;
            while (!answered) {
                const auto received = client.receive();
                QVERIFY2(!received.isEmpty(), qPrintable(what + QStringLiteral(" was not answered; last critical lines:\n")
                                                         + RandomRequestsLog::recentCriticals.join('\n')));
                const std::shared_ptr<NetworkMessage> &message = received.first();
                QVERIFY2(message, qPrintable(what + QStringLiteral(": an answer that does not decode")));
                if (message->isResponse()) {
                    const qint32 answeredId = static_cast<const Response &>(*message).requestId();
                    QVERIFY2(answeredId == requestId,
                             qPrintable(what + QStringLiteral(": answer to request %1 came").arg(answeredId)));
                    ++answeredByResponse;
                    answered = true;
                } else if (std::dynamic_pointer_cast<ServerErrorEvent>(message)) {
                    ++answeredByErrorEvent;
                    answered = true;
                }
            }
            QVERIFY2(client.connection, qPrintable(what + QStringLiteral(" closed the connection")));
            QVERIFY2(RandomRequestsLog::brokenInvariants.isEmpty(),
                     qPrintable(what + QStringLiteral(": ") + RandomRequestsLog::brokenInvariants.join('\n')));
        }
        // A late second answer of the last requests.
        QTest::qWait(300);
        for (ProcessorTestClient *client : {&admin, &plain}) {
            QList<std::shared_ptr<NetworkMessage>> messages = client->pending;
            for (const QByteArray &bytes : client->socket->takePayloads())
                messages.append(std::shared_ptr<NetworkMessage>(NetworkMessage::createFromByteArray(bytes)));
            for (const auto &message : messages) {
                QVERIFY2(message && !message->isResponse() && !std::dynamic_pointer_cast<ServerErrorEvent>(message),
                         qPrintable(QStringLiteral("an answer after the last one")));
            }
        }
        QCOMPARE(RandomRequestsLog::brokenInvariants, QStringList());
        QCOMPARE(integrityCheck(server.data.folder.filePath(QStringLiteral("corvan.db"))), QStringLiteral("ok"));
        QCOMPARE(server.data.storage->findInconsistencies(), QStringList());
        std::printf("Random requests: seed %u, %d requests in %.1f s, answered %lld by responses and %lld by error "
                    "events, %lld refused undecoded, %lld critical lines\n",
                    seed, requestId - 1000, clock.elapsed() / 1000.0, answeredByResponse, answeredByErrorEvent, refused,
                    RandomRequestsLog::criticalCount);
    }
};

QTEST_GUILESS_MAIN(RandomRequestsTest)
#include "RandomRequestsTest.moc"
