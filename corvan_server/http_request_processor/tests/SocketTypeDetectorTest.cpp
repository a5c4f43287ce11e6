#include "SocketTypeDetector.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <QPointer>

#include <memory>

using http_request_processor_impl::SocketTypeDetector;

namespace {

// A detector, a raw client and the server's side of its connection, not
// yet handed to the detector.
struct DetectorConnection
{
    explicit DetectorConnection(int timeout = SocketTypeDetector::ClassificationTimeout)
        : detector(QStringLiteral("/api/v1/events"), nullptr, timeout)
    {
    }

    QTcpServer listener;
    SocketTypeDetector detector;
    QSignalSpy http{&detector, &SocketTypeDetector::newTcpSocketConnection};
    QSignalSpy webSocket{&detector, &SocketTypeDetector::newWebSocketConnection};
    QTcpSocket client;
    QPointer<QTcpSocket> accepted;

    bool connect()
    {
        if (!listener.listen(QHostAddress::LocalHost, 0))
            return false;
        client.connectToHost(QHostAddress::LocalHost, listener.serverPort());
        if (!client.waitForConnected(10000) || !listener.waitForNewConnection(10000))
            return false;
        accepted = listener.nextPendingConnection();
        return accepted;
    }

    void send(const QByteArray &bytes)
    {
        client.write(bytes);
        client.flush();
    }
};

} // namespace

// The first bytes of raw connections decide: exactly "GET /api/v1/events "
// is the event WebSocket, anything else plain HTTP; too few bytes decide
// nothing yet.
class SocketTypeDetectorTest : public QObject
{
    Q_OBJECT

private slots:
    void classify_data()
    {
        QTest::addColumn<QList<QByteArray>>("parts");
        QTest::addColumn<QString>("kind");

        const QByteArray rest = " HTTP/1.1\r\nHost: h\r\nUpgrade: websocket\r\n\r\n";
        QTest::newRow("probe") << QList<QByteArray>{"GET /api/v1/events" + rest} << "websocket";
        QTest::newRow("probe in three parts")
            << QList<QByteArray>{"GE", "T /api/v1/eve", "nts" + rest} << "websocket";
        QTest::newRow("probe, 18 bytes then the blank")
            << QList<QByteArray>{"GET /api/v1/events", rest} << "websocket";
        QTest::newRow("lower-case method") << QList<QByteArray>{"get /api/v1/events" + rest} << "http";
        QTest::newRow("query after the event path") << QList<QByteArray>{"GET /api/v1/events?x=1" + rest} << "http";
        QTest::newRow("longer path") << QList<QByteArray>{"GET /api/v1/eventsX" + rest} << "http";
        QTest::newRow("other path") << QList<QByteArray>{"GET /api/v1/status HTTP/1.1\r\n\r\n"} << "http";
        QTest::newRow("POST to the event path") << QList<QByteArray>{"POST /api/v1/events" + rest} << "http";
    }

    // Each connection is handed on once, with every byte still unread.
    void classify()
    {
        QFETCH(QList<QByteArray>, parts);
        QFETCH(QString, kind);

        DetectorConnection c;
        QVERIFY(c.connect());
        QSignalSpy &http = c.http;
        QSignalSpy &webSocket = c.webSocket;
        c.detector.handleConnection(c.accepted);

        QByteArray sent;
        for (const QByteArray &part : parts) {
            c.send(part);
            sent += part;
            // Until 19 bytes are there, nothing is decided.
            const bool decidable = sent.size() >= 19;
            if (!decidable) {
                QTest::qWait(100);
                QCOMPARE(http.size() + webSocket.size(), 0);
            } else {
                QTRY_COMPARE(http.size() + webSocket.size(), 1);
            }
        }
        QTest::qWait(50);
        QCOMPARE(http.size(), kind == QLatin1String("http") ? 1 : 0);
        QCOMPARE(webSocket.size(), kind == QLatin1String("websocket") ? 1 : 0);
        QSignalSpy &handedOn = http.isEmpty() ? webSocket : http;
        QCOMPARE(handedOn.first().first().value<QTcpSocket *>(), c.accepted.data());
        QTRY_COMPARE(c.accepted->bytesAvailable(), sent.size());
        QCOMPARE(c.accepted->peek(sent.size()), sent);
    }

    // Bytes that came before the socket was handed over are judged on a
    // later turn of the event loop, not inside the call.
    void bytesAlreadyThere()
    {
        DetectorConnection c;
        QVERIFY(c.connect());
        c.send("GET /api/v1/events HTTP/1.1\r\n\r\n");
        QTRY_VERIFY(c.accepted->bytesAvailable() >= 19);

        c.detector.handleConnection(c.accepted);
        QCOMPARE(c.webSocket.size(), 0);
        QTRY_COMPARE(c.webSocket.size(), 1);
        // Later bytes do not classify it again.
        c.send("more");
        QTest::qWait(100);
        QCOMPARE(c.webSocket.size() + c.http.size(), 1);
    }

    // A peer that leaves before sending enough bytes takes its socket along.
    void peerLeavesUndecided()
    {
        DetectorConnection c;
        QVERIFY(c.connect());
        c.detector.handleConnection(c.accepted);
        c.send("GET /api");
        QTest::qWait(50);
        c.client.disconnectFromHost();
        QTRY_VERIFY(c.accepted.isNull());
        QCOMPARE(c.http.size() + c.webSocket.size(), 0);
    }

    void detectorGoesWithUndecidedSockets_data()
    {
        QTest::addColumn<QByteArray>("sent");

        QTest::newRow("waiting for its first bytes") << QByteArray("GET /api");
        QTest::newRow("classified on a later turn") << QByteArray("GET /api/v1/events HTTP/1.1\r\n\r\n");
    }

    // The sockets a detector holds have no other owner until they are
    // handed on: a detector that goes, as at a stop, takes them along.
    void detectorGoesWithUndecidedSockets()
    {
        QFETCH(QByteArray, sent);

        DetectorConnection c;
        QVERIFY(c.connect());
        c.accepted->setParent(nullptr);
        c.send(sent);
        QTRY_COMPARE(c.accepted->bytesAvailable(), sent.size());
        auto detector = std::make_unique<SocketTypeDetector>(QStringLiteral("/api/v1/events"), nullptr);
        detector->handleConnection(c.accepted);
        detector.reset();
        QVERIFY(c.accepted.isNull());
    }

    void undecidedInTime_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<bool>("closed");

        QTest::newRow("nothing") << QByteArray() << true;
        QTest::newRow("one byte short of the probe") << QByteArray("GET /api/v1/events") << true;
        QTest::newRow("decided in time") << QByteArray("GET /api/v1/events HTTP/1.1\r\n") << false;
    }

    // A peer that stays short of the deciding bytes is closed once the
    // time-out passes; a socket handed on is left alone.
    void undecidedInTime()
    {
        QFETCH(QByteArray, sent);
        QFETCH(bool, closed);

        DetectorConnection c(300);
        QVERIFY(c.connect());
        c.detector.handleConnection(c.accepted);
        c.send(sent);
        if (closed) {
            QTRY_VERIFY(c.accepted.isNull());
            QVERIFY(c.client.waitForDisconnected(10000) || c.client.state() == QAbstractSocket::UnconnectedState);
            QCOMPARE(c.http.size() + c.webSocket.size(), 0);
        } else {
            QTRY_COMPARE(c.webSocket.size(), 1);
            QTest::qWait(600);
            QVERIFY(c.accepted);
            QCOMPARE(c.accepted->state(), QAbstractSocket::ConnectedState);
        }
    }
};

QTEST_GUILESS_MAIN(SocketTypeDetectorTest)

#include "SocketTypeDetectorTest.moc"
