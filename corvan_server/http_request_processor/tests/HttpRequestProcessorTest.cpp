/*
 * Starts a whole server for each test row and checks what a client gets back for requests on one
 * port that takes both plain HTTP and TLS. Most tests are table driven: a data method fills rows,
 * and its test sends one request per row through the fixture's curl wrapper and compares status,
 * headers and JSON. Two tests write raw bytes to sockets instead, because they depend on how a
 * request is split or on control characters in it. Waits have to spin the event loop, since the
 * server answers from it.
 */
#include "HttpApiTestServer.h"

#include "TestApplication.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <QTest>

// The front door and the route table, through curl on the server's shared
// TLS port.
class HttpRequestProcessorTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<HttpApiTestServer> m_server;
    // Hex id of the web session init() opens for user 10; tests send it as a Bearer value.
    QString m_session;

private slots:
    // Qt Test calls this before each data row, not once per test function, so a row that changes
    // state, such as the logout, cannot affect the next one.
    void init()
    {
        m_server = std::make_unique<HttpApiTestServer>();
        m_server->addUser(10);
        m_server->data.addRoom(5);
        m_server->data.addMember(10, 5);
        m_session = m_server->addSession(10);
    }
    // Runs after failed rows too. Without the reset, the next init() would build its new server
    // while the old one still existed.
    void cleanup() { m_server.reset(); }

    void routes_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("withSession");
        QTest::addColumn<int>("status");
        // Null: a successful answer, without "errorText".
        QTest::addColumn<QString>("errorText");

        // Both failures answer 400, so only the text shows which check refused the request. Pairs
        // of rows with and without a session use this to show that credentials are checked before
        // the route.
        const QString noCredentials = QStringLiteral("The Authorization HTTP-header or CorvanUserSessionId cookie expected");
        const QString wrongPath = QStringLiteral("Wrong request path");
        // The null QString() matters: routes() tests isNull(), so an empty but non-null text would
        // demand an "errorText" member.
        QTest::newRow("status") << "GET" << "/api/v1/status" << true << 200 << QString();
        QTest::newRow("status, no credentials") << "GET" << "/api/v1/status" << false << 400 << noCredentials;
        QTest::newRow("rooms") << "GET" << "/api/v1/rooms" << true << 200 << QString();
        QTest::newRow("users") << "GET" << "/api/v1/users" << true << 200 << QString();
        QTest::newRow("room permissions") << "GET" << "/api/v1/room-permissions/5" << true << 200 << QString();
        QTest::newRow("room permissions, no id") << "GET" << "/api/v1/room-permissions/" << true << 400 << wrongPath;
        QTest::newRow("room permissions, not a number")
            << "GET" << "/api/v1/room-permissions/5a" << true << 400 << wrongPath;
        QTest::newRow("logout") << "POST" << "/api/v1/logout" << true << 200 << QString();
        QTest::newRow("logout by GET") << "GET" << "/api/v1/logout" << true << 400 << wrongPath;
        QTest::newRow("status by POST") << "POST" << "/api/v1/status" << true << 400 << wrongPath;
        QTest::newRow("status in upper case") << "GET" << "/api/v1/STATUS" << true << 400 << wrongPath;
        QTest::newRow("trailing slash") << "GET" << "/api/v1/rooms/" << true << 400 << wrongPath;
        // Login by GET gets no exemption from authentication: without a session it fails on
        // credentials, and with one it turns out to have no route.
        QTest::newRow("login by GET is authenticated") << "GET" << "/api/v1/login" << false << 400 << noCredentials;
        QTest::newRow("login by GET, authenticated") << "GET" << "/api/v1/login" << true << 400 << wrongPath;
        QTest::newRow("other version") << "GET" << "/api/v2/status" << true << 400 << wrongPath;
        QTest::newRow("other version, no credentials") << "GET" << "/api/v2/status" << false << 400 << noCredentials;
        // With a query the path is no longer the event probe and is handled as an ordinary API
        // request. The status route below, in contrast, still matches with a query.
        QTest::newRow("event path with a query") << "GET" << "/api/v1/events?x=1" << false << 400 << noCredentials;
        QTest::newRow("event path with a query, authenticated")
            << "GET" << "/api/v1/events?x=1" << true << 400 << wrongPath;
        QTest::newRow("status with a query") << "GET" << "/api/v1/status?x=1" << true << 200 << QString();
        QTest::newRow("no route of PUT") << "PUT" << "/api/v1/rooms" << true << 400 << wrongPath;
    }

    // Every API answer is JSON with "httpStatusCode", and "errorText" on a
    // failure, after the CORS and cache headers.
    void routes()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(bool, withSession);
        QFETCH(int, status);
        QFETCH(QString, errorText);

        // Without a session the authorization is a null string, for which request() sends no
        // Authorization header at all.
        const CurlAnswer answer =
            m_server->request(method, path, withSession ? QStringLiteral("Bearer ") + m_session : QString());
        // curl exits with 0 on a 400 as well, as it runs without its fail option; another code
        // means the transfer itself broke.
        QCOMPARE(answer.exitCode, 0);
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.headers.value("content-type"), QByteArray("application/json"));
        QCOMPARE(answer.headers.value("cache-control"), QByteArray("private, max-age=0, s-maxage=0, no-cache, no-store"));
        QVERIFY(!answer.headers.contains("access-control-allow-origin"));
        const QJsonObject json = answer.json();
        // A missing member reads as 0, which no row expects, so this also proves that the member
        // is there.
        QCOMPARE(json.value(QLatin1String("httpStatusCode")).toInt(), status);
        QCOMPARE(json.contains(QLatin1String("errorText")), !errorText.isNull());
        if (!errorText.isNull())
            QCOMPARE(answer.errorText(), errorText);
    }

    // The exact probe, split, goes to the event WebSocket over the TLS the
    // port already set up: the upgrade is answered, no HTTP error.
    void eventProbeOverTls()
    {
        QSslSocket client;
        client.setPeerVerifyMode(QSslSocket::VerifyNone);
        // The spy must exist before the connect call, or the signal could be missed. Its wait()
        // runs the event loop, which the server needs for its side of the handshake.
        QSignalSpy encrypted(&client, &QSslSocket::encrypted);
        client.connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_server->port());
        QVERIFY(encrypted.wait(10000));
        // The flush between the writes cuts the target inside "events", so the server may have to
        // decide on "/api/v1/ev" before the rest arrives.
        client.write("GET /api/v1/ev");
        client.flush();
        client.write("ents HTTP/1.1\r\nHost: h\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                     "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
        QVERIFY(QTest::qWaitFor([&] { return client.bytesAvailable() > 0 && client.canReadLine(); }, 10000));
        QCOMPARE(client.readLine().trimmed(), QByteArray("HTTP/1.1 101 Switching Protocols"));
    }

    // The same path and session answer 200 to GET, so the 400 comes from the method. A HEAD answer
    // has no body, which leaves only the status and headers to check.
    void headOfAnApiPathIsNoRoute()
    {
        const CurlAnswer answer = m_server->request(QStringLiteral("HEAD"), QStringLiteral("/api/v1/status"),
                                                    QStringLiteral("Bearer ") + m_session);
        QCOMPARE(answer.status, 400);
        QCOMPARE(answer.headers.value("content-type"), QByteArray("application/json"));
    }

    // The last argument of each row is a shorthand target that frontDoor() expands. An empty
    // location means that no such header is expected.
    void frontDoor_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<bool>("hasCorsHeaders");

        // The redirect takes host and port from the Host header, not from the listening socket,
        // and leaves %41 undecoded instead of turning it into "A".
        QTest::newRow("unencrypted: redirect with the target as sent")
            << QStringList{"-H", "Host: corvan.example:8443", "http:/app.js?v=2&x=%41"} << 301
            << QByteArray("https://corvan.example:8443/app.js?v=2&x=%41") << false;
        QTest::newRow("unencrypted login: redirect too")
            << QStringList{"-X", "POST", "-H", "Host: h", "-d", "{}", "http:/api/v1/login"} << 301
            << QByteArray("https://h/api/v1/login") << false;
        // curl drops a header given as a name and colon without a value, so these requests carry
        // no Host.
        QTest::newRow("no host") << QStringList{"-H", "Host:", "https:/api/v1/status"} << 400 << QByteArray() << false;
        QTest::newRow("no host, login") << QStringList{"-H", "Host:", "-X", "POST", "-d", "{}", "https:/api/v1/login"}
                                        << 400 << QByteArray() << false;
        // A redirect is built from the Host, so without one even a plain request gets 400 instead
        // of 301.
        QTest::newRow("no host, unencrypted") << QStringList{"-H", "Host:", "http:/api/v1/status"} << 400
                                              << QByteArray() << false;
        QTest::newRow("options, not authenticated") << QStringList{"-X", "OPTIONS", "https:/api/v1/rooms"} << 200
                                                    << QByteArray() << true;
        QTest::newRow("options, any path") << QStringList{"-X", "OPTIONS", "https:/nowhere"} << 200 << QByteArray()
                                           << true;
        QTest::newRow("outside the API and the web client") << QStringList{"https:/logo.png"} << 404 << QByteArray() << true;
        // The API prefix is case-sensitive: "/API/" falls outside it and gives 404, whereas
        // "/api/v1/STATUS" is inside it and gives 400.
        QTest::newRow("API in another case") << QStringList{"https:/API/v1/status"} << 404 << QByteArray() << true;
    }

    // The redirect names the Host and target as sent, line breaks and NUL
    // blanked: a bare CR in either split the answer's head, which a reader
    // that ends lines at CR took as a header of the client's choosing.
    void redirectKeepsPeerLineBreaksInItsLine_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<QByteArray>("location");

        QTest::newRow("CR in the host") << QByteArray("/x") << QByteArray("h\rSet-Cookie: a=1")
                                        << QByteArray("https://h Set-Cookie: a=1/x");
        QTest::newRow("CR in the target") << QByteArray("/x\rSet-Cookie:a=1") << QByteArray("h")
                                          << QByteArray("https://h/x Set-Cookie:a=1");
        QTest::newRow("CRs that end the head") << QByteArray("/\r\rHTTP/1.1") << QByteArray("h")
                                               << QByteArray("https://h/  HTTP/1.1");
        // The explicit length 8 keeps the bytes after the NUL; without it the array would end at
        // "h".
        QTest::newRow("NUL in the host") << QByteArray("/") << QByteArray("h\0X-A: 1", 8)
                                         << QByteArray("https://h X-A: 1/");
    }

    void redirectKeepsPeerLineBreaksInItsLine()
    {
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, host);
        QFETCH(QByteArray, location);

        // A raw socket sends the control characters unchanged and shows the answer's bytes as they
        // came, while curl() trims each header line.
        QTcpSocket client;
        client.connectToHost(QStringLiteral("127.0.0.1"), m_server->port());
        QVERIFY(client.waitForConnected(10000));
        client.write("GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\n\r\n");
        QByteArray head;
        QVERIFY(QTest::qWaitFor(
            [&] {
                // The head may arrive in pieces and readAll() drains the socket, so the pieces are
                // collected across polls.
                head += client.readAll();
                return head.contains("\r\n\r\n");
            },
            10000));
        // This also cuts the last header line's own CR LF. Split at LF, every line but the last
        // therefore still ends in CR, which is why the checks treat the last one separately.
        head.truncate(head.indexOf("\r\n\r\n"));
        const QList<QByteArray> lines = head.split('\n');
        QCOMPARE(lines.constFirst(), QByteArray("HTTP/1.1 301 Moved Permanently\r"));
        QByteArrayList locations;
        for (const QByteArray &line : lines) {
            // Every line ends in CR LF and holds no other CR or NUL.
            QVERIFY2(line.indexOf('\r') == line.size() - 1 || line == lines.constLast(), line.constData());
            QVERIFY(!line.contains('\0'));
            if (line.startsWith("Location: "))
                locations.append(line.mid(10).chopped(line.endsWith('\r') ? 1 : 0));
        }
        QVERIFY(!lines.constLast().contains('\r'));
        // Comparing the whole list also fails on a second Location line.
        QCOMPARE(locations, QByteArrayList{location});
    }

    // The rules before any routing: none of these answers has a body.
    void frontDoor()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QByteArray, location);
        QFETCH(bool, hasCorsHeaders);

        // "scheme:/path" stands for the server's URL of that scheme.
        QString target = arguments.takeLast();
        // "https:/api/v1/status" splits at its first colon into path "/api/v1/status" and scheme
        // "https"; url() adds the address and the port, known only once the server listens.
        target = m_server->url(target.section(QLatin1Char(':'), 1), target.section(QLatin1Char(':'), 0, 0));
        const CurlAnswer answer = m_server->curl(arguments + QStringList{target});
        QCOMPARE(answer.exitCode, 0);
        QCOMPARE(answer.status, status);
        // value() gives an empty array for a missing header, so an empty expectation matches its
        // absence.
        QCOMPARE(answer.headers.value("location"), location);
        QCOMPARE(answer.headers.value("access-control-allow-methods"),
                 hasCorsHeaders ? QByteArray("HEAD, GET, OPTIONS, POST, PUT, DELETE") : QByteArray());
        QCOMPARE(answer.headers.value("access-control-allow-headers"),
                 hasCorsHeaders ? QByteArray("Authorization, Origin, X-Requested-With, Content-Type, Accept, X-Filter")
                                : QByteArray());
        QCOMPARE(answer.headers.contains("cache-control"), hasCorsHeaders);
        QCOMPARE(answer.body, QByteArray());
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included after the
// definition.
CORVAN_TEST_APPLICATION_MAIN(HttpRequestProcessorTest)

#include "HttpRequestProcessorTest.moc"
