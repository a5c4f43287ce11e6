// links: http_request_processor
// Random bytes as what an event socket's client sends once upgraded, read by
// the server's frame reader over a loopback connection, once whole and once
// in random chunks. The first two bytes seed the chunk sizes, the rest is
// the stream.
// Checks that the server keeps no more of the input than one control frame,
// that it answers only with pongs and one close, and that how the bytes
// arrive changes neither the pongs nor the close's code.
#include "FuzzSupport.h"
#include "events/EventSocketFrameReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <cstdint>
#include <functional>

using http_request_processor_impl::EventSocketFrameReader;

namespace {

// The server's own bound on what a client may send.
constexpr qint64 FuzzEventSocketMaxMessage = 64 * 1024;

const QByteArray &upgradeHead()
{
    static const QByteArray head("GET /api/v1/events HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                                 "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                 "Sec-WebSocket-Version: 13\r\n\r\n");
    return head;
}

// Runs the loop until nothing moves for a few rounds.
void settle(const std::function<QList<qint64>()> &state)
{
    QList<qint64> last;
    for (int quiet = 0; quiet < 4;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        const QList<qint64> now = state();
        quiet = now == last ? quiet + 1 : 0;
        last = now;
    }
}

// What the server sent after its upgrade answer: its pongs' payloads and
// its close's code; aborts on anything but unmasked, final pongs and one
// close with a short payload. The close's reason is left out: which rule a
// broken frame breaks first may depend on how much of it has come.
QByteArray serverFrames(const QByteArray &bytes)
{
    QByteArray frames;
    qsizetype at = 0;
    bool closed = false;
    while (at < bytes.size()) {
        check(!closed);
        check(bytes.size() - at >= 2);
        const auto first = quint8(bytes.at(at));
        const auto length = quint8(bytes.at(at + 1));
        check(first == 0x8A || first == 0x88);
        check(length <= 125);
        check(bytes.size() - at - 2 >= length);
        closed = first == 0x88;
        frames += char(first);
        frames += closed ? bytes.mid(at + 2, 2) : bytes.mid(at + 1, 1 + length);
        at += 2 + length;
    }
    return frames;
}

// The server's answer, after its upgrade answer, to the stream.
QByteArray run(QTcpServer *listener, QWebSocketServer *webSockets, const QByteArray &stream, quint32 random,
               bool chunked)
{
    QTcpSocket client;
    client.connectToHost(listener->serverAddress(), listener->serverPort());
    check(client.waitForConnected(5000));
    // Each chunk leaves when written, not behind the last one's acknowledgement.
    client.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    check(listener->waitForNewConnection(5000));
    QPointer<QTcpSocket> serverSocket = listener->nextPendingConnection();
    check(serverSocket);

    QPointer<QWebSocket> webSocket;
    QObject::connect(webSockets, &QWebSocketServer::newConnection, &client, [&] {
        webSocket = webSockets->nextPendingConnection();
        if (!webSocket)
            return;
        new EventSocketFrameReader(webSocket, serverSocket, FuzzEventSocketMaxMessage, webSocket);
        // As the server does once a socket is upgraded: the listener hears
        // nothing more of it.
        serverSocket->disconnect(webSockets);
    });
    // The server reads its peers' sockets without a bound, as on its port.
    serverSocket->setReadBufferSize(0);
    webSockets->handleConnection(serverSocket);

    QByteArray received;
    QObject::connect(&client, &QIODevice::readyRead, &client, [&] { received += client.readAll(); });
    const auto progress = [&] {
        return QList<qint64>{received.size(), client.bytesToWrite(), client.state(),
                             serverSocket ? serverSocket->bytesAvailable() : -1,
                             serverSocket ? serverSocket->bytesToWrite() : -1,
                             webSocket ? webSocket->bytesToWrite() : -1, webSocket ? webSocket->state() : -1};
    };

    client.write(upgradeHead());
    QElapsedTimer timer;
    timer.start();
    while ((!webSocket || !received.contains("\r\n\r\n")) && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    check(received.startsWith("HTTP/1.1 101"));

    for (qsizetype pos = 0; pos < stream.size();) {
        qsizetype chunk = stream.size() - pos;
        if (chunked) {
            random ^= random << 13;
            random ^= random >> 17;
            random ^= random << 5;
            chunk = std::min<qsizetype>(chunk, (random & 0x100) ? 1 + random % 7 : 1 + random % 97);
        }
        client.write(stream.mid(pos, chunk));
        pos += chunk;
        if (!chunked || (random & 0x200))
            settle(progress);
    }
    settle(progress);

    // While the socket is open the server holds one frame's head or one
    // control frame at most: data is dropped as it comes.
    if (webSocket && serverSocket && serverSocket->state() == QAbstractSocket::ConnectedState)
        check(serverSocket->bytesAvailable() <= 2 + 8 + 4 + 125);

    const QByteArray answer = serverFrames(received.mid(received.indexOf("\r\n\r\n") + 4));
    delete webSocket.data();
    delete serverSocket.data();
    client.abort();
    return answer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureCoreApplication("fuzz_event_socket_frames");
    silenceQtMessages();
    static QTcpServer *listener = [] {
        auto *server = new QTcpServer;
        check(server->listen(QHostAddress::LocalHost, 0));
        return server;
    }();
    static QWebSocketServer *webSockets =
        new QWebSocketServer(QStringLiteral("fuzz"), QWebSocketServer::NonSecureMode);
    if (size < 2)
        return 0;

    const quint32 random = quint32(data[0]) << 8 | data[1] | 0x10000;
    const QByteArray stream(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    check(run(listener, webSockets, stream, random, false) == run(listener, webSockets, stream, random, true));
    return 0;
}
