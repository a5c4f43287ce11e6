#include "HttpBodyBudget.h"
#include "HttpRequest.h"
#include "HttpResponse.h"
#include "LoopbackHttpServer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

// Connections read and write in threads of their own while the requests
// are answered in the server's thread: answers find their connection,
// whatever order they come in and whichever connections have gone.
class HttpServerThreadsTest : public QObject
{
    Q_OBJECT

private slots:
    // Many connections pipeline requests that are answered late, out of
    // order, some of them after their connection has gone; every live
    // connection gets exactly its own answers, in its own order.
    void answersFindTheirConnection()
    {
        LoopbackHttpServer loop;
        loop.setResponder([](HttpRequestContext *ctx) {
            const QByteArray path = ctx->request()->path().toUtf8();
            QPointer<HttpRequestContext> guard = ctx;
            // Later requests of a connection tend to be answered first.
            QTimer::singleShot(int(qHash(path) % 20), [guard, path] {
                if (guard)
                    guard->response()->sendMessageBody(path.repeated(3000));
            });
        });
        constexpr int Clients = 12;
        constexpr int Requests = 3;
        std::vector<std::unique_ptr<LoopbackHttpClient>> clients;
        for (int c = 0; c < Clients; ++c) {
            clients.push_back(std::make_unique<LoopbackHttpClient>(loop.port()));
            QByteArray requests;
            for (int r = 0; r < Requests; ++r)
                requests += loopbackKeepAliveGet("/" + QByteArray::number(c) + "-" + QByteArray::number(r));
            clients.back()->socket.write(requests);
        }
        // Every third one leaves before its answers.
        QTRY_VERIFY_WITH_TIMEOUT(loop.contexts().size() >= Clients, 20000);
        for (int c = 0; c < Clients; c += 3)
            clients[c]->socket.abort();

        for (int c = 1; c < Clients; ++c) {
            if (c % 3 == 0)
                continue;
            QTRY_COMPARE_WITH_TIMEOUT(clients[c]->responses().size(), Requests, 20000);
            for (int r = 0; r < Requests; ++r) {
                const QByteArray path = "/" + QByteArray::number(c) + "-" + QByteArray::number(r);
                QVERIFY2(clients[c]->responses().at(r).body == path.repeated(3000), path.constData());
            }
        }
        // What the ones that left held is given back.
        clients.clear();
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(loop.contexts().cbegin(), loop.contexts().cend(),
                                             [](const QPointer<HttpRequestContext> &ctx) { return ctx.isNull(); }),
                                 20000);
    }

    void answerAsTheConnectionGoes_data()
    {
        QTest::addColumn<QString>("body");
        QTest::newRow("status only") << QString();
        QTest::newRow("in-memory body") << "memory";
        // The file leaves for the connection's thread with the answer.
        QTest::newRow("file body") << "file";
    }

    // A request answered in the same turn as its peer leaves: the answer
    // meets a connection that is ending or gone, and is dropped with it.
    // The server goes on serving.
    void answerAsTheConnectionGoes()
    {
        QFETCH(QString, body);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("answer"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(QByteArray(100000, 'f')), 100000);
        }

        LoopbackHttpServer loop;
        loop.server().setMaxHeldBodyBytes(1 << 20, 1 << 20);
        QList<QPointer<HttpRequestContext>> held;
        loop.setResponder([&held](HttpRequestContext *ctx) { held.append(ctx); });
        for (int round = 0; round < 20; ++round) {
            LoopbackHttpClient client(loop.port());
            client.send("POST /up HTTP/1.1\r\nContent-Length: 100\r\n\r\n" + QByteArray(100, 'b'));
            QTRY_COMPARE_WITH_TIMEOUT(held.size(), round + 1, 20000);
            client.socket.abort();
            // Some turns let the end reach the connection's thread first.
            if (round % 2)
                QThread::usleep(200);
            if (HttpRequestContext *ctx = held.last()) {
                if (body == QLatin1String("memory")) {
                    ctx->response()->sendMessageBody(QByteArray(100000, 'a'));
                } else if (body == QLatin1String("file")) {
                    auto *file = new QFile(path);
                    QVERIFY(file->open(QIODevice::ReadOnly));
                    ctx->response()->setMessageBody(file);
                } else {
                    ctx->response()->sendStatusCode(204);
                }
            }
        }
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(held.cbegin(), held.cend(),
                                             [](const QPointer<HttpRequestContext> &ctx) { return ctx.isNull(); }),
                                 20000);
        QTRY_COMPARE(loop.server().memoryBudget()->heldBytes(), 0);

        loop.setResponder([](HttpRequestContext *ctx) { ctx->response()->sendStatusCode(204); });
        LoopbackHttpClient next(loop.port());
        next.send(loopbackKeepAliveGet("/after"));
        QTRY_COMPARE_WITH_TIMEOUT(next.responses().size(), 1, 20000);
        QCOMPARE(next.responses().first().status, 204);
    }

    // A file far larger than the socket buffers goes out whole to a peer
    // that reads it through a small buffer, while another connection is
    // answered meanwhile.
    void largeFileDownload()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("large"));
        QByteArray content;
        for (int i = 0; i < 24 * 1024 * 1024 / 16; ++i)
            content += QByteArray::number(i).rightJustified(15, '0') + '\n';
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), content.size());
        }
        LoopbackHttpServer loop;
        loop.setResponder([&path](HttpRequestContext *ctx) {
            if (ctx->request()->path() != QLatin1String("/large")) {
                ctx->response()->sendMessageBody("small");
                return;
            }
            auto *file = new QFile(path);
            QVERIFY(file->open(QIODevice::ReadOnly));
            ctx->response()->setMessageBody(file);
        });
        LoopbackHttpClient downloader(loop.port(), 64 * 1024);
        downloader.send(loopbackKeepAliveGet("/large"));
        QTRY_VERIFY_WITH_TIMEOUT(downloader.received.size() > 1024 * 1024, 20000);

        LoopbackHttpClient other(loop.port());
        other.send(loopbackKeepAliveGet("/small"));
        QTRY_COMPARE_WITH_TIMEOUT(other.responses().size(), 1, 20000);
        QCOMPARE(other.responses().first().body, QByteArray("small"));

        // A response is parsed from its head on, whole or not.
        QTRY_VERIFY_WITH_TIMEOUT(downloader.received.size() > content.size(), 60000);
        QCOMPARE(downloader.responses().size(), 1);
        const RawResponse response = downloader.responses().first();
        QCOMPARE(response.status, 200);
        QCOMPARE(response.body.size(), content.size());
        QVERIFY(response.body == content);
        QCOMPARE(downloader.socket.state(), QAbstractSocket::ConnectedState);
    }
};

QTEST_GUILESS_MAIN(HttpServerThreadsTest)

#include "HttpServerThreadsTest.moc"
