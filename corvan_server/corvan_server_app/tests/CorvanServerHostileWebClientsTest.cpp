#include "CorvanServerProgram.h"
#include "ProcessProbe.h"

#include "client_server_protocol/CreatePublicRoomResponse.h"
#include "client_server_protocol/CreateTextMessageRequest.h"
#include "client_server_protocol/TcpPingRequest.h"
#include "client_server_protocol/TcpPingResponse.h"
#include "client_server_protocol/TextMessageFrameBudget.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

#include <functional>
#include <memory>
#include <vector>

using namespace client_server_protocol;

namespace {

// One answer read off a raw connection.
struct HostileWebAnswer
{
    int status = 0;
    QByteArray head;
    QByteArray body;
};

// HTTPS spoken by hand on the program's port: whatever bytes the test
// sends, and every byte that comes back, until it stops reading.
class HostileWebClient : public QObject
{
public:
    HostileWebClient()
    {
        m_socket.setPeerVerifyMode(QSslSocket::VerifyNone);
        connect(&m_socket, &QSslSocket::readyRead, this, [this] {
            if (m_reading)
                m_received += m_socket.readAll();
        });
    }

    bool connectTo(quint16 port)
    {
        m_socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        return QTest::qWaitFor([this] { return m_socket.isEncrypted() || !isConnected(); }, 20000)
               && m_socket.isEncrypted();
    }
    void send(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        m_socket.flush();
    }
    bool isConnected() const { return m_socket.state() != QAbstractSocket::UnconnectedState; }
    void stopReading()
    {
        m_reading = false;
        m_socket.setReadBufferSize(4096);
    }
    void resumeReading()
    {
        m_reading = true;
        m_socket.setReadBufferSize(0);
        m_received += m_socket.readAll();
    }

    // The answers complete so far; their lengths come from Content-Length.
    QList<HostileWebAnswer> answers() const
    {
        QList<HostileWebAnswer> answers;
        qsizetype at = 0;
        for (;;) {
            const qsizetype headEnd = m_received.indexOf("\r\n\r\n", at);
            if (headEnd < 0)
                return answers;
            HostileWebAnswer answer;
            answer.head = m_received.mid(at, headEnd + 4 - at);
            answer.status = answer.head.split(' ').value(1).toInt();
            qint64 length = 0;
            for (const QByteArray &line : answer.head.split('\n')) {
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
            if (m_received.size() < headEnd + 4 + length)
                return answers;
            answer.body = m_received.mid(headEnd + 4, length);
            answers.append(answer);
            at = headEnd + 4 + length;
        }
    }
    bool waitForAnswers(qsizetype count, int timeout = 60000)
    {
        return QTest::qWaitFor([&] { return answers().size() >= count; }, timeout);
    }

private:
    QSslSocket m_socket;
    QByteArray m_received;
    bool m_reading = true;
};

QByteArray hostileWebRequest(const QByteArray &method, const QByteArray &target, const QByteArray &headers = {},
                             const QByteArray &body = {})
{
    QByteArray request = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers;
    if (!body.isNull())
        request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return request + "\r\n" + body;
}

// A multipart body of one JSON part with the message and one small file.
QByteArray hostileWebUpload(const QByteArray &json)
{
    return "--B\r\nContent-Disposition: form-data; name=\"json\"\r\nContent-Type: application/json\r\n\r\n" + json
           + "\r\n--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.txt\"\r\n\r\nfile\r\n--B--\r\n";
}

} // namespace

// Careless and hostile web clients of the real program, over raw TLS
// connections: each is closed, paced or refused as it deserves, nothing
// of what it sent is stored against the bounds, and a well-behaved binary
// client is served all the while.
class CorvanServerHostileWebClientsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The program's own folder for temporary files.
    QTemporaryDir m_temporaryFiles;
    std::unique_ptr<CorvanServerProgram> m_server;
    QString m_password;
    std::unique_ptr<TlsTestClient> m_observer;
    QByteArray m_session;
    qint64 m_roomId = 0;
    qint32 m_nextRequestId = 100;

    // Sends the observer's request and counts the messages created until
    // its answer comes; -1 without an answer. The answer's error, if any,
    // goes to *error.
    int observerExchange(const NetworkMessage &request, qint32 requestId, ResponseError *error = nullptr)
    {
        m_observer->sendPayload(request.toByteArray(false));
        int created = 0;
        for (;;) {
            if (m_observer->payloadCount() == 0 && !m_observer->waitForPayloads(1, CorvanServerProgram::Wait))
                return -1;
            for (const QByteArray &payload : m_observer->takePayloads()) {
                const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(payload));
                if (message && message->type() == NetworkMessageType::TextMessageCreatedEvent)
                    ++created;
                const auto *response = dynamic_cast<const Response *>(message.get());
                if (response && response->requestId() == requestId) {
                    if (error)
                        *error = response->error();
                    return created;
                }
            }
        }
    }

    int observerPing()
    {
        ++m_nextRequestId;
        return observerExchange(TcpPingRequest(m_nextRequestId, 1, 0), m_nextRequestId);
    }

    bool servedUntil(const std::function<bool()> &condition, int timeout = CorvanServerProgram::Wait)
    {
        QDeadlineTimer deadline(timeout);
        while (!condition()) {
            if (deadline.hasExpired() || observerPing() < 0)
                return false;
            QTest::qWait(500);
        }
        return true;
    }

    HostileWebAnswer exchange(const QByteArray &request)
    {
        HostileWebClient client;
        if (!client.connectTo(m_server->port()))
            return {};
        client.send(request);
        if (!client.waitForAnswers(1))
            return {};
        return client.answers().first();
    }

    QByteArray bearer() const { return "Authorization: Bearer " + m_session + "\r\n"; }

    QStringList temporaryFiles() const
    {
        return QDir(m_temporaryFiles.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    // Once through, so that what every answer needs is in place.
    static bool answersOnce(quint16 port, const QByteArray &request)
    {
        HostileWebClient client;
        if (!client.connectTo(port))
            return false;
        client.send(request);
        return client.waitForAnswers(1);
    }

    // Connected clients that have sent the requests and read nothing; fewer
    // when one could not connect.
    static std::vector<std::unique_ptr<HostileWebClient>> clientsNotReading(quint16 port, int count,
                                                                            const QByteArray &requests)
    {
        std::vector<std::unique_ptr<HostileWebClient>> clients;
        for (int i = 0; i < count; ++i) {
            auto client = std::make_unique<HostileWebClient>();
            if (!client->connectTo(port))
                break;
            client->stopReading();
            client->send(requests);
            clients.push_back(std::move(client));
        }
        return clients;
    }

    // An 8 MiB file "app.js" in a new web root: more than a socket holds unread.
    static QByteArray largeWebRootFile(const QString &webRoot)
    {
        QByteArray content;
        for (int i = 0; content.size() < 8 * 1024 * 1024; ++i)
            content += QByteArray::number(i).rightJustified(15, '0') + '\n';
        QFile file(webRoot + QStringLiteral("/app.js"));
        if (!QDir().mkpath(webRoot) || !file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return QByteArray();
        return content;
    }

private slots:
    void initTestCase()
    {
        QProcessEnvironment environment = CorvanServerProgram::smallQuarantineEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), m_temporaryFiles.path());
        m_server = std::make_unique<CorvanServerProgram>(m_dir.filePath(QStringLiteral("storage")), QStringList(),
                                                         environment);
        m_password = m_server->waitForAdminPassword();
        QVERIFY2(!m_password.isEmpty(), qPrintable(m_server->output()));
        QVERIFY(m_server->waitUntilListening());
        m_observer = adminClientOf(m_server->port(), m_password);
        QVERIFY(m_observer);
        const auto room = exchangeWithProgram<CreatePublicRoomResponse>(
            *m_observer, createPublicRoomRequest(++m_nextRequestId, QStringLiteral("hostile")));
        QVERIFY(room && room->error().errorCode() == ResponseErrorCode::NoError);
        m_roomId = room->createdRoomId();
        const HostileWebAnswer login = exchange(hostileWebRequest(
            "POST", "/api/v1/login", {},
            QStringLiteral("{\"userName\": \"admin\", \"password\": \"%1\"}").arg(m_password).toUtf8()));
        QCOMPARE(login.status, 200);
        m_session = QJsonDocument::fromJson(login.body).object().value(QLatin1String("userSessionId")).toString().toLatin1();
        QCOMPARE(m_session.size(), 64);
        QVERIFY(observerPing() >= 0);
    }

    void cleanupTestCase()
    {
        m_observer.reset();
        if (m_server)
            QCOMPARE(m_server->stop(SIGTERM), 0);
    }

    void timeouts_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("trickle");

        // Enough for the port to see HTTP, too little to tell the event socket apart.
        QTest::newRow("undecided") << QByteArray("GET /api/v1") << QByteArray();
        QTest::newRow("head trickled") << QByteArray("GET /api/v1/status HTTP/1.1\r\n") << QByteArray("X");
        QTest::newRow("event socket head trickled") << QByteArray("GET /api/v1/events HTTP/1.1\r\n")
                                                    << QByteArray("X-a: b\r\n");
        QTest::newRow("body stalled") << QByteArray("POST /api/v1/login HTTP/1.1\r\nHost: h\r\nContent-Length: 100\r\n"
                                                    "\r\n{\"userName\"")
                                      << QByteArray();
        QTest::newRow("idle after an answer")
            << hostileWebRequest("GET", "/api/v1/status", "Connection: Keep-Alive\r\n") << QByteArray();
    }

    // Each kind is closed by its time-out, however long it would wait;
    // the binary client is served meanwhile.
    void timeouts()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, trickle);

        HostileWebClient client;
        QVERIFY(client.connectTo(m_server->port()));
        client.send(first);
        QVERIFY(servedUntil([&] {
            if (!trickle.isEmpty())
                client.send(trickle);
            return !client.isConnected();
        }));
    }

    // One connection pipelines many requests and reads nothing for a while:
    // the program takes a few at a time, serves everybody else, and answers
    // every one in order once the client reads again. The requests are far
    // more than the kernel's socket buffers hold, so a program that took
    // them all would hold their answers in its own memory.
    void pipelinedRequestsArePaced()
    {
        constexpr int Requests = 100000;
        HostileWebClient client;
        QVERIFY(client.connectTo(m_server->port()));
        client.stopReading();
        const QByteArray request = hostileWebRequest("GET", "/api/v1/status", bearer() + "Connection: Keep-Alive\r\n");
        QByteArray requests;
        for (int i = 0; i < Requests; ++i)
            requests += request;
        const qint64 kibBefore = process_probe::memoryKib(m_server->process().processId());
        client.send(requests);
        for (int second = 0; second < 3; ++second) {
            QVERIFY(observerPing() >= 0);
            QTest::qWait(1000);
        }
        const qint64 grownKib = process_probe::memoryKib(m_server->process().processId()) - kibBefore;
        client.resumeReading();
        QVERIFY(servedUntil([&] { return client.answers().size() >= Requests || !client.isConnected(); }));
        const QList<HostileWebAnswer> answers = client.answers();
        QCOMPARE(answers.size(), Requests);
        QVERIFY(std::all_of(answers.cbegin(), answers.cend(), [](const HostileWebAnswer &a) { return a.status == 200; }));
        QVERIFY(client.isConnected());
        // The requests wait in the client's own socket, not in the program.
        QVERIFY2(grownKib < 32 * 1024, qPrintable(QString::number(grownKib)));
    }

    void credentialsBeforeBody_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("status");

        const QByteArray multipart = "Content-Type: multipart/form-data; boundary=B\r\n";
        QTest::newRow("upload without credentials")
            << QByteArray("POST /api/v1/share-files?roomId=1 HTTP/1.1\r\nHost: h\r\n" + multipart + "\r\n") << 400;
        QTest::newRow("upload with a session that does not exist")
            << QByteArray("POST /api/v1/share-files?roomId=1 HTTP/1.1\r\nHost: h\r\n" + multipart
                          + "Authorization: Bearer " + QByteArray(64, 'a') + "\r\n\r\n")
            << 401;
        QTest::newRow("large JSON body without credentials")
            << QByteArray("POST /api/v1/rooms/1/messages HTTP/1.1\r\nHost: h\r\nContent-Length: 6000000\r\n\r\n")
            << 400;
        // Needing no credentials is no leave to store a body.
        QTest::newRow("multipart log-in")
            << QByteArray("POST /api/v1/login HTTP/1.1\r\nHost: h\r\n" + multipart + "\r\n") << 413;
        QTest::newRow("log-in larger than its JSON can be")
            << QByteArray("POST /api/v1/login HTTP/1.1\r\nHost: h\r\nContent-Length: 65537\r\n\r\n") << 413;
        QTest::newRow("upload to a path of the web client")
            << QByteArray("POST /anything HTTP/1.1\r\nHost: h\r\n" + multipart + "\r\n") << 413;
    }

    // Credentials are checked on the request head: the answer comes
    // before a byte of the body is sent, nothing reaches a temporary file,
    // and the connection closes.
    void credentialsBeforeBody()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, status);

        HostileWebClient client;
        QVERIFY(client.connectTo(m_server->port()));
        client.send(head);
        QVERIFY(client.waitForAnswers(1));
        QCOMPARE(client.answers().first().status, status);
        client.send(hostileWebUpload("{\"content\": \"never read\"}") + QByteArray(1024 * 1024, 'b'));
        QVERIFY(servedUntil([&] { return !client.isConnected(); }));
        QCOMPARE(temporaryFiles(), QStringList());
        QCOMPARE(observerPing(), 0);
    }

    void messageTextBound_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("isStored");

        const int longest = TextMessageFrameBudget::MaxTextLength;
        QTest::newRow("web JSON, the longest") << "json" << longest << true;
        QTest::newRow("web JSON, one more") << "json" << longest + 1 << false;
        QTest::newRow("web upload, one more") << "upload" << longest + 1 << false;
        QTest::newRow("binary, the longest") << "binary" << longest << true;
        QTest::newRow("binary, one more") << "binary" << longest + 1 << false;
    }

    // Every road in takes a text up to the one bound and refuses a longer
    // one with nothing stored; a stored one reaches the room's binary
    // client in a frame it accepts.
    void messageTextBound()
    {
        QFETCH(QString, road);
        QFETCH(int, length);
        QFETCH(bool, isStored);

        const QByteArray room = QByteArray::number(m_roomId);
        const QByteArray json = "{\"content\": \"" + QByteArray(length, 't') + "\"}";
        int created = 0;
        if (road == QLatin1String("binary")) {
            ++m_nextRequestId;
            ResponseError error;
            created = observerExchange(CreateTextMessageRequest(m_nextRequestId, m_roomId, 0, TextMessageType::Regular,
                                                                TextMarkupType::TextPlain,
                                                                QString(length, QLatin1Char('t')), QByteArray()),
                                       m_nextRequestId, &error);
            QVERIFY(created >= 0);
            QCOMPARE(error.errorCode() == ResponseErrorCode::NoError, isStored);
        } else {
            const HostileWebAnswer answer =
                road == QLatin1String("json")
                    ? exchange(hostileWebRequest("POST", "/api/v1/rooms/" + room + "/messages", bearer(), json))
                    : exchange(hostileWebRequest("POST", "/api/v1/share-files?roomId=" + room,
                                                 bearer() + "Content-Type: multipart/form-data; boundary=B\r\n",
                                                 hostileWebUpload(json)));
            QCOMPARE(answer.status, isStored ? 200 : 413);
        }
        // The event of a stored message comes before the answer to a later ping.
        QCOMPARE(created + observerPing(), isStored ? 1 : 0);
    }

    // A room named a hundred times gets one message with one copy of the
    // file; more rooms than allowed write nothing.
    void shareFilesRoomsOnce()
    {
        QByteArray repeated;
        for (int i = 0; i < 100; ++i)
            repeated += "roomId=" + QByteArray::number(m_roomId) + '&';
        const QByteArray headers = bearer() + "Content-Type: multipart/form-data; boundary=B\r\n";
        const QByteArray upload = hostileWebUpload("{\"content\": \"shared\"}");
        QCOMPARE(exchange(hostileWebRequest("POST", "/api/v1/share-files?" + repeated.chopped(1), headers, upload)).status,
                 200);
        QCOMPARE(observerPing(), 1);
        QByteArray many;
        for (int room = 1; room <= 21; ++room)
            many += "roomId=" + QByteArray::number(room) + '&';
        QCOMPARE(exchange(hostileWebRequest("POST", "/api/v1/share-files?" + many.chopped(1), headers, upload)).status,
                 400);
        QCOMPARE(observerPing(), 0);
    }

    // A web client that reads a burst of the largest events keeps its
    // event socket.
    void eventSocketKeepsItsReader()
    {
        QWebSocket events;
        QSslConfiguration configuration = events.sslConfiguration();
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        events.setSslConfiguration(configuration);
        QNetworkRequest upgrade(QUrl(QStringLiteral("wss://127.0.0.1:%1/api/v1/events").arg(m_server->port())));
        upgrade.setRawHeader("Cookie", "CorvanUserSessionId=" + m_session);
        int frames = 0;
        connect(&events, &QWebSocket::textMessageReceived, this, [&frames] { ++frames; });
        events.open(upgrade);
        QVERIFY(QTest::qWaitFor([&] { return events.state() == QAbstractSocket::ConnectedState; }, 20000));

        // Each character is six bytes of JSON.
        const QString text(TextMessageFrameBudget::MaxTextLength, QChar(1));
        constexpr int Burst = 4;
        for (int i = 0; i < Burst; ++i)
            m_observer->sendPayload(CreateTextMessageRequest(++m_nextRequestId, m_roomId, 0, TextMessageType::Regular,
                                                             TextMarkupType::TextPlain, text, QByteArray())
                                        .toByteArray(false));
        QVERIFY(servedUntil([&] { return frames >= 2 * Burst; }));
        QCOMPARE(events.state(), QAbstractSocket::ConnectedState);
        m_observer->takePayloads();
    }

    // A large upload held half-sent on one connection holds up neither
    // the binary client nor another web client; once whole it is stored.
    void uploadWhileOthersAreServed()
    {
        const QByteArray file(8 * 1024 * 1024, 'u');
        const QByteArray body = "--B\r\nContent-Disposition: form-data; name=\"json\"\r\nContent-Type: application/json"
                                "\r\n\r\n{\"content\": \"big\"}\r\n--B\r\nContent-Disposition: form-data; name=\"file\"; "
                                "filename=\"big.bin\"\r\n\r\n"
                                + file + "\r\n--B--\r\n";
        const QByteArray head = "POST /api/v1/share-files?roomId=" + QByteArray::number(m_roomId)
                                + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + bearer()
                                + "Content-Type: multipart/form-data; boundary=B\r\nContent-Length: "
                                + QByteArray::number(body.size()) + "\r\n\r\n";
        HostileWebClient uploader;
        QVERIFY(uploader.connectTo(m_server->port()));
        uploader.send(head + body.left(body.size() / 2));

        QCOMPARE(observerPing(), 0);
        const HostileWebAnswer status = exchange(hostileWebRequest("GET", "/api/v1/status", bearer()));
        QCOMPARE(status.status, 200);
        QCOMPARE(observerPing(), 0);

        uploader.send(body.mid(body.size() / 2));
        QVERIFY(uploader.waitForAnswers(1));
        QVERIFY2(uploader.answers().first().status == 200, uploader.answers().first().body.constData());
        QCOMPARE(observerPing(), 1);
    }

    void answerAfterTheClientLeft_data()
    {
        QTest::addColumn<QByteArray>("request");
        const QByteArray upload = hostileWebUpload("{\"content\": \"left\"}");
        QTest::newRow("upload") << hostileWebRequest(
            "POST", "/api/v1/share-files?roomId=" + QByteArray::number(m_roomId),
            bearer() + "Content-Type: multipart/form-data; boundary=B\r\n", upload);
        QTest::newRow("rooms") << hostileWebRequest("GET", "/api/v1/rooms", bearer());
        QTest::newRow("status, pipelined")
            << hostileWebRequest("GET", "/api/v1/status", bearer() + "Connection: Keep-Alive\r\n").repeated(4);
    }

    // Requests whose clients leave before their answers are answered into
    // the void: the program serves on and keeps no file of them.
    void answerAfterTheClientLeft()
    {
        QFETCH(QByteArray, request);
        for (int round = 0; round < 10; ++round) {
            HostileWebClient client;
            QVERIFY(client.connectTo(m_server->port()));
            client.send(request);
            if (round % 2)
                QTest::qWait(round);
        }
        QVERIFY(observerPing() >= 0);
        QCOMPARE(exchange(hostileWebRequest("GET", "/api/v1/status", bearer())).status, 200);
        QVERIFY(servedUntil([this] { return temporaryFiles().isEmpty(); }));
        m_observer->takePayloads();
    }

    // Anonymous clients ask for a large file of a web root, as many times
    // as a connection may have answers due, and read nothing for a while:
    // the program holds no copy of the file for them, and each gets every
    // answer whole once it reads.
    void webRootFileToClientsThatDoNotRead()
    {
        constexpr int Clients = 4;
        constexpr int RequestsEach = 4;
        const QString webRoot = m_dir.filePath(QStringLiteral("www"));
        const QByteArray content = largeWebRootFile(webRoot);
        QVERIFY(!content.isEmpty());
        CorvanServerProgram server(m_dir.filePath(QStringLiteral("web-root-storage")),
                                   {QStringLiteral("--web-root-dir"), webRoot},
                                   CorvanServerProgram::smallQuarantineEnvironment());
        QVERIFY(server.waitUntilListening());
        const QByteArray request = hostileWebRequest("GET", "/app.js", "Connection: Keep-Alive\r\n");
        QVERIFY(answersOnce(server.port(), request));

        const qint64 kibBefore = process_probe::memoryKib(server.process().processId());
        std::vector<std::unique_ptr<HostileWebClient>> clients =
            clientsNotReading(server.port(), Clients, request.repeated(RequestsEach));
        QCOMPARE(int(clients.size()), Clients);
        QTest::qWait(3000);
        const qint64 grownKib = process_probe::memoryKib(server.process().processId()) - kibBefore;
        for (const auto &client : clients)
            client->resumeReading();
        for (const auto &client : clients) {
            QVERIFY(client->waitForAnswers(RequestsEach, CorvanServerProgram::Wait));
            for (const HostileWebAnswer &answer : client->answers()) {
                QCOMPARE(answer.status, 200);
                QVERIFY(answer.body == content);
            }
        }
        // Copies of the file for each answer due would pass this many times over.
        QVERIFY2(grownKib < 32 * 1024, qPrintable(QString::number(grownKib)));
        QCOMPARE(server.stop(SIGTERM), 0);
    }

    // Files held open for clients that do not read never take the last
    // descriptors: past them the answer is 503, and the program goes on.
    void webRootFileAtTheDescriptorLimit()
    {
        constexpr int Clients = 2;
        constexpr int RequestsEach = 4;
        constexpr int TcpListenerHeadroom = 32;
        const QString webRoot = m_dir.filePath(QStringLiteral("www-limit"));
        const QByteArray content = largeWebRootFile(webRoot);
        QVERIFY(!content.isEmpty());
        CorvanServerProgram server(m_dir.filePath(QStringLiteral("web-root-limit-storage")),
                                   {QStringLiteral("--web-root-dir"), webRoot},
                                   CorvanServerProgram::smallQuarantineEnvironment());
        QVERIFY(server.waitUntilListening());
        const QByteArray request = hostileWebRequest("GET", "/app.js", "Connection: Keep-Alive\r\n");
        QVERIFY(answersOnce(server.port(), request));
        QTest::qWait(500);
        const qint64 pid = server.process().processId();
        // Room for the clients' sockets and half their files.
        const QString limit =
            QString::number(process_probe::openDescriptors(pid) + TcpListenerHeadroom + Clients + RequestsEach);
        QCOMPARE(QProcess::execute(QStringLiteral("prlimit"), {QStringLiteral("--pid"), QString::number(pid),
                                                               QStringLiteral("--nofile=%1:%1").arg(limit)}),
                 0);

        std::vector<std::unique_ptr<HostileWebClient>> clients =
            clientsNotReading(server.port(), Clients, request.repeated(RequestsEach));
        QCOMPARE(int(clients.size()), Clients);
        QTest::qWait(2000);
        for (const auto &client : clients)
            client->resumeReading();
        QList<int> statuses;
        for (const auto &client : clients) {
            QVERIFY(client->waitForAnswers(RequestsEach, CorvanServerProgram::Wait));
            for (const HostileWebAnswer &answer : client->answers()) {
                statuses.append(answer.status);
                if (answer.status == 200)
                    QVERIFY(answer.body == content);
            }
        }
        QVERIFY2(statuses.contains(503) && statuses.contains(200), qPrintable(QDebug::toString(statuses)));
        clients.clear();
        QTest::qWait(500);
        HostileWebClient after;
        QVERIFY(after.connectTo(server.port()));
        after.send(request);
        QVERIFY(after.waitForAnswers(1, CorvanServerProgram::Wait));
        QCOMPARE(after.answers().first().status, 200);
        QCOMPARE(server.stop(SIGTERM), 0);
    }

    // The path of a missing file is shown as text, never as markup.
    void notFoundPageEscapesThePath()
    {
        const HostileWebAnswer answer = exchange(hostileWebRequest("GET", "/<script>x.js"));
        QCOMPARE(answer.status, 404);
        QVERIFY2(answer.body.contains("&lt;script&gt;x.js"), answer.body.constData());
        QVERIFY(!answer.body.contains("<script>"));
    }
};

QTEST_GUILESS_MAIN(CorvanServerHostileWebClientsTest)
#include "CorvanServerHostileWebClientsTest.moc"
