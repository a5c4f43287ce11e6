#pragma once

#include "HttpRequestContext.h"
#include "HttpResponse.h"
#include "HttpServer.h"

#include <QAbstractEventDispatcher>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <functional>

// Threads that live longer than the server whose connections they run.
struct LoopbackHttpServerThreads
{
    LoopbackHttpServerThreads()
    {
        for (QThread &thread : threads)
            thread.start();
    }
    ~LoopbackHttpServerThreads()
    {
        for (QThread &thread : threads) {
            // What the gone server queued for the thread (a handler's
            // deletion in its turn) runs before the loop ends: left behind,
            // the handler and its queue would hold each other for good.
            if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(&thread)) {
                for (int turn = 0; turn < 3; ++turn)
                    QMetaObject::invokeMethod(dispatcher, [] {}, Qt::BlockingQueuedConnection);
            }
            thread.quit();
            thread.wait();
        }
    }
    QThread threads[2];
    int next = 0;
};

// An HttpServer fed by a listener on 127.0.0.1 (any free port), with a
// replaceable answer for each request. Its connections take turns on two
// threads of their own, as the program's do, unless asked to stay in the
// server's thread.
class LoopbackHttpServer : public QObject
{
public:
    using Responder = std::function<void(HttpRequestContext *)>;

    explicit LoopbackHttpServer(bool connectionThreads = true)
    {
        if (connectionThreads) {
            m_server.setConnectionThreads([this] {
                return &m_threads.threads[m_threads.next++ % std::size(m_threads.threads)];
            });
        }
        QVERIFY(m_listener.listen(QHostAddress::LocalHost, 0));
        connect(&m_listener, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_listener.nextPendingConnection()) {
                ++m_connections;
                m_server.handleIncomingConnection(socket);
            }
        });
        connect(&m_server, &HttpServer::httpRequest, this, [this](HttpRequestContext *ctx) {
            m_contexts.append(ctx);
            m_responder(ctx);
        });
    }

    HttpServer &server() { return m_server; }
    quint16 port() const { return m_listener.serverPort(); }
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path); }
    int connections() const { return m_connections; }
    QList<QPointer<HttpRequestContext>> contexts() const { return m_contexts; }
    void setResponder(Responder responder) { m_responder = std::move(responder); }

private:
    LoopbackHttpServerThreads m_threads;
    QTcpServer m_listener;
    HttpServer m_server;
    int m_connections = 0;
    QList<QPointer<HttpRequestContext>> m_contexts;
    Responder m_responder = [](HttpRequestContext *ctx) { ctx->response()->sendStatusCode(204); };
};

// One parsed response off a raw connection.
struct RawResponse
{
    int status = 0;
    QHash<QByteArray, QByteArray> headers; // lower-case names
    QByteArray head;
    QByteArray body;
};

// Splits a stream of responses whose lengths are given by Content-Length;
// responses to HEAD requests (headOnly) carry none of their body.
inline QList<RawResponse> parseResponses(QByteArray bytes, bool headOnly = false)
{
    QList<RawResponse> responses;
    while (!bytes.isEmpty()) {
        const qsizetype headEnd = bytes.indexOf("\r\n\r\n");
        if (headEnd < 0)
            break;
        RawResponse response;
        response.head = bytes.left(headEnd + 4);
        const QList<QByteArray> lines = bytes.left(headEnd).split('\n');
        response.status = lines.first().split(' ').value(1).toInt();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            response.headers.insert(line.left(colon).toLower(), line.mid(colon + 1).trimmed());
        }
        const qsizetype length = headOnly ? 0 : response.headers.value("content-length").toLongLong();
        response.body = bytes.mid(headEnd + 4, length);
        bytes.remove(0, headEnd + 4 + length);
        responses.append(response);
    }
    if (!bytes.isEmpty())
        responses.append(RawResponse{-1, {}, bytes, {}}); // garbage after the last response
    return responses;
}

// Sends raw bytes and collects everything until the server closes.
inline QByteArray exchangeUntilClosed(quint16 port, const QByteArray &request)
{
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    if (!client.waitForConnected(10000))
        return "not connected";
    QByteArray received;
    QObject::connect(&client, &QIODevice::readyRead, [&] { received += client.readAll(); });
    QSignalSpy closed(&client, &QAbstractSocket::disconnected);
    client.write(request);
    if (!closed.wait(20000))
        return received + "<still open>";
    received += client.readAll();
    return received;
}

// A raw client connection that keeps what it received while reading,
// optionally through a small buffer.
class LoopbackHttpClient : public QObject
{
public:
    explicit LoopbackHttpClient(quint16 port, qint64 readBufferSize = 0)
    {
        socket.setReadBufferSize(readBufferSize);
        connect(&socket, &QIODevice::readyRead, this, [this] {
            if (reading)
                received += socket.readAll();
        });
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.waitForConnected(10000);
    }

    void send(const QByteArray &bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
    bool isOpen() const { return socket.state() == QAbstractSocket::ConnectedState; }
    bool waitForClosed(int timeout = 20000)
    {
        QDeadlineTimer deadline(timeout);
        while (isOpen() && !deadline.hasExpired())
            QTest::qWait(5);
        return !isOpen();
    }
    QList<RawResponse> responses() const { return parseResponses(received); }

    QTcpSocket socket;
    QByteArray received;
    bool reading = true;
};

inline QByteArray loopbackKeepAliveGet(const QByteArray &path)
{
    return "GET " + path + " HTTP/1.1\r\nConnection: Keep-Alive\r\n\r\n";
}
