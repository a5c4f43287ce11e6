#include "CorvanServerProgram.h"

#include "client_server_protocol/BasicGlobalPermissionsRequest.h"
#include "client_server_protocol/BasicGlobalPermissionsResponse.h"
#include "client_server_protocol/CreatePublicRoomRequest.h"
#include "client_server_protocol/CreatePublicRoomResponse.h"
#include "client_server_protocol/HandshakeRequest.h"
#include "client_server_protocol/HandshakeResponse.h"
#include "client_server_protocol/LoginRequest.h"
#include "client_server_protocol/LoginResponse.h"
#include "client_server_protocol/RoomsByRoomIdsRequest.h"
#include "client_server_protocol/RoomsByRoomIdsResponse.h"
#include "client_server_protocol/SetBasicGlobalPermissionsRequest.h"
#include "client_server_protocol/SetUserStatusRequest.h"
#include "client_server_protocol/TcpPingRequest.h"
#include "client_server_protocol/TcpPingResponse.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace client_server_protocol;

// The program on a disk that is full: its files cannot grow (a file size
// limit set on the running process). Writes are answered as failures,
// reads and pings go on, nothing committed is lost, and once the limit is
// lifted writes work again without a restart.
class CorvanServerDiskFullTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString storageDir() const { return m_dir.filePath(QStringLiteral("storage")); }

    static bool setFileSizeLimit(qint64 pid, const QString &limit)
    {
        return QProcess::execute(QStringLiteral("prlimit"), {QStringLiteral("--pid"), QString::number(pid),
                                                             QStringLiteral("--fsize=%1:").arg(limit)})
               == 0;
    }

    static QStringList roomNames(const QString &databasePath)
    {
        QStringList names;
        sqlite3 *database = nullptr;
        if (sqlite3_open_v2(databasePath.toUtf8().constData(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt *statement = nullptr;
            if (sqlite3_prepare_v2(database, "SELECT ROOM_NAME FROM ROOM ORDER BY ROOM_ID", -1, &statement, nullptr)
                == SQLITE_OK) {
                while (sqlite3_step(statement) == SQLITE_ROW)
                    names.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
            }
            sqlite3_finalize(statement);
        }
        sqlite3_close(database);
        return names;
    }

    // A column of the user of that name as stored, -1 when there is none.
    static qint64 userColumn(const QString &databasePath, const QByteArray &column, const char *userName)
    {
        qint64 value = -1;
        sqlite3 *database = nullptr;
        if (sqlite3_open_v2(databasePath.toUtf8().constData(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            const QByteArray query = "SELECT " + column + " FROM USER WHERE USER_NAME = ?";
            sqlite3_stmt *statement = nullptr;
            if (sqlite3_prepare_v2(database, query.constData(), -1, &statement, nullptr) == SQLITE_OK) {
                sqlite3_bind_text(statement, 1, userName, -1, SQLITE_STATIC);
                if (sqlite3_step(statement) == SQLITE_ROW)
                    value = sqlite3_column_int64(statement, 0);
            }
            sqlite3_finalize(statement);
        }
        sqlite3_close(database);
        return value;
    }

    // The session rows a next start would restore, -1 when unread.
    static qint64 storedSessionCount(const QString &databasePath)
    {
        qint64 count = -1;
        sqlite3 *database = nullptr;
        if (sqlite3_open_v2(databasePath.toUtf8().constData(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt *statement = nullptr;
            if (sqlite3_prepare_v2(database, "SELECT COUNT(*) FROM USER_SESSION_SNAPSHOT", -1, &statement, nullptr)
                    == SQLITE_OK
                && sqlite3_step(statement) == SQLITE_ROW)
                count = sqlite3_column_int64(statement, 0);
            sqlite3_finalize(statement);
        }
        sqlite3_close(database);
        return count;
    }

private slots:
    void writesFailUntilSpaceReturns()
    {
        CorvanServerProgram server(storageDir());
        const QString password = server.waitForAdminPassword();
        QVERIFY2(!password.isEmpty(), qPrintable(server.output()));
        QVERIFY(server.waitUntilListening());
        const qint64 pid = server.process().processId();

        std::unique_ptr<TlsTestClient> client = adminClientOf(server.port(), password);
        QVERIFY(client);
        const auto before = exchangeWithProgram<CreatePublicRoomResponse>(
            *client, createPublicRoomRequest(3, QStringLiteral("before")));
        QVERIFY(before);
        QCOMPARE(before->error().errorCode(), ResponseErrorCode::NoError);

        // No file of the program may grow past its first page any more.
        QVERIFY(setFileSizeLimit(pid, QStringLiteral("4096")));
        const auto during = exchangeWithProgram<CreatePublicRoomResponse>(
            *client, createPublicRoomRequest(4, QStringLiteral("during")));
        QVERIFY2(during, qPrintable(server.output().right(3000)));
        QCOMPARE(during->error().errorCode(), ResponseErrorCode::ServerError);
        QVERIFY2(!during->error().errorText().isEmpty(), qPrintable(during->toString()));

        // The failed turn's connection is closed, so its client resynchronises;
        // reads and pings go on over a new one.
        QVERIFY(client->waitForDisconnected());
        client = adminClientOf(server.port(), password);
        QVERIFY2(client, qPrintable(server.output().right(3000)));
        const auto read = exchangeWithProgram<RoomsByRoomIdsResponse>(
            *client, RoomsByRoomIdsRequest(5, FlatSet<qint64>{before->createdRoomId()}));
        QVERIFY(read);
        QCOMPARE(read->rooms().size(), 1);
        QCOMPARE(read->rooms().rooms().first().roomName(), QStringLiteral("before"));
        const auto ping = exchangeWithProgram<TcpPingResponse>(*client, TcpPingRequest(6, 1, 0));
        QVERIFY(ping);
        QCOMPARE(ping->error().errorCode(), ResponseErrorCode::NoError);

        // Space returns: the next write is stored, with no restart.
        QVERIFY(setFileSizeLimit(pid, QStringLiteral("unlimited")));
        const auto after = exchangeWithProgram<CreatePublicRoomResponse>(
            *client, createPublicRoomRequest(7, QStringLiteral("after")));
        QVERIFY(after);
        QCOMPARE(after->error().errorCode(), ResponseErrorCode::NoError);

        QCOMPARE(server.stop(SIGTERM), 0);
        const QStringList names =
            roomNames(storageDir() + QStringLiteral("/corvan_server_database_v9.db"));
        QVERIFY2(names.contains(QStringLiteral("before")) && names.contains(QStringLiteral("after"))
                     && !names.contains(QStringLiteral("during")),
                 qPrintable(names.join(QLatin1Char(','))));
    }

    // A change answered as failed is not what the server reads back once
    // space returns: the basic permissions it keeps decoded in memory are
    // read again from the tables, which never took the change.
    void aFailedChangeIsNotReadBack()
    {
        QTemporaryDir dir;
        CorvanServerProgram server(dir.filePath(QStringLiteral("storage")));
        const QString password = server.waitForAdminPassword();
        QVERIFY2(!password.isEmpty(), qPrintable(server.output()));
        QVERIFY(server.waitUntilListening());
        std::unique_ptr<TlsTestClient> client = adminClientOf(server.port(), password);
        QVERIFY(client);
        const auto before =
            exchangeWithProgram<BasicGlobalPermissionsResponse>(*client, BasicGlobalPermissionsRequest(3));
        QVERIFY(before);
        QVERIFY(before->basicGlobalPermissions() != GlobalPermissions::allDenied());

        QVERIFY(setFileSizeLimit(server.process().processId(), QStringLiteral("4096")));
        const auto during = exchangeWithProgram<SetBasicGlobalPermissionsResponse>(
            *client, SetBasicGlobalPermissionsRequest(4, GlobalPermissions::allDenied()));
        QVERIFY2(during, qPrintable(server.output().right(3000)));
        QCOMPARE(during->error().errorCode(), ResponseErrorCode::ServerError);
        QVERIFY(client->waitForDisconnected());
        QVERIFY(setFileSizeLimit(server.process().processId(), QStringLiteral("unlimited")));

        client = adminClientOf(server.port(), password);
        QVERIFY2(client, qPrintable(server.output().right(3000)));
        const auto after =
            exchangeWithProgram<BasicGlobalPermissionsResponse>(*client, BasicGlobalPermissionsRequest(5));
        QVERIFY(after);
        QCOMPARE(after->basicGlobalPermissions().toString(), before->basicGlobalPermissions().toString());
        QCOMPARE(server.stop(SIGTERM), 0);
    }

    // A stop while the disk is full: the last COMMIT, which carries the
    // storage cache's snapshot, fails on the way out. The program ends
    // without a crash, with status 1 for the write it lost, gives its lock
    // back, and starts again.
    void aStopOnAFullDisk()
    {
        QTemporaryDir dir;
        const QString storage = dir.filePath(QStringLiteral("storage"));
        {
            CorvanServerProgram server(storage);
            QVERIFY2(!server.waitForAdminPassword().isEmpty(), qPrintable(server.output()));
            QVERIFY(server.waitUntilListening());
            QVERIFY(setFileSizeLimit(server.process().processId(), QStringLiteral("4096")));
            const int status = server.stop(SIGTERM);
            const QString output = server.output();
            QVERIFY2(status == 1 && !output.contains(QStringLiteral("Sanitizer")), qPrintable(output.right(4000)));
        }
        QVERIFY(!QFile::exists(storage + QStringLiteral("/corvan_server_database_v9.db.lock")));
        CorvanServerProgram again(storage);
        QVERIFY2(again.waitUntilListening(), qPrintable(again.output()));
        QCOMPARE(again.stop(SIGTERM), 0);
    }

    // A start on a full disk cannot write its lock file: it ends with status
    // 1 and says so, not that another server holds the storage, and leaves
    // no lock file behind; once space returns the next start runs.
    void aStartOnAFullDisk()
    {
        QTemporaryDir dir;
        const QString storage = dir.filePath(QStringLiteral("storage"));
        {
            CorvanServerProgram server(storage, {}, QProcessEnvironment::systemEnvironment(),
                                       {QStringLiteral("prlimit"), QStringLiteral("--fsize=0")});
            QCOMPARE(server.waitForExit(), 1);
            const QString output = server.output();
            QVERIFY2(output.contains(QStringLiteral("Cannot create the database lock file"))
                         && !output.contains(QStringLiteral("locked by another process")),
                     qPrintable(output.right(3000)));
        }
        QVERIFY(!QFile::exists(storage + QStringLiteral("/corvan_server_database_v9.db.lock")));
        CorvanServerProgram again(storage);
        QVERIFY2(again.waitUntilListening(), qPrintable(again.output()));
        QCOMPARE(again.stop(SIGTERM), 0);
    }

    // The deletion of a user, a second after his mark, in a turn the full
    // disk rolls back: he stays marked with all his rows, and once space
    // returns and a write is stored again, he is deleted, without a restart.
    void aDeletionLostOnAFullDiskIsDoneWhenSpaceReturns()
    {
        QTemporaryDir dir;
        CorvanServerProgram server(dir.filePath(QStringLiteral("storage")));
        const QString password = server.waitForAdminPassword();
        QVERIFY2(!password.isEmpty(), qPrintable(server.output()));
        QVERIFY(server.waitUntilListening());
        const QString database = dir.filePath(QStringLiteral("storage/corvan_server_database_v9.db"));
        const qint64 bob = userColumn(database, "USER_ID", "bob");
        QVERIFY(bob > 0);
        std::unique_ptr<TlsTestClient> client = adminClientOf(server.port(), password);
        QVERIFY(client);
        const auto marked = exchangeWithProgram<SetUserStatusResponse>(
            *client, SetUserStatusRequest(3, bob, UserStatus::DeletionInProgress));
        QVERIFY(marked);
        QCOMPARE(marked->error().errorCode(), ResponseErrorCode::NoError);

        QVERIFY(setFileSizeLimit(server.process().processId(), QStringLiteral("4096")));
        QTRY_VERIFY_WITH_TIMEOUT(server.output().contains(QStringLiteral("Starting to delete a user:")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(
            server.output().contains(QStringLiteral("The writes of a turn could not be stored")), 10000);
        QVERIFY(setFileSizeLimit(server.process().processId(), QStringLiteral("unlimited")));
        QCOMPARE(userColumn(database, "ACCOUNT_STATUS", "bob"), qint64(UserStatus::DeletionInProgress));

        client = adminClientOf(server.port(), password);
        QVERIFY2(client, qPrintable(server.output().right(3000)));
        const auto room = exchangeWithProgram<CreatePublicRoomResponse>(
            *client, createPublicRoomRequest(4, QStringLiteral("after")));
        QVERIFY(room);
        QCOMPARE(room->error().errorCode(), ResponseErrorCode::NoError);
        QTRY_COMPARE_WITH_TIMEOUT(userColumn(database, "USER_ID", "bob"), qint64(-1), 10000);
        QCOMPARE(server.stop(SIGTERM), 0);
    }

    // A web log-in whose turn the full disk rolls back is answered 500 with
    // no cookie; once space returns, the whole save of the sessions that
    // follows a lost write (here the stop's) stores no session for it.
    void aWebLoginLostOnAFullDiskLeavesNoSession()
    {
        QTemporaryDir dir;
        CorvanServerProgram server(dir.filePath(QStringLiteral("storage")));
        const QString password = server.waitForAdminPassword();
        QVERIFY2(!password.isEmpty(), qPrintable(server.output()));
        QVERIFY(server.waitUntilListening());

        QVERIFY(setFileSizeLimit(server.process().processId(), QStringLiteral("4096")));
        QProcess curl;
        curl.start(QStringLiteral("curl"),
                   {QStringLiteral("-sSk"), QStringLiteral("-i"), QStringLiteral("--max-time"), QStringLiteral("30"),
                    QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("--data-binary"),
                    QStringLiteral("{\"userName\": \"admin\", \"password\": \"%1\"}").arg(password),
                    QStringLiteral("https://127.0.0.1:%1/api/v1/login").arg(server.port())});
        QVERIFY(curl.waitForFinished(40000));
        const QByteArray answer = curl.readAllStandardOutput();
        QVERIFY2(answer.startsWith("HTTP/1.1 500") && !answer.contains("CorvanUserSessionId"), answer.constData());
        QVERIFY(setFileSizeLimit(server.process().processId(), QStringLiteral("unlimited")));

        QCOMPARE(server.stop(SIGTERM), 0);
        QVERIFY2(server.output().contains(QStringLiteral("stored whole again after a lost write")),
                 qPrintable(server.output().right(3000)));
        QCOMPARE(storedSessionCount(dir.filePath(QStringLiteral("storage/corvan_server_database_v9.db"))), qint64(0));
    }
};

QTEST_GUILESS_MAIN(CorvanServerDiskFullTest)
#include "CorvanServerDiskFullTest.moc"
