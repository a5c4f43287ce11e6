#include "ArgList.h"
#include "CorvanServerProgram.h"
#include "DirectoryServerOptions.h"
#include "FlushControl.h"
#include "TestDirectoryServer.h"

#include "client_server_protocol/CreatePublicRoomResponse.h"
#include "client_server_protocol/CreateUserRequest.h"
#include "client_server_protocol/CreateUserResponse.h"
#include "client_server_protocol/SendTestEmailRequest.h"
#include "client_server_protocol/SetAttachmentThumbnailRequest.h"
#include "client_server_protocol/SetDirectoryServerOptionsRequest.h"
#include "client_server_protocol/SetSmtpServerOptionsRequest.h"
#include "client_server_protocol/SetUserStatusRequest.h"
#include "client_server_protocol/UsersByUserIdsRequest.h"
#include "client_server_protocol/UsersByUserIdsResponse.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace client_server_protocol;

namespace {

QByteArray stopTestWebRequest(const QByteArray &method, const QByteArray &target, const QByteArray &headers,
                              const QByteArray &body = {})
{
    QByteArray request = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers;
    if (!body.isNull())
        request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return request + "\r\n" + body;
}

// A multipart upload of one message with one file of the given size.
QByteArray stopTestUpload(qint64 roomId, const QByteArray &bearer, qsizetype fileSize)
{
    const QByteArray body =
        "--B\r\nContent-Disposition: form-data; name=\"json\"\r\nContent-Type: application/json\r\n\r\n"
        "{\"content\": \"stop\"}\r\n--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.bin\"\r\n\r\n"
        + QByteArray(fileSize, 'f') + "\r\n--B--\r\n";
    return stopTestWebRequest("POST", "/api/v1/share-files?roomId=" + QByteArray::number(roomId),
                              bearer + "Connection: Keep-Alive\r\nContent-Type: multipart/form-data; boundary=B\r\n",
                              body);
}

// A TLS connection to the program's web port, spoken by hand.
std::unique_ptr<QSslSocket> stopTestWebConnection(quint16 port)
{
    auto socket = std::make_unique<QSslSocket>();
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    return socket->waitForEncrypted(20000) ? std::move(socket) : nullptr;
}

// The head and what came of the body of the first answer, empty when none came.
QByteArray stopTestAnswer(QSslSocket *socket, int timeout = CorvanServerProgram::Wait)
{
    QByteArray received;
    QDeadlineTimer deadline(timeout);
    while (!received.contains("\r\n\r\n") && !deadline.hasExpired()
           && socket->state() == QAbstractSocket::ConnectedState) {
        socket->waitForReadyRead(100);
        received += socket->readAll();
    }
    return received;
}

// The administrator of a program that has just started for the first time,
// logged in on both roads, and a room of his.
struct StopTestAdmin
{
    std::unique_ptr<TlsTestClient> client;
    QByteArray bearer;
    qint64 roomId = 0;
};

StopTestAdmin stopTestAdminOf(CorvanServerProgram &server)
{
    StopTestAdmin admin;
    const QString password = server.waitForAdminPassword();
    if (password.isEmpty() || !server.waitUntilListening())
        return {};
    admin.client = adminClientOf(server.port(), password);
    const auto room = admin.client ? exchangeWithProgram<CreatePublicRoomResponse>(
                                         *admin.client, createPublicRoomRequest(3, QStringLiteral("stopping")))
                                   : nullptr;
    const std::unique_ptr<QSslSocket> web = stopTestWebConnection(server.port());
    if (!room || !web)
        return {};
    admin.roomId = room->createdRoomId();
    web->write(stopTestWebRequest(
        "POST", "/api/v1/login", {},
        QStringLiteral("{\"userName\": \"admin\", \"password\": \"%1\"}").arg(password).toUtf8()));
    const QByteArray login = stopTestAnswer(web.get());
    const QByteArray session = QJsonDocument::fromJson(login.mid(login.indexOf("\r\n\r\n") + 4))
                                   .object()
                                   .value(QLatin1String("userSessionId"))
                                   .toString()
                                   .toLatin1();
    if (session.size() != 64)
        return {};
    admin.bearer = "Authorization: Bearer " + session + "\r\n";
    return admin;
}

// Uploads a file, the first attachment, and asks for its thumbnail to be
// stored once the flushes of the attachments' files are held: the
// thumbnail's write waits on the thread pool.
bool stopTestHoldThumbnailWrite(CorvanServerProgram &server, const StopTestAdmin &admin, FlushControl &flushes)
{
    const std::unique_ptr<QSslSocket> uploader = stopTestWebConnection(server.port());
    if (!uploader)
        return false;
    uploader->write(stopTestUpload(admin.roomId, admin.bearer, 1000));
    if (!stopTestAnswer(uploader.get()).startsWith("HTTP/1.1 200"))
        return false;
    // The upload's own flushes are done by then.
    QTest::qWait(200);
    if (!flushes.holdFilesNamed(QStringLiteral("/attachments/")))
        return false;
    const int heldBefore = flushes.heldCount();
    ArgList thumbnail;
    thumbnail.appendInt32(100);
    thumbnail.appendInt64(1);
    thumbnail.appendByteArray("thumbnail");
    admin.client->sendPayload(SetAttachmentThumbnailRequest::fromArgs(thumbnail).toByteArray(false));
    return flushes.waitForHeld(heldBefore + 1);
}

} // namespace

// The program stopped by a signal while work of its clients is under way
// on other threads or in later turns: it ends within the wait, with status
// 0, and the sanitizers find nothing of what was under way left behind or
// used after it went.
class CorvanServerStopTest : public QObject
{
    Q_OBJECT

private slots:
    void stopWhileWorkIsUnderWay_data()
    {
        QTest::addColumn<QString>("work");
        QTest::newRow("thumbnail written on the thread pool") << "thumbnail";
        QTest::newRow("write waiting for its flush") << "write";
        QTest::newRow("web upload waiting for its record's flush") << "stored upload";
        QTest::newRow("web requests pipelined") << "requests";
        QTest::newRow("upload half sent") << "upload";
        QTest::newRow("uploaded file being stored") << "storing";
        QTest::newRow("mail waiting for its server") << "mail";
        QTest::newRow("download not read") << "download";
    }

    void stopWhileWorkIsUnderWay()
    {
        QFETCH(QString, work);
        QTemporaryDir dir;
        FlushControl flushes(dir.path());
        CorvanServerProgram server(dir.filePath(QStringLiteral("storage")), {}, flushes.environment());
        const StopTestAdmin admin = stopTestAdminOf(server);
        QVERIFY2(admin.client, qPrintable(server.output()));

        std::unique_ptr<QSslSocket> busy = stopTestWebConnection(server.port());
        QVERIFY(busy);
        std::vector<std::unique_ptr<QSslSocket>> pipelining;
        QTcpServer silentMailServer;
        if (work == QLatin1String("thumbnail")) {
            QVERIFY(stopTestHoldThumbnailWrite(server, admin, flushes));
        } else if (work == QLatin1String("write")) {
            QVERIFY(flushes.setMode(FlushControl::Hold));
            const int heldBefore = flushes.heldCount();
            admin.client->sendPayload(createPublicRoomRequest(100, QStringLiteral("unanswered")).toByteArray(false));
            QVERIFY(flushes.waitForHeld(heldBefore + 1));
        } else if (work == QLatin1String("stored upload")) {
            // Its message and attachment are written; the file waits for
            // them to be on disk before it takes the attachment's name.
            QVERIFY(flushes.setMode(FlushControl::Hold));
            const int heldBefore = flushes.heldCount();
            busy->write(stopTestUpload(admin.roomId, admin.bearer, 1000));
            QVERIFY(flushes.waitForHeld(heldBefore + 1));
        } else if (work == QLatin1String("requests")) {
            // The signal comes while many are read and not yet carried out,
            // or carried out and their handlers not yet gone.
            for (int i = 0; i < 30; ++i) {
                pipelining.push_back(stopTestWebConnection(server.port()));
                QVERIFY(pipelining.back());
            }
            for (const std::unique_ptr<QSslSocket> &connection : pipelining) {
                for (int j = 0; j < 4; ++j)
                    connection->write(stopTestWebRequest("GET", "/api/v1/rooms",
                                                         admin.bearer + "Connection: Keep-Alive\r\n"));
                connection->flush();
            }
        } else if (work == QLatin1String("storing")) {
            // The folder of the first attachment's file: the upload's
            // request waits for the thread pool that moves its file there.
            QVERIFY(flushes.holdFilesNamed(QStringLiteral("/attachments/3d/a8")));
            const int heldBefore = flushes.heldCount();
            busy->write(stopTestUpload(admin.roomId, admin.bearer, 1000));
            QVERIFY(flushes.waitForHeld(heldBefore + 1));
        } else if (work == QLatin1String("mail")) {
            // A mail server that takes the connection and never greets.
            QVERIFY(silentMailServer.listen(QHostAddress::LocalHost));
            const auto set = exchangeWithProgram<SetSmtpServerOptionsResponse>(
                *admin.client,
                SetSmtpServerOptionsRequest(4, SmtpServerOptions(QStringLiteral("127.0.0.1"), silentMailServer.serverPort(),
                                                                 {}, {}, QStringLiteral("corvan@example.test"),
                                                                 QStringLiteral("Corvan"), false, true)));
            QVERIFY(set && set->error() == ResponseError());
            admin.client->sendPayload(SendTestEmailRequest(5, QStringLiteral("anna@example.test")).toByteArray(false));
            QVERIFY(silentMailServer.waitForNewConnection(20000));
        } else if (work == QLatin1String("upload")) {
            const QByteArray upload = stopTestUpload(admin.roomId, admin.bearer, 20 * 1024 * 1024);
            busy->write(upload.chopped(1000));
            // Most of the file's part is written by then.
            QVERIFY(!stopTestAnswer(busy.get(), 1000).contains("\r\n\r\n"));
        } else {
            busy->write(stopTestUpload(admin.roomId, admin.bearer, 30 * 1024 * 1024));
            const QByteArray answer = stopTestAnswer(busy.get());
            QVERIFY2(answer.startsWith("HTTP/1.1 200"),
                     qPrintable(QString::fromLatin1(answer.left(300)) + busy->errorString()));
            std::unique_ptr<QSslSocket> reader = stopTestWebConnection(server.port());
            QVERIFY(reader);
            reader->setReadBufferSize(4096);
            for (int i = 0; i < 3; ++i)
                reader->write(stopTestWebRequest("GET", "/api/v1/attachments/1/a.bin",
                                                 admin.bearer + "Connection: Keep-Alive\r\n"));
            reader->flush();
            QTest::qWait(500);
            QCOMPARE(reader->state(), QAbstractSocket::ConnectedState);
            busy = std::move(reader);
        }

        ::kill(pid_t(server.process().processId()), SIGTERM);
        QVERIFY(server.waitFor(QRegularExpression(QStringLiteral("Quitting\\.\\.\\."))).hasMatch());
        QVERIFY(flushes.setMode(FlushControl::Pass));
        const int status = server.waitForExit();
        const QString output = server.output();
        QVERIFY2(status == 0 && !output.contains(QStringLiteral("Sanitizer")), qPrintable(output.right(4000)));
    }

    // The exit status of a stop says whether its last writes reached the
    // disk: the cache's snapshot that every stop writes, and a write still
    // waiting for its flush when the signal came.
    void stopStatusFollowsItsLastWrites_data()
    {
        QTest::addColumn<bool>("isWriteWaiting");
        QTest::addColumn<bool>("isFlushFailing");
        QTest::addColumn<int>("status");
        QTest::newRow("flushes pass") << true << false << 0;
        QTest::newRow("the snapshot's flush fails") << false << true << 1;
        QTest::newRow("a waiting write's flush fails") << true << true << 1;
    }

    void stopStatusFollowsItsLastWrites()
    {
        QFETCH(bool, isWriteWaiting);
        QFETCH(bool, isFlushFailing);
        QFETCH(int, status);
        QTemporaryDir dir;
        FlushControl flushes(dir.path());
        CorvanServerProgram server(dir.filePath(QStringLiteral("storage")), {}, flushes.environment());
        const StopTestAdmin admin = stopTestAdminOf(server);
        QVERIFY2(admin.client, qPrintable(server.output()));
        if (isWriteWaiting) {
            QVERIFY(flushes.setMode(FlushControl::Hold));
            const int heldBefore = flushes.heldCount();
            admin.client->sendPayload(createPublicRoomRequest(100, QStringLiteral("unanswered")).toByteArray(false));
            QVERIFY(flushes.waitForHeld(heldBefore + 1));
        } else if (isFlushFailing) {
            QVERIFY(flushes.setMode(FlushControl::Fail));
        }
        ::kill(pid_t(server.process().processId()), SIGTERM);
        QVERIFY(server.waitFor(QRegularExpression(QStringLiteral("Quitting\\.\\.\\."))).hasMatch());
        QVERIFY(flushes.setMode(isFlushFailing ? FlushControl::Fail : FlushControl::Pass));
        QVERIFY2(server.waitForExit() == status, qPrintable(server.output().right(4000)));
    }

    // The lock stays until the stop's last write to the storage directory
    // is done, here a thumbnail that the thread pool writes: a second start
    // meanwhile is refused, and so never finds the files half written.
    void lockStaysUntilTheLastWrite()
    {
        QTemporaryDir dir;
        const QString storageDir = dir.filePath(QStringLiteral("storage"));
        FlushControl flushes(dir.path());
        CorvanServerProgram first(storageDir, {}, flushes.environment());
        const StopTestAdmin admin = stopTestAdminOf(first);
        QVERIFY2(admin.client, qPrintable(first.output()));
        QVERIFY(stopTestHoldThumbnailWrite(first, admin, flushes));
        ::kill(pid_t(first.process().processId()), SIGTERM);
        QVERIFY(first.waitFor(QRegularExpression(QStringLiteral("Quitting\\.\\.\\."))).hasMatch());
        CorvanServerProgram second(storageDir);
        const QString refused = QStringLiteral("Database is locked by another process.");
        const QRegularExpressionMatch outcome = second.waitFor(QRegularExpression(
            QRegularExpression::escape(refused) + QStringLiteral("|TcpListener is waiting")));
        QVERIFY2(outcome.captured() == refused, qPrintable(second.output()));
        QCOMPARE(second.waitForExit(), 1);

        QVERIFY(flushes.setMode(FlushControl::Pass));
        QCOMPARE(first.waitForExit(), 0);
        QVERIFY(!QFile::exists(storageDir + QStringLiteral("/corvan_server_database_v9.db.lock")));
    }

    // A user marked for deletion just before a stop is deleted after the
    // next start: the deletion follows the mark a second later, and the
    // mark, answered as stored, is all that asks for it. A directory user
    // gone from the directory too: the synchronisation that starts with the
    // program, within that second, would suspend him.
    void markedUserIsDeletedAfterTheNextStart_data()
    {
        QTest::addColumn<bool>("isFromDirectory");
        QTest::newRow("local user") << false;
        QTest::newRow("directory user gone from the directory") << true;
    }
    void markedUserIsDeletedAfterTheNextStart()
    {
        QFETCH(bool, isFromDirectory);
        TestDirectoryServer directory;
        if (isFromDirectory) {
            if (const QString reason = TestDirectoryServer::unavailableReason(); !reason.isEmpty())
                QSKIP(qPrintable(reason));
            QVERIFY2(directory.start(), qPrintable(directory.errorString()));
            QVERIFY(directory.add(TestDirectoryServer::userLdif(QStringLiteral("dora"), QString())));
        }
        UserProperties properties;
        properties.setUserFromDirectoryServer(isFromDirectory);
        QTemporaryDir dir;
        const QString storageDir = dir.filePath(QStringLiteral("storage"));
        qint64 userId = 0;
        QString password;
        {
            CorvanServerProgram first(storageDir);
            password = first.waitForAdminPassword();
            QVERIFY2(!password.isEmpty() && first.waitUntilListening(), qPrintable(first.output()));
            const std::unique_ptr<TlsTestClient> admin = adminClientOf(first.port(), password);
            QVERIFY(admin);
            const auto created = exchangeWithProgram<CreateUserResponse>(
                *admin, CreateUserRequest(3, QStringLiteral("bert"), QStringLiteral("Bert-password-1"), properties));
            QVERIFY2(created && created->error() == ResponseError(), created ? qPrintable(created->error().toString()) : "");
            userId = created->createdUser().userId();
            if (isFromDirectory) {
                ArgList mapping;
                mapping.appendInt16(UserPropertyKey::FirstName);
                mapping.appendString(QStringLiteral("givenName"));
                const DirectoryServerOptions options(
                    true, HostPort(QStringLiteral("127.0.0.1"), directory.ldapPort()), false,
                    TestDirectoryServer::adminDn(), directory.adminPassword(), TestDirectoryServer::peopleDn(),
                    QStringLiteral("uid"), true, 60000, DirectoryFieldMapping::fromByteArray(mapping.bytes()));
                const auto set = exchangeWithProgram<SetDirectoryServerOptionsResponse>(
                    *admin, SetDirectoryServerOptionsRequest(6, options, true));
                QVERIFY(set && set->error() == ResponseError());
            }
            const auto marked = exchangeWithProgram<SetUserStatusResponse>(
                *admin, SetUserStatusRequest(4, userId, UserStatus::DeletionInProgress));
            QVERIFY2(marked && marked->error() == ResponseError(), marked ? qPrintable(marked->error().toString()) : "");
            QCOMPARE(first.stop(SIGTERM), 0);
        }
        CorvanServerProgram second(storageDir);
        QVERIFY2(second.waitUntilListening(), qPrintable(second.output()));
        const std::unique_ptr<TlsTestClient> admin = adminClientOf(second.port(), password);
        QVERIFY(admin);
        std::shared_ptr<UsersByUserIdsResponse> found;
        QDeadlineTimer deadline(30000);
        do {
            QTest::qWait(200);
            found = exchangeWithProgram<UsersByUserIdsResponse>(*admin, UsersByUserIdsRequest(5, {userId}));
            QVERIFY(found);
        } while (!found->users().isEmpty() && !deadline.hasExpired());
        QVERIFY2(found->users().isEmpty(), qPrintable(found->users().user(userId).toString()));
        QCOMPARE(second.stop(SIGTERM), 0);
    }

    // A web session goes on after a restart from its last use before the
    // stop, as it would have without the stop: it ends one time-out after
    // that use, not after an earlier one that the minute's save kept.
    void webSessionGoesOnFromItsLastUseBeforeTheStop()
    {
        QTemporaryDir dir;
        const QString storageDir = dir.filePath(QStringLiteral("storage"));
        const QStringList timeout{QStringLiteral("--web-api-session-timeout"), QStringLiteral("60")};
        const QByteArray rooms = "/api/v1/rooms";
        QByteArray bearer;
        QElapsedTimer sinceLogin;
        {
            CorvanServerProgram first(storageDir, timeout);
            const StopTestAdmin admin = stopTestAdminOf(first);
            QVERIFY2(admin.client, qPrintable(first.output()));
            sinceLogin.start();
            bearer = admin.bearer;
            // Used half a time-out later, before the minute's save.
            QTest::qWait(30000);
            const std::unique_ptr<QSslSocket> web = stopTestWebConnection(first.port());
            QVERIFY(web);
            web->write(stopTestWebRequest("GET", rooms, bearer));
            QVERIFY(stopTestAnswer(web.get()).startsWith("HTTP/1.1 200"));
            QCOMPARE(first.stop(SIGTERM), 0);
        }
        CorvanServerProgram second(storageDir, timeout);
        QVERIFY2(second.waitUntilListening(), qPrintable(second.output()));
        // Past a time-out after the log-in, within one after the last use.
        QTest::qWait(int(qMax<qint64>(0, 66000 - sinceLogin.elapsed())));
        const std::unique_ptr<QSslSocket> web = stopTestWebConnection(second.port());
        QVERIFY(web);
        web->write(stopTestWebRequest("GET", rooms, bearer));
        const QByteArray answer = stopTestAnswer(web.get());
        QVERIFY2(answer.startsWith("HTTP/1.1 200"), answer.constData());
        QCOMPARE(second.stop(SIGTERM), 0);
    }
};

QTEST_GUILESS_MAIN(CorvanServerStopTest)
#include "CorvanServerStopTest.moc"
