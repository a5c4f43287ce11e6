#include "HttpBodyBudget.h"
#include "HttpRequest.h"
#include "HttpResponse.h"
#include "LogCapture.h"
#include "LoopbackHttpServer.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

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
                    return false;
                ctx->response()->sendStatusCode(401);
                return true;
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

    void bodyBudget_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("inFiles");

        QTest::newRow("in memory") << QByteArray("POST / HTTP/1.1\r\nContent-Length: 600\r\n\r\n")
                                   << QByteArray(600, 'm') << false;
        QTest::newRow("in part files")
            << QByteArray("POST / HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=B\r\n\r\n")
            << QByteArray("--B\r\n\r\n" + QByteArray(600, 'f') + "\r\n--B--\r\n") << true;
    }

    // Bodies of all connections share one budget: a request past what is
    // left is answered 503, and what an answered request held comes back
    // once its context is gone.
    void bodyBudget()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, body);
        QFETCH(bool, inFiles);

        LoopbackHttpServer loop;
        loop.server().setMaxHeldBodyBytes(1000, 1000);
        const auto &budget = inFiles ? loop.server().fileBudget() : loop.server().memoryBudget();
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
