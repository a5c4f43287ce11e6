#include "CorvanServerProgram.h"
#include "FlushControl.h"

#include "client_server_protocol/CreatePublicRoomResponse.h"
#include "client_server_protocol/SetAttachmentThumbnailRequest.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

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
        QTest::newRow("upload half sent") << "upload";
        QTest::newRow("download not read") << "download";
    }

    void stopWhileWorkIsUnderWay()
    {
        QFETCH(QString, work);
        QTemporaryDir dir;
        FlushControl flushes(dir.path());
        CorvanServerProgram server(dir.filePath(QStringLiteral("storage")), {}, flushes.environment());
        const QString password = server.waitForAdminPassword();
        QVERIFY2(!password.isEmpty(), qPrintable(server.output()));
        QVERIFY(server.waitUntilListening());
        const std::unique_ptr<TlsTestClient> admin = adminClientOf(server.port(), password);
        QVERIFY(admin);
        const auto room = exchangeWithProgram<CreatePublicRoomResponse>(
            *admin, createPublicRoomRequest(3, QStringLiteral("stopping")));
        QVERIFY(room && room->createdRoomId() > 0);
        std::unique_ptr<QSslSocket> web = stopTestWebConnection(server.port());
        QVERIFY(web);
        web->write(stopTestWebRequest(
            "POST", "/api/v1/login", {},
            QStringLiteral("{\"userName\": \"admin\", \"password\": \"%1\"}").arg(password).toUtf8()));
        const QByteArray login = stopTestAnswer(web.get());
        const QByteArray session = QJsonDocument::fromJson(login.mid(login.indexOf("\r\n\r\n") + 4))
                                       .object()
                                       .value(QLatin1String("userSessionId"))
                                       .toString()
                                       .toLatin1();
        QCOMPARE(session.size(), 64);
        const QByteArray bearer = "Authorization: Bearer " + session + "\r\n";

        std::unique_ptr<QSslSocket> busy = stopTestWebConnection(server.port());
        QVERIFY(busy);
        if (work == QLatin1String("thumbnail")) {
            busy->write(stopTestUpload(room->createdRoomId(), bearer, 1000));
            QVERIFY(stopTestAnswer(busy.get()).startsWith("HTTP/1.1 200"));
            // The thumbnail's file is written and flushed on the thread pool;
            // the flush waits there until the stop is under way.
            QTest::qWait(200);
            QVERIFY(flushes.setMode(FlushControl::Hold));
            const int heldBefore = flushes.heldCount();
            ArgList thumbnail;
            thumbnail.appendInt32(100);
            thumbnail.appendInt64(1);
            thumbnail.appendByteArray("thumbnail");
            admin->sendPayload(SetAttachmentThumbnailRequest::fromArgs(thumbnail).toByteArray(false));
            QVERIFY(flushes.waitForHeld(heldBefore + 1));
        } else if (work == QLatin1String("upload")) {
            const QByteArray upload = stopTestUpload(room->createdRoomId(), bearer, 20 * 1024 * 1024);
            busy->write(upload.chopped(1000));
            // Most of the file's part is written by then.
            QVERIFY(!stopTestAnswer(busy.get(), 1000).contains("\r\n\r\n"));
        } else {
            busy->write(stopTestUpload(room->createdRoomId(), bearer, 30 * 1024 * 1024));
            QVERIFY(stopTestAnswer(busy.get()).startsWith("HTTP/1.1 200"));
            std::unique_ptr<QSslSocket> reader = stopTestWebConnection(server.port());
            QVERIFY(reader);
            reader->setReadBufferSize(4096);
            for (int i = 0; i < 3; ++i)
                reader->write(stopTestWebRequest("GET", "/api/v1/attachments/1/a.bin",
                                                 bearer + "Connection: Keep-Alive\r\n"));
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

};

QTEST_GUILESS_MAIN(CorvanServerStopTest)
#include "CorvanServerStopTest.moc"
