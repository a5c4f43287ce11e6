/*
 * Drives the server program from outside, through curl for the web API and through the binary
 * protocol's TLS client for room set-up. The first test follows one session from login to status
 * and then tries plain HTTP on the same port. The second starts the program three times on one
 * storage folder, so what a start leaves behind, such as a room or a session, is what the next one
 * is checked against. The static curl helper turns each call into a status number and a JSON
 * object, which the checks then compare.
 */
#include "CorvanServerProgram.h"

#include "client_server_protocol/CreatePublicRoomResponse.h"
#include "client_server_protocol/SetAutoAddNewUsersToRoomRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// The program serves the web API on its one port: curl logs in over TLS,
// reads by the session, and is sent to https when it speaks plain HTTP.
class CorvanServerWebApiTest : public QObject
{
    Q_OBJECT

    // The status and the body of one curl call; the certificate is the
    // program's own, not checked.
    static QPair<int, QJsonObject> curl(const QStringList &arguments, QByteArray *head = nullptr)
    {
        // The options silence the progress display but keep error messages, skip the certificate
        // check, and put the response head in front of the body. Curl's own limit of 30 seconds is
        // shorter than the 40 waited here, so a stalled request normally ends with curl giving up.
        QProcess process;
        process.start(QStringLiteral("curl"),
                      QStringList{QStringLiteral("-sSk"), QStringLiteral("-i"), QStringLiteral("--max-time"),
                                  QStringLiteral("30")}
                          + arguments);
        // A status of -1 matches no expected HTTP status, so a curl that could not start or did
        // not end fails the caller's comparison.
        if (!process.waitForFinished(40000))
            return {-1, {}};
        const QByteArray out = process.readAllStandardOutput();
        // An empty line ends the head, so the first double line break separates it from the body,
        // which starts 4 bytes further on.
        const qsizetype headEnd = out.indexOf("\r\n\r\n");
        if (head)
            *head = out.left(headEnd);
        // The status is the second word of the first line: "HTTP/1.1 200 OK" gives 200. Output
        // without a second word gives 0, and a body that is not a JSON object gives an empty
        // object.
        return {out.split(' ').value(1).toInt(), QJsonDocument::fromJson(out.mid(headEnd + 4)).object()};
    }

private slots:
    void loginAndStatus()
    {
        QTemporaryDir dir;
        CorvanServerProgram server(dir.filePath(QStringLiteral("storage")));
        const QString password = server.waitForAdminPassword();
        QVERIFY2(!password.isEmpty(), qPrintable(server.output()));
        // The port is put into the base address next, so the server has to be listening by then.
        QVERIFY(server.waitUntilListening());
        const QString base = QStringLiteral("https://127.0.0.1:%1/api/v1/").arg(server.port());

        const auto login = curl({QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("--data-binary"),
                                 QStringLiteral("{\"userName\": \"admin\", \"password\": \"%1\"}").arg(password),
                                 base + QStringLiteral("login")});
        QCOMPARE(login.first, 200);
        const QString sessionId = login.second.value(QLatin1String("userSessionId")).toString();
        QCOMPARE(sessionId.size(), 64);

        // The session id from the login is sent as a bearer token, and the reply must name the
        // same session.
        const auto status = curl({QStringLiteral("-H"), QStringLiteral("Authorization: Bearer ") + sessionId,
                                  base + QStringLiteral("status")});
        QCOMPARE(status.first, 200);
        QCOMPARE(status.second.value(QLatin1String("userSessionId")).toString(), sessionId);

        QByteArray head;
        // Curl is not told to follow redirects, so the 301 itself is seen here. The head is
        // fetched because the target address stands there and not in the body.
        const auto plain = curl({QStringLiteral("http://127.0.0.1:%1/api/v1/status").arg(server.port())}, &head);
        QCOMPARE(plain.first, 301);
        QVERIFY2(head.contains(QStringLiteral("Location: https://127.0.0.1:%1/api/v1/status").arg(server.port()).toLatin1()),
                 head.constData());
        // No log line carries the password or the session id; the password
        // stands only in the first start's greeting on standard output.
        QVERIFY(!server.output().contains(sessionId, Qt::CaseInsensitive));
        QCOMPARE(server.standardOutput().count(password), 1);
        QCOMPARE(server.output().count(password), 1);
    }

    // The commands of the command line reach the server as a request's
    // change would: a created administrator joins the rooms that add new
    // users, and a changed password ends the sessions a restart restores.
    void startCommands()
    {
        using namespace client_server_protocol;
        QTemporaryDir dir;
        const QString storageDir = dir.filePath(QStringLiteral("storage"));
        // Gives the session id, or an empty string when the reply has none, so callers test for
        // emptiness to tell whether the login worked.
        const auto login = [](quint16 port, const QString &userName, const QString &password) {
            return curl({QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("--data-binary"),
                         QStringLiteral("{\"userName\": \"%1\", \"password\": \"%2\"}").arg(userName, password),
                         QStringLiteral("https://127.0.0.1:%1/api/v1/login").arg(port)})
                .second.value(QLatin1String("userSessionId"))
                .toString();
        };
        const auto get = [](quint16 port, const QString &sessionId, const QString &path) {
            return curl({QStringLiteral("-H"), QStringLiteral("Authorization: Bearer ") + sessionId,
                         QStringLiteral("https://127.0.0.1:%1/api/v1/").arg(port) + path});
        };
        // Declared outside the blocks because the session opened in the first run is tried again
        // in the second and the third.
        QString adminSessionId;
        {
            // Each of the first two servers lives in its own block, so it is stopped and destroyed
            // before the next one opens the same storage folder.
            CorvanServerProgram server(storageDir);
            const QString password = server.waitForAdminPassword();
            QVERIFY(server.waitUntilListening());
            const std::unique_ptr<TlsTestClient> admin = adminClientOf(server.port(), password);
            QVERIFY(admin);
            const auto room = exchangeWithProgram<CreatePublicRoomResponse>(
                *admin, createPublicRoomRequest(3, QStringLiteral("lobby")));
            QVERIFY(room && room->createdRoomId() > 0);
            // The arguments are positional and must be appended in the order in which fromArgs
            // reads them: the number after the room request's 3, the room's id, then the flag
            // switched on.
            ArgList autoAddArgs;
            autoAddArgs.appendInt32(4);
            autoAddArgs.appendInt64(room->createdRoomId());
            autoAddArgs.appendBool(true);
            const auto autoAdd = exchangeWithProgram<SetAutoAddNewUsersToRoomResponse>(
                *admin, SetAutoAddNewUsersToRoomRequest::fromArgs(autoAddArgs));
            QVERIFY(autoAdd && autoAdd->error().errorCode() == ResponseErrorCode::NoError);
            adminSessionId = login(server.port(), QStringLiteral("admin"), password);
            QVERIFY(!adminSessionId.isEmpty());
            // The exit must be orderly with code 0, and it comes before the next start, which
            // relies on the stored room, setting and session.
            QCOMPARE(server.stop(SIGTERM), 0);
        }
        {
            CorvanServerProgram server(storageDir, {QStringLiteral("--create-admin"), QStringLiteral("--username"),
                                                    QStringLiteral("root"), QStringLiteral("--password"),
                                                    QStringLiteral("Root-pass-1")});
            QVERIFY(server.waitUntilListening());
            // This user was never added to a room by the test, so finding the lobby in its list
            // shows that the automatic adding took place.
            const QString rootSessionId = login(server.port(), QStringLiteral("root"), QStringLiteral("Root-pass-1"));
            const auto rooms = get(server.port(), rootSessionId, QStringLiteral("rooms"));
            QCOMPARE(rooms.first, 200);
            const QJsonArray joined = rooms.second.value(QLatin1String("rooms")).toArray();
            // Searches by name because the list may hold other rooms too; on failure the whole
            // reply is printed.
            QVERIFY2(std::any_of(joined.begin(), joined.end(),
                                 [](const QJsonValue &room) {
                                     return room.toObject().value(QLatin1String("displayName")).toString()
                                            == QLatin1String("lobby");
                                 }),
                     QJsonDocument(rooms.second).toJson().constData());
            // The first run's session still works after a plain restart. Without this check, the
            // 401 in the third run could come from the restart and not from the changed password.
            QCOMPARE(get(server.port(), adminSessionId, QStringLiteral("status")).first, 200);
            QCOMPARE(server.stop(SIGTERM), 0);
        }
        CorvanServerProgram server(storageDir, {QStringLiteral("--change-password"), QStringLiteral("--username"),
                                                QStringLiteral("admin"), QStringLiteral("--password"),
                                                QStringLiteral("New-pass-12345")});
        QVERIFY(server.waitUntilListening());
        // The same session id that gave 200 in the second run is now refused, while the new
        // password opens a fresh session.
        QCOMPARE(get(server.port(), adminSessionId, QStringLiteral("status")).first, 401);
        QVERIFY(!login(server.port(), QStringLiteral("admin"), QStringLiteral("New-pass-12345")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(CorvanServerWebApiTest)

#include "CorvanServerWebApiTest.moc"
