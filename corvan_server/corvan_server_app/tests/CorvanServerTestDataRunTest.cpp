/*
 * Runs the real server program on a generated filler configuration and talks to it over TLS while
 * the filler is still at work. The output is used to keep step: the password is read first, then a
 * progress line shows that messages are being created, and only then does the client connect.
 * Handshake, login and pings follow on one connection, and a last look at the output shows that
 * the run had not moved on meanwhile.
 */
#include "CorvanServerProgram.h"
#include "TestFiles.h"

#include "client_server_protocol/HandshakeRequest.h"
#include "client_server_protocol/HandshakeResponse.h"
#include "client_server_protocol/LoginRequest.h"
#include "client_server_protocol/LoginResponse.h"
#include "client_server_protocol/TcpPingRequest.h"
#include "client_server_protocol/TcpPingResponse.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A large test-data run in the program: clients are served between its
// batches, and its administrator logs in with the password printed once.
class CorvanServerTestDataRunTest : public QObject
{
    Q_OBJECT

private:
    // Holds both the filler's input and the server's storage. As a member it outlives the server
    // object local to the test, so the folder is removed only after that object is gone.
    QTemporaryDir m_dir;

    void put(const QString &relativePath, const QByteArray &content)
    {
        const QString path = m_dir.filePath(relativePath);
        // QFile does not create missing parent folders, so they are made first; mkpath also
        // succeeds when they already exist.
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QVERIFY(writeTestFile(path, content));
    }

private slots:
    void servesClientsDuringRun()
    {
        put(QStringLiteral("filler/characters/alice.jpg"), "not a picture");
        put(QStringLiteral("filler/names/rooms.txt"), "Hall\nKitchen\n");
        put(QStringLiteral("filler/texts/a.txt"), "Hello\nHow are you?\n");
        // Far more messages than the test waits for.
        put(QStringLiteral("filler/filler.json"),
            R"({"characters_dirs": ["characters"], "public_room_names_dirs": ["names"], "texts_dirs": ["texts"],
                "total_number_of_users": 20, "min_users_in_public_room": 2, "max_users_in_public_room": 10,
                "number_of_private_rooms_per_user": 2, "total_number_of_public_rooms": 4,
                "total_number_of_text_messages": 50000000})");
        // The storage folder lies beside the filler folder in the same temporary directory, so the
        // run starts from an empty store.
        CorvanServerProgram server(m_dir.filePath(QStringLiteral("storage")),
                                   {QStringLiteral("--test-data-filler-config"),
                                    m_dir.filePath(QStringLiteral("filler/filler.json"))});
        const QString password = server.waitForAdminPassword();
        QVERIFY2(!password.isEmpty(), qPrintable(server.output()));
        // Connecting before this line appears could let the login finish ahead of the message
        // batches, and the test would then show nothing about serving between them.
        QVERIFY2(server.waitFor(QRegularExpression(QStringLiteral("text messages created;"))).hasMatch(),
                 qPrintable(server.output()));

        TlsTestClient client;
        QVERIFY(client.connectTo(server.port()));
        using namespace client_server_protocol;
        const auto handshake = exchangeWithProgram<HandshakeResponse>(
            client, HandshakeRequest(1, 21, HostPort(), {NetworkMessageType::LoginRequest}));
        QVERIFY(handshake);
        const auto login = exchangeWithProgram<LoginResponse>(
            client, LoginRequest(2, QStringLiteral("admin"), password, ClientType::LinuxDesktop, QString(), false));
        QVERIFY(login);
        QCOMPARE(login->status(), LoginResponseStatus::Success);
        // Sends three pings with the ids 3, 4 and 5, following 1 for the handshake and 2 for the
        // login. Each reply must carry the id of its own request.
        for (int requestId = 3; requestId < 6; ++requestId) {
            const auto ping = exchangeWithProgram<TcpPingResponse>(
                client, TcpPingRequest(requestId, QDateTime::currentMSecsSinceEpoch(), 0));
            QVERIFY(ping);
            QCOMPARE(ping->requestId(), requestId);
        }
        // The run was still going on.
        QVERIFY(!server.output().contains(QStringLiteral("Creating attachments")));
        // Counted over the whole output after the login, so a log line that repeated the password
        // while handling the login would raise the count to 2.
        QCOMPARE(server.output().count(password), 1);
    }
};

QTEST_GUILESS_MAIN(CorvanServerTestDataRunTest)
#include "CorvanServerTestDataRunTest.moc"
