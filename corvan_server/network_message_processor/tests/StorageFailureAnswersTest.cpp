#include "ProcessorTestRequests.h"

#include "client_server_protocol/CreatePublicRoomRequest.h"
#include "client_server_protocol/CreatePublicRoomResponse.h"
#include "client_server_protocol/TcpPingRequest.h"
#include "client_server_protocol/TcpPingResponse.h"

#include <QTest>

#include <sqlite3.h>

using namespace client_server_protocol;
using namespace processor_test_requests;

// A request whose handler meets a storage failure is answered as a server
// error, and the messages read with it are served all the same.
class StorageFailureAnswersTest : public QObject
{
    Q_OBJECT

    // Another connection to the database makes every new room fail to insert.
    static bool refuseNewRooms(const QString &databasePath)
    {
        sqlite3 *database = nullptr;
        bool isDone = sqlite3_open(databasePath.toUtf8().constData(), &database) == SQLITE_OK
                      && sqlite3_exec(database,
                                      "CREATE TRIGGER refuse_rooms BEFORE INSERT ON ROOM "
                                      "BEGIN SELECT RAISE(ABORT, 'no room for rooms'); END",
                                      nullptr, nullptr, nullptr)
                             == SQLITE_OK;
        sqlite3_close(database);
        return isDone;
    }

private slots:
    void failedWriteAnsweredAndPingServed()
    {
        ProcessorTestServer server;
        server.addUserWithPassword(12, UserStatus::Active, true);
        ProcessorTestClient admin = loggedIn(server, 12);
        QVERIFY(admin);
        QVERIFY(refuseNewRooms(server.data.folder.filePath(QStringLiteral("corvan.db"))));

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
};

QTEST_GUILESS_MAIN(StorageFailureAnswersTest)
#include "StorageFailureAnswersTest.moc"
