/*
 * Drives an HTTP server over real loopback connections and checks connection reuse, request
 * limits, refusals, response order and object lifetime. Each test starts its own
 * LoopbackHttpServer, usually gives it a responder lambda, then sends traffic through curl, a raw
 * byte exchange or a QTcpSocket. Afterwards it compares the bytes that came back with what the
 * server recorded: contexts, connection count and captured log lines. Raw exchanges end only when
 * the server closes, so the last request sent must be one that makes it close. Waiting is done by
 * spinning the event loop, which the server's work depends on.
 */
#include "FeedDevice.h"
#include "HttpRequest.h"
#include "HttpResponse.h"
#include "LogCapture.h"
#include "LoopbackHttpServer.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <thread>

#include <sched.h>

namespace {

struct CurlResult
{
    // Stays -1 when curl never finished, so a comparison with 0 fails instead of passing on empty
    // output.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs curl while the event loop keeps serving.
CurlResult runCurl(const QStringList &arguments)
{
    // The spy is created before start() so that a very quick exit is not missed. Its wait() runs
    // the event loop, where a blocking waitForFinished() would not. The 40 seconds exceed curl's
    // own 30-second limit on a transfer, so a stalled single request normally ends with curl's
    // exit code and error text rather than with the kill below.
    QProcess curl;
    QSignalSpy finished(&curl, &QProcess::finished);
    curl.start(QStringLiteral("curl"), QStringList{"-sS", "--max-time", "30"} + arguments);
    CurlResult result;
    if (!finished.wait(40000)) {
        curl.kill();
        // Reaps the killed process before the QProcess goes out of scope.
        curl.waitForFinished();
        return result;
    }
    result.exitCode = curl.exitCode();
    result.out = curl.readAllStandardOutput();
    result.err = curl.readAllStandardError();
    return result;
}

} // namespace

class HttpServerTest : public QObject
{
    Q_OBJECT

private slots:
    // Three URLs are fetched by one curl process, so the expected count is 1 when the connection
    // is reused and 3 when it closes after every answer. A request without a Connection header is
    // expected to close, although HTTP/1.1 would by default persist.
    void connectionReuse_data()
    {
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<int>("connections");
        QTest::newRow("keep-alive") << QStringList{"-H", "Connection: keep-alive"} << 1;
        QTest::newRow("keep-alive, any case") << QStringList{"-H", "Connection: KEEP-alive"} << 1;
        QTest::newRow("no Connection header") << QStringList() << 3;
        QTest::newRow("close") << QStringList{"-H", "Connection: close"} << 3;
    }

    // The responder echoes the path plus a semicolon, so curl's joined output shows that all three
    // requests were answered, and in order. Three contexts with one connection means reuse; three
    // with three means none.
    void connectionReuse()
    {
        QFETCH(QStringList, headers);
        QFETCH(int, connections);
        LoopbackHttpServer loop;
        loop.setResponder([](HttpRequestContext *ctx) {
            ctx->response()->setContentType("text/plain");
            ctx->response()->sendMessageBody(ctx->request()->path().toUtf8() + ";");
        });
        const CurlResult curl =
            runCurl(headers + QStringList{loop.url("/one"), loop.url("/two"), loop.url("/three")});
        QCOMPARE(curl.exitCode, 0);
        QCOMPARE(curl.out, QByteArray("/one;/two;/three;"));
        QCOMPARE(loop.contexts().size(), 3);
        QCOMPARE(loop.connections(), connections);
    }

    // A request after which the connection closes is the last one carried
    // out: one behind it would never be answered, and its client would send
    // it again.
    void nothingCarriedOutBehindAClosingRequest_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QStringList>("paths");
        const QByteArray keepAlive = "Connection: keep-alive\r\n";
        QTest::newRow("kept alive") << QByteArray("GET /a HTTP/1.1\r\n" + keepAlive + "\r\n")
                                    << QStringList{"/a", "/b"};
        QTest::newRow("no Connection header") << QByteArray("GET /a HTTP/1.1\r\n\r\n") << QStringList{"/a"};
        QTest::newRow("close") << QByteArray("GET /a HTTP/1.1\r\nConnection: close\r\n\r\n") << QStringList{"/a"};
        // The two lengths disagree, so the server cannot tell where the body ends and the next
        // request begins. The request itself is still answered, but the connection must close in
        // spite of the keep-alive header.
        QTest::newRow("length in doubt")
            << QByteArray("POST /a HTTP/1.1\r\n" + keepAlive + "Content-Length: 3\r\nContent-Length: 50\r\n\r\nabc")
            << QStringList{"/a"};
    }

    // Sends the row's request and a POST to /b in one go, then compares the paths that reached the
    // responder with the expected ones. The POST has no Connection header, so in the kept-alive
    // row it is the one that closes the connection and ends the exchange.
    void nothingCarriedOutBehindAClosingRequest()
    {
        QFETCH(QByteArray, first);
        QFETCH(QStringList, paths);
        LoopbackHttpServer loop;
        QStringList handled;
        loop.setResponder([&handled](HttpRequestContext *ctx) {
            handled.append(ctx->request()->path());
            ctx->response()->sendStatusCode(204);
        });
        const QByteArray bytes =
            exchangeUntilClosed(loop.port(), first + "POST /b HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc");
        QCOMPARE(handled, paths);
        const QList<RawResponse> responses = parseResponses(bytes);
        QCOMPARE(responses.size(), paths.size());
        // The answer that closes the connection says so.
        for (qsizetype i = 0; i < responses.size(); ++i) {
            QCOMPARE(responses.at(i).status, 204);
            // With two responses, index 0 gives 1 < 2 and expects keep-alive, while index 1
            // expects close. A lone response expects close at once.
            QCOMPARE(responses.at(i).headers.value("connection"),
                     QByteArray(i + 1 < responses.size() ? "keep-alive" : "close"));
        }
    }

    // The content is 100 bytes, so valid offsets are 0 to 99. A range from 90 returns the last ten
    // bytes, and one from 100 starts just past the end and gets 416 with an empty body. Curl still
    // exits with 0 there, because an HTTP error status is not a failure unless it is asked to
    // treat it as one.
    void curlRangeAndHead()
    {
        LoopbackHttpServer loop;
        QByteArray content;
        for (int i = 0; i < 100; ++i)
            content += QByteArray::number(i % 10);
        loop.setResponder([&](HttpRequestContext *ctx) {
            ctx->response()->setContentType("application/octet-stream");
            ctx->response()->sendMessageBody(content);
        });
        const CurlResult ranged = runCurl({"-D", "-", "-r", "90-", loop.url("/blob")});
        QCOMPARE(ranged.exitCode, 0);
        QVERIFY2(ranged.out.startsWith("HTTP/1.1 206 Partial Content\r\n"), ranged.out);
        QVERIFY(ranged.out.contains("Content-Range: bytes 90-99/100\r\n"));
        QVERIFY(ranged.out.endsWith("\r\n\r\n" + content.mid(90)));

        const CurlResult past = runCurl({"-D", "-", "-r", "100-", loop.url("/blob")});
        QCOMPARE(past.exitCode, 0);
        QVERIFY2(past.out.startsWith("HTTP/1.1 416 Requested range not satisfiable\r\n"), past.out);
        QVERIFY(past.out.endsWith("Content-Length: 0\r\n\r\n"));

        const CurlResult head = runCurl({"-I", "-H", "Connection: keep-alive", loop.url("/blob"), loop.url("/blob")});
        QCOMPARE(head.exitCode, 0);
        QCOMPARE(head.out.count("HTTP/1.1 200 OK\r\n"), 2);
        QCOMPARE(head.out.count("Content-Length: 100\r\n"), 2);
        // One connection for each of the two range requests, plus a single one shared by both HEAD
        // requests: 1 + 1 + 1.
        QCOMPARE(loop.connections(), 3);
    }

    void malformedRequestClosesWithoutAnswer_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("unknown method") << QByteArray("FETCH / HTTP/1.1\r\n\r\n");
        QTest::newRow("negative length") << QByteArray("POST / HTTP/1.1\r\nContent-Length: -3\r\n\r\n");
        QTest::newRow("after a good request")
            << QByteArray("GET /ok HTTP/1.1\r\nConnection: keep-alive\r\n\r\nBREW / HTTP/1.1\r\n\r\n");
    }

    // A request that cannot be parsed gets no response bytes at all, just a closed connection and
    // one critical log line. In the last row the good request before it is still pending, and it
    // goes unanswered too.
    void malformedRequestClosesWithoutAnswer()
    {
        QFETCH(QByteArray, request);
        LoopbackHttpServer loop;
        // Held back, so the refusal happens before anything could be written.
        loop.setResponder([](HttpRequestContext *) {});
        LogCapture log;
        const QByteArray answer = exchangeUntilClosed(loop.port(), request);
        QCOMPARE(answer, QByteArray());
        QCOMPARE(log.lines(), QStringList{"critical HttpRequestStreamReader error occurred."});
        // Each request line contains the version once and the last request is always the bad one,
        // so the rows expect 0, 0 and 1 contexts.
        QCOMPARE(loop.contexts().size(), request.count("HTTP/1.1") - 1);
        // The held context went with its connection.
        QTRY_VERIFY(loop.contexts().isEmpty() || loop.contexts().first().isNull());
    }

    // Each row pairs a body with the two caps and the status expected. The caps are inclusive:
    // three parts pass a cap of 3 and four do not.
    void multipartCaps_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("maxParts");
        QTest::addColumn<qint64>("maxBodyBytes");
        QTest::addColumn<int>("status");

        // Parts without headers: 5 bytes of opening line, then per part the
        // empty header line, the content and a 7-byte delimiter (9 for the
        // final one).
        auto parts = [](int count, const QByteArray &content) {
            QByteArray body = "--B\r\n";
            // Starts at 1 because the last part is appended after the loop with the closing
            // delimiter. A count of 3 therefore runs the loop twice.
            for (int i = 1; i < count; ++i)
                body += "\r\n" + content + "\r\n--B\r\n";
            return body + "\r\n" + content + "\r\n--B--\r\n";
        };
        const QByteArray megabyte(1024 * 1024, 'm');
        const int defaultParts = HttpServer().maxMultipartParts();
        const qint64 defaultBytes = HttpServer().maxMultipartBodyBytes();
        QTest::newRow("10,000 tiny parts") << parts(10000, "x") << defaultParts << defaultBytes << 413;
        QTest::newRow("as many parts as allowed") << parts(3, "x") << 3 << defaultBytes << 204;
        QTest::newRow("one part more") << parts(4, "x") << 3 << defaultBytes << 413;
        // The whole body counts towards the cap, delimiters included: 5 + 2 + 1048576 + 9 =
        // 1048592 bytes. The next row sends the same body with a cap of 1048591 and is refused.
        QTest::newRow("as many bytes as allowed") << parts(1, megabyte) << defaultParts << qint64(5 + 2 + megabyte.size() + 9) << 204;
        QTest::newRow("one byte more") << parts(1, megabyte) << defaultParts << qint64(5 + 2 + megabyte.size() + 8) << 413;
        QTest::newRow("many times the bytes") << parts(2, megabyte) << defaultParts << qint64(65536) << 413;
    }

    // A multipart body is read before anybody is known: past its caps it is
    // answered 413, the connection closes, and no part file or descriptor
    // stays behind.
    void multipartCaps()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, maxParts);
        QFETCH(qint64, maxBodyBytes);
        QFETCH(int, status);

        QTemporaryDir tempDir;
        QVERIFY(tempDir.isValid());
        const QByteArray previousTmp = qgetenv("TMPDIR");
        // Qt takes its temporary directory from TMPDIR on Unix, so part files land in a directory
        // of this test's own, where any leftover can be counted.
        qputenv("TMPDIR", tempDir.path().toLocal8Bit());
        // Counts files in the directory and also open descriptors that point into it. A file that
        // was unlinked but is still open shows up only among the descriptors, and the System
        // filter is what lists such links whose target is gone. A file seen both ways counts
        // twice, which is harmless as the expected total is zero.
        auto partFilesLeft = [&] {
            int count = QDir(tempDir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size();
            for (const QFileInfo &fd : QDir("/proc/self/fd").entryInfoList(QDir::System | QDir::Files)) {
                if (fd.symLinkTarget().startsWith(tempDir.path() + '/'))
                    ++count;
            }
            return count;
        };
        {
            LoopbackHttpServer loop;
            loop.server().setMultipartLimits(maxParts, maxBodyBytes);
            LogCapture log;
            const QList<RawResponse> responses = parseResponses(exchangeUntilClosed(
                loop.port(), "POST /up HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=B\r\n\r\n" + body));
            QCOMPARE(responses.size(), 1);
            QCOMPARE(responses.first().status, status);
            if (status == 413) {
                QCOMPARE(responses.first().headers.value("connection"), QByteArray("close"));
                // The refusal comes before a context is announced, so no responder ever sees the
                // request.
                QVERIFY(loop.contexts().isEmpty());
                QCOMPARE(log.lines(), QStringList{QStringLiteral("warning Multipart body refused: more than %1 parts or %2 bytes")
                                                      .arg(maxParts)
                                                      .arg(maxBodyBytes)});
            }
            // Checked while the server is still alive, so that its destruction cannot be what
            // removes the files. Cleanup may take a few turns of the event loop, hence the retry.
            QTRY_COMPARE(partFilesLeft(), 0);
        }
        qputenv("TMPDIR", previousTmp);
    }

    // An upload goes on while the only core the process may use is busy:
    // its threads take their share of the core instead of waiting for it
    // to be idle.
    void uploadGoesOnBesideABusyThread()
    {
        cpu_set_t allowed;
        QCOMPARE(sched_getaffinity(0, sizeof allowed, &allowed), 0);
        int core = 0;
        // Finds the lowest core the process may use. The loop ends because a successful
        // sched_getaffinity() reports at least one.
        while (!CPU_ISSET(core, &allowed))
            ++core;
        // sched_setaffinity() acts on a single thread, so every task of the process is set in
        // turn. Threads started later inherit the mask of their creator, which is why pinning
        // comes before the busy thread and the server are created.
        auto pinAll = [](const cpu_set_t &set) {
            for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                sched_setaffinity(task.toInt(), sizeof set, &set);
        };
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(core, &one);
        pinAll(one);
        std::atomic<bool> stop = false;
        std::thread busy([&] {
            while (!stop.load(std::memory_order_relaxed)) {
            }
        });
        QByteArray body = "--B\r\n";
        const QByteArray part(1024 * 1024, 'p');
        for (int i = 0; i < 4; ++i)
            body += "Content-Disposition: form-data; name=\"f\"; filename=\"f\"\r\n\r\n" + part + "\r\n--B\r\n";
        // Every part ends with an opening delimiter line. Dropping its line break and adding two
        // dashes turns the last one into the closing delimiter.
        body.chop(2);
        body += "--\r\n";
        // Kept outside the block so the checks can wait until the busy thread is joined and the
        // affinity restored. A failing QCOMPARE returns at once, and destroying a std::thread that
        // is still joinable terminates the program.
        QList<RawResponse> responses;
        {
            LoopbackHttpServer loop;
            responses = parseResponses(exchangeUntilClosed(
                loop.port(), "POST /up HTTP/1.1\r\nConnection: close\r\nContent-Type: multipart/form-data; boundary=B\r\n\r\n"
                                 + body));
        }
        stop = true;
        busy.join();
        pinAll(allowed);
        QCOMPARE(responses.size(), 1);
        QCOMPARE(responses.first().status, 204);
    }

    void unwritableBodyClosesWithoutAnswer()
    {
        LoopbackHttpServer loop;
        // A stream cannot be rewound to its start, so it cannot be sent.
        loop.setResponder([](HttpRequestContext *ctx) {
            auto *stream = new FeedDevice;
            stream->feed("never sent");
            ctx->response()->setMessageBody(stream);
        });
        LogCapture log;
        // The request asks for keep-alive, so the close can be put down to the failed body and not
        // to the header.
        QCOMPARE(exchangeUntilClosed(loop.port(), "GET / HTTP/1.1\r\nConnection: keep-alive\r\n\r\n"),
                 QByteArray());
        QVERIFY2(log.lines().contains("critical HttpResponseStreamWriter error occured."),
                 qPrintable(log.lines().join('|')));
    }

    // The timers finish in the order /c, /b, /a, yet the answers must arrive as /a, /b, /c, so
    // finished responses have to wait for earlier ones. Each body is 2 × 20000 = 40000 bytes. The
    // last request lacks a Connection header and so ends the exchange.
    void pipelinedResponsesKeepRequestOrder()
    {
        LoopbackHttpServer loop;
        // Later requests are answered first, with bodies larger than one slice.
        loop.setResponder([](HttpRequestContext *ctx) {
            const QString path = ctx->request()->path();
            const int delay = path == "/a" ? 30 : path == "/b" ? 10 : 0;
            const QByteArray body = path.toUtf8().repeated(20000);
            // The timer can fire after the connection has taken the context with it, so the lambda
            // checks a guarded pointer.
            QPointer<HttpRequestContext> guard = ctx;
            QTimer::singleShot(delay, [guard, body] {
                if (guard)
                    guard->response()->sendMessageBody(body);
            });
        });
        const QByteArray bytes = exchangeUntilClosed(loop.port(), "GET /a HTTP/1.1\r\nConnection: keep-alive\r\n\r\n"
                                                                  "GET /b HTTP/1.1\r\nConnection: Keep-Alive\r\n\r\n"
                                                                  "GET /c HTTP/1.1\r\n\r\n");
        const QList<RawResponse> responses = parseResponses(bytes);
        QCOMPARE(responses.size(), 3);
        QVERIFY(responses[0].body == QByteArray("/a").repeated(20000));
        QVERIFY(responses[1].body == QByteArray("/b").repeated(20000));
        QVERIFY(responses[2].body == QByteArray("/c").repeated(20000));
    }

    // The context's parent is an object other than the server that lives as long as the
    // connection. When the client disconnects, both that parent and the context must be destroyed,
    // even though the request was never answered.
    void contextsBelongToTheirConnection()
    {
        LoopbackHttpServer loop;
        QObject *parentWhenAnnounced = nullptr;
        loop.setResponder([&](HttpRequestContext *ctx) {
            parentWhenAnnounced = ctx->parent();
            QCOMPARE(ctx->httpServer(), &loop.server());
            QCOMPARE(ctx->request()->parent(), ctx);
            QVERIFY(ctx->request()->socket() != nullptr);
        });
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, loop.port());
        QVERIFY(client.waitForConnected(10000));
        client.write("GET /x HTTP/1.1\r\nConnection: keep-alive\r\n\r\n");
        QTRY_COMPARE(loop.contexts().size(), 1);
        QVERIFY(parentWhenAnnounced != nullptr);
        QVERIFY(parentWhenAnnounced != &loop.server());
        // Taken while the connection is still open, since a QPointer can only notice a deletion
        // that happens after it was set.
        QPointer<QObject> handler = parentWhenAnnounced;

        // An unanswered request keeps the connection; the peer leaving ends it.
        QTest::qWait(20);
        QCOMPARE(client.state(), QAbstractSocket::ConnectedState);
        client.disconnectFromHost();
        QTRY_VERIFY(loop.contexts().first().isNull());
        QTRY_VERIFY(handler.isNull());
    }

    // The client's read buffer is capped at 4096 bytes and the body is 32 MiB, so the server
    // should still have data to send when the client aborts. Waiting for the first bytes makes
    // sure the response has begun; the context must then go away although its write never
    // completed.
    void peerLeavingDuringWriteEndsConnection()
    {
        LoopbackHttpServer loop;
        loop.setResponder([](HttpRequestContext *ctx) {
            ctx->response()->sendMessageBody(QByteArray(32 * 1024 * 1024, 'z'));
        });
        QTcpSocket client;
        client.setReadBufferSize(4096);
        client.connectToHost(QHostAddress::LocalHost, loop.port());
        QVERIFY(client.waitForConnected(10000));
        QSignalSpy arrived(&client, &QIODevice::readyRead);
        client.write("GET /big HTTP/1.1\r\nConnection: keep-alive\r\n\r\n");
        QVERIFY(arrived.wait(10000));
        QTRY_COMPARE(loop.contexts().size(), 1);
        client.abort();
        QTRY_VERIFY(loop.contexts().first().isNull());
    }
};

// Supplies main() with a QCoreApplication, which gives sockets, timers and QProcess their event
// loop without needing a display. The moc include after it is required because the Q_OBJECT class
// is defined in a source file.
QTEST_GUILESS_MAIN(HttpServerTest)
#include "HttpServerTest.moc"
