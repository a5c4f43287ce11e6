#include "ProcessorTestRequests.h"

#include "client_server_protocol/CreatePublicRoomRequest.h"
#include "client_server_protocol/CreatePublicRoomResponse.h"
#include "client_server_protocol/LoginRequest.h"
#include "client_server_protocol/LoginResponse.h"
#include "client_server_protocol/TcpPingRequest.h"
#include "client_server_protocol/TcpPingResponse.h"

#include "FileSizeLimit.h"
#include "TestApplication.h"
#include "UserSessionPreserver.h"
#include "UserSessionSnapshotEngine.h"

#include <QRegularExpression>
#include <QTest>

#include <sqlite3.h>

using namespace client_server_protocol;
using namespace processor_test_requests;

// A request whose handler meets a storage failure is answered as a server
// error, and the messages read with it are served all the same.
class StorageFailureAnswersTest : public QObject
{
    Q_OBJECT

    // Runs the SQL on another connection to the database, once the
    // server's writes so far are committed.
    static bool execOnDatabase(ProcessorTestServer &server, const char *sql)
    {
        QCoreApplication::processEvents();
        sqlite3 *database = nullptr;
        const bool isDone =
            sqlite3_open(server.data.folder.filePath(QStringLiteral("corvan.db")).toUtf8().constData(), &database)
                == SQLITE_OK
            && sqlite3_exec(database, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(database);
        return isDone;
    }

    // Another connection to the database makes every new room fail to insert.
    static bool refuseNewRooms(ProcessorTestServer &server)
    {
        return execOnDatabase(server, "CREATE TRIGGER refuse_rooms BEFORE INSERT ON ROOM "
                                      "BEGIN SELECT RAISE(ABORT, 'no room for rooms'); END");
    }

private slots:
    void failedWriteAnsweredAndPingServed()
    {
        ProcessorTestServer server;
        server.addUserWithPassword(12, UserStatus::Active, true);
        ProcessorTestClient admin = loggedIn(server, 12);
        QVERIFY(admin);
        QVERIFY(refuseNewRooms(server));

        // Both in one write, so the server reads them together.
        admin.socket->sendRaw(
            DataFrame(clientRequestOf<CreatePublicRoomRequest>(30, QStringLiteral("refused"))->toByteArray(false))
                .toByteArray()
            + DataFrame(TcpPingRequest(31, 1, 0).toByteArray(false)).toByteArray());
        const auto answers = admin.receive(2);
        QCOMPARE(answers.size(), 2);
        const auto refused = std::dynamic_pointer_cast<CreatePublicRoomResponse>(answers.first());
        QVERIFY(refused);
        QCOMPARE(refused->requestId(), 30);
        QCOMPARE(refused->error().errorCode(), ResponseErrorCode::ServerError);
        const auto pong = std::dynamic_pointer_cast<TcpPingResponse>(answers.last());
        QVERIFY(pong);
        QCOMPARE(pong->requestId(), 31);
        QVERIFY(admin.connection);
    }

    // A login whose new session cannot be stored (a device's session is
    // kept across restarts) is answered as failed, without the session;
    // the connection logs in once the storage takes writes again, instead
    // of waiting for that answer for good.
    void failedLoginAnswered()
    {
        ProcessorTestServer server;
        server.addUserWithPassword(10);
        ProcessorTestClient client = server.connectClient();
        QVERIFY(client);
        QVERIFY(execOnDatabase(server, "CREATE TRIGGER refuse_sessions BEFORE INSERT ON USER_SESSION_SNAPSHOT "
                                       "BEGIN SELECT RAISE(ABORT, 'no room for sessions'); END"));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("DataLayerException")));
        const auto refused = client.exchange<LoginResponse>(
            LoginRequest(21, QStringLiteral("user10"), QStringLiteral("secret"), ClientType::Android,
                         QStringLiteral("device"), true));
        QVERIFY(refused);
        QCOMPARE(refused->status(), LoginResponseStatus::UnknownError);
        QVERIFY(refused->userSessionId().isEmpty());
        QTRY_COMPARE(server.sessions()->userSessionCount(), 0);

        QVERIFY(execOnDatabase(server, "DROP TRIGGER refuse_sessions"));
        const auto login = server.login(client, QStringLiteral("user10"), ClientType::Android, QStringLiteral("device"));
        QVERIFY(login);
        QCOMPARE(login->status(), LoginResponseStatus::Success);
        QCOMPARE(server.sessions()->userSessionCount(), 1);
    }

    // A login whose turn is not stored (its COMMIT fails on a full disk) is
    // answered as failed, and the session it made goes with it: its client
    // never learns the id, and kept, the session would be stored with the
    // live ones once the disk has room, come back at every start and hold a
    // place among its user's sessions until it expired.
    void loginLostWithItsTurnLeavesNoSession()
    {
        ProcessorTestServer server;
        server.addUserWithPassword(10);
        ProcessorTestClient client = server.connectClient();
        QVERIFY(client);
        // The set-up's writes are on disk before the disk fills.
        QCoreApplication::processEvents();
        std::shared_ptr<LoginResponse> lost;
        {
            FileSizeLimit full(4096);
            lost = client.exchange<LoginResponse>(LoginRequest(21, QStringLiteral("user10"), QStringLiteral("secret"),
                                                               ClientType::Android, QStringLiteral("device"), true));
        }
        QVERIFY(lost);
        QVERIFY(lost->status() != LoginResponseStatus::Success);
        QVERIFY(lost->userSessionId().isEmpty());
        QTRY_COMPARE(server.sessions()->userSessionCount(), 0);

        // The whole save that follows a lost write stores no session.
        auto *preserver = server.server.findChild<UserSessionPreserver *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(preserver);
        preserver->saveAllUserSessionSnapshots();
        QCOMPARE(server.data.engine->userSessionSnapshotEngine()->takeAllUserSessionSnapshots().size(), 0);
    }
};

CORVAN_TEST_APPLICATION_MAIN(StorageFailureAnswersTest)
#include "StorageFailureAnswersTest.moc"
