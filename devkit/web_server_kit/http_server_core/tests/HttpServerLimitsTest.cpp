#include "HttpBodyBudget.h"
#include "HttpRequest.h"
#include "HttpRequestIntake.h"
#include "HttpResponse.h"

#include "FileSizeLimit.h"
#include "LogCapture.h"
#include "LoopbackHttpServer.h"
#include "PartFileWriter.h"
#include "SslCertificateFactory.h"
#include "ThreadPoolBlocker.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using http_server_core_impl::HttpBodyBudget;
using http_server_core_impl::PartFileWriter;

namespace {

// Part files in folder, on disk or still open without a name.
qsizetype partFilesIn(const QString &folder)
{
    qsizetype count = QDir(folder).entryList(QDir::Files | QDir::Hidden).size();
    for (const QFileInfo &fd : QDir("/proc/self/fd").entryInfoList(QDir::System | QDir::Files))
        count += fd.symLinkTarget().startsWith(folder + '/') ? 1 : 0;
    return count;
}

// A request marked "X-Anonymous" is read as one without credentials.
HttpServer::HeadVerdict limitsTestAnonymousCheck(HttpRequestContext *head)
{
    return head->request()->headers().header(QStringLiteral("X-Anonymous")).isEmpty()
               ? HttpServer::HeadVerdict::ReadBody
               : HttpServer::HeadVerdict::ReadAnonymousBody;
}

// While armed, flushes of files in this folder take 300 ms, and fail as a
// write-back error would if asked to; set before arming.
char limitsTestFlushFolder[PATH_MAX] = {};
std::atomic<bool> limitsTestFlushArmed{false};
std::atomic<bool> limitsTestFlushFails{false};

// A TLS client on a thread of its own, over a socket whose receive buffer
// is small from its first byte: it sends one request, then reads nothing
// until it is released.
class LimitsTestSilentTlsClient
{
public:
    LimitsTestSilentTlsClient(quint16 port, const QByteArray &request)
        : m_thread([this, port, request] { run(port, request); })
    {
    }
    ~LimitsTestSilentTlsClient()
    {
        m_release.release();
        m_thread.join();
    }
    bool waitForRequestSent() { return m_sent.tryAcquire(1, 20000) && m_isSent; }

private:
    void run(quint16 port, const QByteArray &request)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const int bufferSize = 4096;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof(bufferSize));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QSslSocket socket;
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0
            && socket.setSocketDescriptor(fd)) {
            socket.setPeerVerifyMode(QSslSocket::VerifyNone);
            socket.startClientEncryption();
            if (socket.waitForEncrypted(20000)) {
                socket.write(request);
                m_isSent = socket.waitForBytesWritten(20000);
            }
        }
        m_sent.release();
        m_release.acquire();
        socket.abort();
    }

    QSemaphore m_sent;
    QSemaphore m_release;
    bool m_isSent = false;
    std::thread m_thread;
};

} // namespace

extern "C" int fdatasync(int fd)
{
    static const auto next = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fdatasync"));
    if (limitsTestFlushArmed) {
        char link[64];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        char target[PATH_MAX] = {};
        const size_t folderLength = std::strlen(limitsTestFlushFolder);
        if (::readlink(link, target, sizeof target - 1) > 0
            && std::strncmp(target, limitsTestFlushFolder, folderLength) == 0 && target[folderLength] == '/') {
            ::usleep(300000);
            if (limitsTestFlushFails) {
                errno = EIO;
                return -1;
            }
        }
    }
    return next(fd);
}

// What one client can take of the server: requests waiting for answers,
// time to send a head or a body, time to read an answer, idle time, and
// the bytes of bodies held by all connections together.
class HttpServerLimitsTest : public QObject
{
    Q_OBJECT

private slots:
    // A client that pipelines many requests has a few of them announced
    // at a time; the rest wait in its own socket until answers have left,
    // and every one is answered in order.
    void requestsInFlightAreCapped()
    {
        LoopbackHttpServer loop;
        QList<QPointer<HttpRequestContext>> held;
        loop.setResponder([&held](HttpRequestContext *ctx) { held.append(ctx); });
        LoopbackHttpClient client(loop.port());
        constexpr int Requests = 50;
        QByteArray requests;
        for (int i = 0; i < Requests; ++i)
            requests += loopbackKeepAliveGet("/" + QByteArray::number(i));
        client.send(requests);

        QTRY_COMPARE(held.size(), HttpServer::MaxRequestsInFlight);
        // Nothing more comes while none of them is answered.
        QTest::qWait(200);
        QCOMPARE(held.size(), HttpServer::MaxRequestsInFlight);

        for (int answered = 0; answered < Requests; ++answered) {
            QTRY_VERIFY(held.size() > answered);
            QVERIFY(held.size() <= answered + HttpServer::MaxRequestsInFlight);
            HttpRequestContext *next = held.at(answered);
            QVERIFY(next);
            next->response()->sendMessageBody(next->request()->path().toUtf8());
        }
        QTRY_COMPARE(client.responses().size(), Requests);
        for (int i = 0; i < Requests; ++i)
            QCOMPARE(client.responses().at(i).body, "/" + QByteArray::number(i));
        QVERIFY(client.isOpen());
    }

    // Many connections that pipeline all they can still leave the
    // server's thread free between turns: work queued for it while their
    // requests wait (as a binary client's message would be) runs after
    // at most one turn of requests, not behind all of them.
    void pipeliningConnectionsLeaveTurnsBetween()
    {
        LoopbackHttpServer loop;
        constexpr int Clients = 40;
        constexpr int Requests = 50;
        int answered = 0;
        int probes = 0;
        int mostAnsweredBeforeProbe = 0;
        bool isProbeQueued = false;
        loop.setResponder([&](HttpRequestContext *ctx) {
            ++answered;
            if (!isProbeQueued && answered % 25 == 0) {
                isProbeQueued = true;
                QMetaObject::invokeMethod(
                    &loop,
                    [&, queuedAt = answered] {
                        isProbeQueued = false;
                        ++probes;
                        mostAnsweredBeforeProbe = qMax(mostAnsweredBeforeProbe, answered - queuedAt);
                    },
                    Qt::QueuedConnection);
            }
            ctx->response()->sendStatusCode(204);
        });
        std::vector<std::unique_ptr<LoopbackHttpClient>> clients;
        QByteArray requests;
        for (int i = 0; i < Requests; ++i)
            requests += loopbackKeepAliveGet("/" + QByteArray::number(i));
        for (int c = 0; c < Clients; ++c) {
            clients.push_back(std::make_unique<LoopbackHttpClient>(loop.port()));
            clients.back()->send(requests);
        }
        for (const auto &client : clients)
            QTRY_COMPARE_WITH_TIMEOUT(client->responses().size(), Requests, 30000);
        QCOMPARE(answered, Clients * Requests);
        QVERIFY(probes > 0);
        QVERIFY2(mostAnsweredBeforeProbe < http_server_core_impl::HttpRequestIntake::MaxPerTurn,
                 qPrintable(QString::number(mostAnsweredBeforeProbe)));
    }

    void timeouts_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("trickle");
        QTest::addColumn<bool>("readsAnswers");
        QTest::addColumn<QString>("reason");

        QTest::newRow("nothing after the connection is handed over")
            << QByteArray() << QByteArray() << true << "no request while idle";
        QTest::newRow("idle after an answer")
            << loopbackKeepAliveGet("/a") << QByteArray() << true << "no request while idle";
        // Each byte arrives well within any time-out, yet the head never ends.
        QTest::newRow("head trickled byte by byte")
            << QByteArray("GET / HTTP/1.1\r\n") << QByteArray("X") << true << "request head not complete in time";
        QTest::newRow("body stalled")
            << QByteArray("POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc") << QByteArray() << true
            << "request body stalled";
        QTest::newRow("large answer not read")
            << loopbackKeepAliveGet("/large") << QByteArray() << false << "response not read";
        // Without credentials a body comes whole in time, not by a byte now
        // and then.
        QTest::newRow("anonymous body trickled byte by byte")
            << QByteArray("POST / HTTP/1.1\r\nX-Anonymous: yes\r\nContent-Length: 100000\r\n\r\n") << QByteArray("x")
            << true << "anonymous body not complete in time";
    }

    // Each stall closes the connection once its time-out passes; what the
    // client sent before keeps a connection no longer than that.
    void timeouts()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, trickle);
        QFETCH(bool, readsAnswers);
        QFETCH(QString, reason);

        LoopbackHttpServer loop;
        loop.server().setTimeouts(600, 600, 600);
        loop.server().setRequestHeadCheck(limitsTestAnonymousCheck);
        loop.setResponder([](HttpRequestContext *ctx) {
            if (ctx->request()->path() == QLatin1String("/large"))
                ctx->response()->sendMessageBody(QByteArray(64 * 1024 * 1024, 'L'));
            else
                ctx->response()->sendStatusCode(204);
        });
        LogCapture log;
        LoopbackHttpClient client(loop.port());
        if (!readsAnswers) {
            client.reading = false;
            client.socket.setReadBufferSize(4096);
        }
        client.send(first);
        const auto closedForReason = [&log, &reason] { return log.lines().join('\n').contains(reason); };
        QDeadlineTimer deadline(20000);
        while (!closedForReason() && !deadline.hasExpired()) {
            if (!trickle.isEmpty())
                client.send(trickle);
            QTest::qWait(50);
        }
        QVERIFY2(closedForReason(), qPrintable(log.lines().join('\n')));
        // A client that reads nothing does not see the close either.
        if (readsAnswers)
            QVERIFY(client.waitForClosed());
    }

    // Over TLS an answer has left only once its encrypted bytes have: a
    // closing answer that the client stopped reading midway is timed out
    // as any other, where its close waited for those bytes for good and
    // held the connection, its buffers and its descriptor.
    void unreadClosingAnswerOverTlsTimesOut()
    {
        const SslCertificate certificate = SslCertificateFactory::createSelfSigned();
        QVERIFY(!certificate.certificate().isNull());
        LoopbackHttpServer loop;
        loop.server().setTimeouts(600, 600, 600);
        // One write that the socket's buffers cannot take whole.
        loop.setResponder([](HttpRequestContext *ctx) { ctx->response()->sendMessageBody(QByteArray(16000, 'C')); });
        QSslServer listener;
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(certificate.certificate());
        configuration.setPrivateKey(certificate.privateKey());
        listener.setSslConfiguration(configuration);
        QVERIFY(listener.listen(QHostAddress::LocalHost, 0));
        connect(&listener, &QTcpServer::pendingConnectionAvailable, &loop, [&listener, &loop] {
            while (QTcpSocket *socket = listener.nextPendingConnection()) {
                socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 4096);
                loop.server().handleIncomingConnection(socket);
            }
        });
        LogCapture log;
        LimitsTestSilentTlsClient client(listener.serverPort(), "GET / HTTP/1.1\r\nConnection: close\r\n\r\n");
        QTRY_VERIFY(loop.contexts().size() == 1);
        QVERIFY(client.waitForRequestSent());
        QTRY_VERIFY2_WITH_TIMEOUT(log.lines().join('\n').contains("response not read"),
                                  qPrintable(log.lines().join('\n')), 10000);
    }

    // A body that keeps moving is read to its end however long it takes.
    void bodyThatMovesIsRead()
    {
        LoopbackHttpServer loop;
        loop.server().setTimeouts(20000, 3000, 20000);
        loop.setResponder([](HttpRequestContext *ctx) { ctx->response()->sendMessageBody(ctx->request()->body()); });
        LoopbackHttpClient client(loop.port());
        client.send("POST / HTTP/1.1\r\nConnection: Keep-Alive\r\nContent-Length: 8\r\n\r\n");
        for (const char byte : QByteArray("trickled")) {
            QTest::qWait(100);
            client.send(QByteArray(1, byte));
        }
        QTRY_COMPARE(client.responses().size(), 1);
        QCOMPARE(client.responses().first().body, QByteArray("trickled"));
        QVERIFY(client.isOpen());
    }

    void headCheck_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("announced");

        const QByteArray multipart = "POST /up HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=B\r\n";
        const QByteArray defined = "POST /up HTTP/1.1\r\nContent-Length: 104857600\r\n";
        QTest::newRow("multipart without credentials") << multipart + "\r\n" << 401 << 0;
        QTest::newRow("large body without credentials") << defined + "\r\n" << 401 << 0;
        QTest::newRow("keep-alive asked, closed all the same")
            << defined + "Connection: Keep-Alive\r\n\r\n" << 401 << 0;
        QTest::newRow("multipart with credentials")
            << multipart + "Authorization: yes\r\n\r\n--B\r\n\r\nx\r\n--B--\r\n" << 204 << 1;
        QTest::newRow("no body, not asked") << QByteArray("GET / HTTP/1.1\r\n\r\n") << 204 << 1;
    }

    // The check sees the head before a byte of the body: a refused request
    // is answered at once, its body never reaches memory or a file, and
    // the connection closes after the answer.
    void headCheck()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, status);
        QFETCH(int, announced);

        QTemporaryDir tempDir;
        QVERIFY(tempDir.isValid());
        const QByteArray previousTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", tempDir.path().toLocal8Bit());
        {
            LoopbackHttpServer loop;
            int checked = 0;
            loop.server().setRequestHeadCheck([&checked](HttpRequestContext *ctx) {
                ++checked;
                if (!ctx->request()->headers().header(QStringLiteral("Authorization")).isEmpty())
                    return HttpServer::HeadVerdict::ReadBody;
                ctx->response()->sendStatusCode(401);
                return HttpServer::HeadVerdict::Answered;
            });
            LoopbackHttpClient client(loop.port());
            client.send(head);
            QTRY_COMPARE(client.responses().size(), 1);
            QCOMPARE(client.responses().first().status, status);
            QCOMPARE(loop.contexts().size(), announced);
            QCOMPARE(checked, head.startsWith("POST") ? 1 : 0);
            if (status == 401) {
                QCOMPARE(client.responses().first().headers.value("connection"), QByteArray("close"));
                // What the client sends after the head is dropped unread.
                client.send(QByteArray(1024 * 1024, 'b'));
                QVERIFY(client.waitForClosed());
                QCOMPARE(loop.server().memoryBudget()->heldBytes(), 0);
                QCOMPARE(QDir(tempDir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
            }
        }
        qputenv("TMPDIR", previousTmp);
    }

    void headLetThroughLastsWhileItsBodyIsRead_data()
    {
        QTest::addColumn<QByteArray>("rest");
        // 0: the client leaves; else the status of the request's answer.
        QTest::addColumn<int>("status");

        const QByteArray part = "--B\r\n\r\n" + QByteArray(3000, 'p') + "\r\n";
        QTest::newRow("its request comes") << part + "--B--\r\n" << 204;
        QTest::newRow("its body is refused") << part + part + part + "--B--\r\n" << 413;
        QTest::newRow("the client leaves") << QByteArray() << 0;
    }

    // What the check gives the head of a request it lets in lasts as long
    // as the body's reading: until the request comes out, or its refusal,
    // or the connection ends. A receiver holds by it what a long body must
    // not lose meanwhile.
    void headLetThroughLastsWhileItsBodyIsRead()
    {
        QFETCH(QByteArray, rest);
        QFETCH(int, status);

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        LoopbackHttpServer loop;
        loop.server().setPartFileFolder(folder.path());
        loop.server().setMultipartLimits(2, 100000);
        QPointer<QObject> held;
        loop.server().setRequestHeadCheck([&held](HttpRequestContext *head) {
            held = new QObject(head);
            return HttpServer::HeadVerdict::ReadBody;
        });
        bool wasHeldAtRequest = false;
        loop.setResponder([&](HttpRequestContext *ctx) {
            wasHeldAtRequest = !held.isNull();
            ctx->response()->sendStatusCode(204);
        });
        LogCapture log;

        auto client = std::make_unique<LoopbackHttpClient>(loop.port());
        client->send("POST /up HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=B\r\n\r\n--B\r\n\r\nx");
        QTRY_VERIFY(held);
        // The body goes on: nothing of the request has come yet.
        QTest::qWait(100);
        QVERIFY(held);
        if (status == 0) {
            client.reset();
        } else {
            client->send("\r\n" + rest);
            QTRY_COMPARE(client->responses().size(), 1);
            QCOMPARE(client->responses().first().status, status);
        }
        QTRY_VERIFY(held.isNull());
        QCOMPARE(loop.contexts().size(), status == 204 ? 1 : 0);
        QVERIFY(!wasHeldAtRequest);
    }

    void continueExpectation_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("body");
        // The answers before the body is sent, then after it.
        QTest::addColumn<QList<int>>("beforeBody");
        QTest::addColumn<QList<int>>("afterBody");

        const QByteArray expect = "Expect: 100-continue\r\n";
        const QByteArray defined = "POST /up HTTP/1.1\r\nContent-Length: 4\r\n";
        const QByteArray multipart = "POST /up HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=B\r\n";
        QTest::newRow("body in memory") << defined + expect + "Authorization: yes\r\n\r\n" << QByteArray("body")
                                        << QList<int>{100} << QList<int>{100, 204};
        QTest::newRow("multipart body, any letter case")
            << multipart + "expect: 100-Continue\r\nAuthorization: yes\r\n\r\n" << QByteArray("--B\r\n\r\nx\r\n--B--\r\n")
            << QList<int>{100} << QList<int>{100, 204};
        QTest::newRow("refused from the head: the final answer only")
            << defined + expect + "\r\n" << QByteArray("body") << QList<int>{401} << QList<int>{401};
        QTest::newRow("an HTTP/1.0 client's expectation is ignored")
            << "POST /up HTTP/1.0\r\nContent-Length: 4\r\n" + expect + "Authorization: yes\r\n\r\n"
            << QByteArray("body") << QList<int>() << QList<int>{204};
        QTest::newRow("no body, no interim answer")
            << "GET / HTTP/1.1\r\n" + expect + "\r\n" << QByteArray() << QList<int>{204} << QList<int>{204};
        QTest::newRow("no expectation") << defined + "Authorization: yes\r\n\r\n" << QByteArray("body")
                                        << QList<int>() << QList<int>{204};
    }

    // A client that waits for "100 Continue" before its body gets it once
    // the head passed the check, and the final answer as usual.
    void continueExpectation()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, body);
        QFETCH(QList<int>, beforeBody);
        QFETCH(QList<int>, afterBody);

        LoopbackHttpServer loop;
        loop.server().setRequestHeadCheck([](HttpRequestContext *ctx) {
            if (!ctx->request()->headers().header(QStringLiteral("Authorization")).isEmpty())
                return HttpServer::HeadVerdict::ReadBody;
            ctx->response()->sendStatusCode(401);
            return HttpServer::HeadVerdict::Answered;
        });
        LoopbackHttpClient client(loop.port());
        const auto statuses = [&client] {
            QList<int> seen;
            for (const RawResponse &response : client.responses())
                seen.append(response.status);
            return seen;
        };
        client.send(head);
        if (beforeBody.isEmpty())
            QTest::qWait(200);
        QTRY_COMPARE(statuses(), beforeBody);
        client.send(body);
        QTRY_COMPARE(statuses(), afterBody);
    }

    void bodyBudget_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("inFiles");
        QTest::addColumn<bool>("isAnonymous");

        const QByteArray defined = "POST / HTTP/1.1\r\nContent-Length: 600\r\n";
        QTest::newRow("in memory") << defined + "\r\n" << QByteArray(600, 'm') << false << false;
        QTest::newRow("in part files")
            << QByteArray("POST / HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=B\r\n\r\n")
            << QByteArray("--B\r\n\r\n" + QByteArray(600, 'f') + "\r\n--B--\r\n") << true << false;
        // Their own budget: anonymous clients that fill it leave the shared
        // one to logged-in clients.
        QTest::newRow("without credentials") << defined + "X-Anonymous: yes\r\n\r\n" << QByteArray(600, 'a') << false
                                             << true;
    }

    // Bodies of all connections share one budget: a request past what is
    // left is answered 503, and what an answered request held comes back
    // once its context is gone.
    void bodyBudget()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, body);
        QFETCH(bool, inFiles);
        QFETCH(bool, isAnonymous);

        LoopbackHttpServer loop;
        loop.server().setMaxHeldBodyBytes(1000, 1000);
        loop.server().anonymousBudget()->setMaxBytes(1000);
        loop.server().setRequestHeadCheck(limitsTestAnonymousCheck);
        const auto &budget = isAnonymous ? loop.server().anonymousBudget()
                             : inFiles   ? loop.server().fileBudget()
                                         : loop.server().memoryBudget();
        QList<QPointer<HttpRequestContext>> held;
        loop.setResponder([&held](HttpRequestContext *ctx) { held.append(ctx); });

        auto first = std::make_unique<LoopbackHttpClient>(loop.port());
        first->send(head + body);
        QTRY_COMPARE(held.size(), 1);
        QCOMPARE(budget->heldBytes(), 600);

        LoopbackHttpClient second(loop.port());
        second.send(head + body);
        QTRY_COMPARE(second.responses().size(), 1);
        QCOMPARE(second.responses().first().status, 503);
        QVERIFY(second.waitForClosed());
        QCOMPARE(budget->heldBytes(), 600);
        if (isAnonymous) {
            // A logged-in client's body still fits.
            LoopbackHttpClient loggedIn(loop.port());
            loggedIn.send("POST / HTTP/1.1\r\nContent-Length: 600\r\n\r\n" + QByteArray(600, 'l'));
            QTRY_COMPARE(held.size(), 2);
            QCOMPARE(loop.server().memoryBudget()->heldBytes(), 600);
            held.last()->response()->sendStatusCode(204);
            QTRY_COMPARE(loggedIn.responses().size(), 1);
        }

        held.first()->response()->sendStatusCode(204);
        QTRY_COMPARE(first->responses().size(), 1);
        first.reset();
        QTRY_COMPARE(budget->heldBytes(), 0);

        LoopbackHttpClient third(loop.port());
        loop.setResponder([](HttpRequestContext *ctx) { ctx->response()->sendStatusCode(204); });
        third.send(head + body);
        QTRY_COMPARE(third.responses().size(), 1);
        QCOMPARE(third.responses().first().status, 204);
    }

    void partFilesLeaveNothingBehind_data()
    {
        QTest::addColumn<QByteArray>("body");
        // 0: the client leaves after the body; else the status it is answered.
        QTest::addColumn<int>("status");

        const QByteArray part = "--B\r\n\r\n" + QByteArray(3000, 'p') + "\r\n";
        QTest::newRow("client leaves in the middle of a part") << part.left(2000) << 0;
        QTest::newRow("client leaves between parts") << part << 0;
        QTest::newRow("more parts than allowed") << part + part + part + "--B--\r\n" << 413;
        QTest::newRow("more bytes than allowed") << "--B\r\n\r\n" + QByteArray(20000, 'p') << 413;
        QTest::newRow("past the file budget") << "--B\r\n\r\n" + QByteArray(8000, 'p') << 503;
        QTest::newRow("answered") << part + "--B--\r\n" << 204;
    }

    // The parts' files are made in the server's part folder and go with
    // their request, whether it is answered, refused or cut short.
    void partFilesLeaveNothingBehind()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        LoopbackHttpServer loop;
        loop.server().setPartFileFolder(folder.path());
        loop.server().setMultipartLimits(2, 10000);
        loop.server().setMaxHeldBodyBytes(HttpServer::MaxHeldMemoryBytes, 7000);
        const auto files = [&folder] { return partFilesIn(folder.path()); };
        QPointer<HttpRequestContext> held;
        loop.setResponder([&held](HttpRequestContext *ctx) { held = ctx; });
        LogCapture log;

        auto client = std::make_unique<LoopbackHttpClient>(loop.port());
        client->send("POST /up HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=B\r\n\r\n" + body);
        if (status == 0) {
            QTRY_VERIFY(files() > 0);
            client.reset();
        } else if (status == 204) {
            QTRY_VERIFY(held);
            QCOMPARE(files(), 1);
            held->response()->sendStatusCode(204);
        }
        if (client) {
            QTRY_COMPARE(client->responses().size(), 1);
            QCOMPARE(client->responses().first().status, status);
            client.reset();
        }
        QTRY_COMPARE(files(), 0);
    }

    void partWritesBehind_data()
    {
        QTest::addColumn<QString>("outcome");
        QTest::newRow("the writes catch up") << "read whole";
        QTest::newRow("the server goes meanwhile") << "server gone";
        QTest::newRow("a write fails") << "write failed";
        QTest::newRow("a flush on the way is slow") << "flush slow";
        QTest::newRow("a flush on the way fails") << "flush failed";
    }

    // While every write buffer of a part file waits for the disk, the
    // connection reads nothing more; it reads on once they are written. A
    // part is handed on once a flush on the way has ended too: a failed
    // write, or a failed flush, whose write-back error the last flush may
    // no longer hear of, closes it without an answer and hands nothing on; a
    // connection that goes meanwhile leaves neither a file nor a write
    // that touches it. (A client that leaves is only seen once reading
    // goes on.)
    void partWritesBehind()
    {
        QFETCH(QString, outcome);

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        auto loop = std::make_unique<LoopbackHttpServer>();
        loop->server().setPartFileFolder(folder.path());
        const std::shared_ptr<HttpBodyBudget> budget = loop->server().fileBudget();
        QPointer<HttpRequestContext> held;
        loop->setResponder([&held](HttpRequestContext *ctx) { held = ctx; });
        LogCapture log;
        const bool isFlushed = outcome.startsWith("flush");
        const qint64 size = isFlushed ? PartFileWriter::FlushInterval + PartFileWriter::BufferSize + 5
                                      : 8 * PartFileWriter::BufferSize + 5;
        QByteArray content(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < content.size(); ++i)
            content[i] = char(i * 131 % 251);

        auto pool = std::make_unique<ThreadPoolBlocker>(PartFileWriter::pool());
        auto client = std::make_unique<LoopbackHttpClient>(loop->port());
        client->send("POST /up HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=B\r\n\r\n--B\r\n\r\n" + content
                     + "\r\n--B--\r\n");
        const qint64 buffered = PartFileWriter::MaxBuffers * PartFileWriter::BufferSize;
        QTRY_COMPARE(budget->heldBytes(), buffered);
        // A chance to read on, which it must not take.
        QTest::qWait(200);
        QCOMPARE(budget->heldBytes(), buffered);
        QVERIFY(!held);

        if (outcome == "server gone") {
            loop.reset();
            QCOMPARE(budget->heldBytes(), 0);
            // The queued writes still hold the file open, without its name.
            QCOMPARE(partFilesIn(folder.path()), 1);
            pool.reset();
            QTRY_COMPARE(partFilesIn(folder.path()), 0);
            return;
        }
        std::snprintf(limitsTestFlushFolder, sizeof limitsTestFlushFolder, "%s",
                      QFile::encodeName(folder.path()).constData());
        limitsTestFlushFails = outcome == "flush failed";
        limitsTestFlushArmed = isFlushed;
        const auto disarm = qScopeGuard([] {
            QThreadPool::globalInstance()->waitForDone();
            limitsTestFlushArmed = false;
        });
        if (outcome == "write failed" || outcome == "flush failed") {
            std::optional<FileSizeLimit> limit;
            if (outcome == "write failed")
                limit.emplace(PartFileWriter::BufferSize);
            pool.reset();
            QVERIFY(client->waitForClosed());
            QCOMPARE(client->received, QByteArray());
            QTRY_COMPARE(partFilesIn(folder.path()), 0);
            QVERIFY(loop->contexts().isEmpty());
            QCOMPARE(log.lines(), QStringList{"critical HttpRequestStreamReader error occurred."});
            return;
        }
        pool.reset();
        QTRY_VERIFY(held);
        const QList<HttpMultipartFormDataPart> parts = held->request()->multipartFormData().parts();
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts.first().body()->readAll(), content);
        QCOMPARE(parts.first().bodySha1(), QCryptographicHash::hash(content, QCryptographicHash::Sha1));
        held->response()->sendStatusCode(204);
        QTRY_COMPARE(client->responses().size(), 1);
        QCOMPARE(client->responses().first().status, 204);
    }

    // A body larger than the server keeps in memory is answered 413 from
    // its head, before any of it is read.
    void bodyAboveTheMemoryCap()
    {
        LoopbackHttpServer loop;
        loop.server().setMaxDefinedBodySize(1000);
        LogCapture log;
        LoopbackHttpClient client(loop.port());
        client.send("POST / HTTP/1.1\r\nContent-Length: 1001\r\n\r\n");
        QTRY_COMPARE(client.responses().size(), 1);
        QCOMPARE(client.responses().first().status, 413);
        QVERIFY(client.waitForClosed());
        QVERIFY(loop.contexts().isEmpty());
        QCOMPARE(log.lines(), QStringList{"warning Request body refused: more than 1000 bytes"});
    }
};

QTEST_GUILESS_MAIN(HttpServerLimitsTest)

#include "HttpServerLimitsTest.moc"
