#include "ClientConnection.h"
#include "ControlTestSupport.h"
#include "FreeTestPort.h"
#include "LogCapture.h"
#include "TestCertificate.h"

#include <QSignalBlocker>
#include <QSignalSpy>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <memory>

using corvan_server_control_executor_impl::ClientConnection;

namespace {

// Matches the start of a line because the rest can vary, such as the delay or the port. The level,
// for example "debug", is part of the line and so of the prefix.
qsizetype clientConnectionCount(const QStringList &lines, const QString &start)
{
    return std::count_if(lines.begin(), lines.end(), [&](const QString &line) { return line.startsWith(start); });
}

QByteArray frameWithBadChecksum(const QByteArray &payload)
{
    QByteArray bytes = DataFrame(payload).toByteArray();
    // XOR with a non-zero value changes the byte whatever the checksum was, so the frame is wrong
    // for each payload; the length before it stays intact.
    bytes[12] = char(bytes[12] ^ 0x5a);
    return bytes;
}

// Gives a header without any payload behind it, so the announced length can be one that no real
// frame has.
QByteArray frameHeaderAnnouncing(qint32 length)
{
    QByteArray bytes(DataFrameReader::Signature, DataFrameReader::SignatureSize);
    // resize() leaves the added bytes undefined, so the length at offset 8 and the four bytes at
    // offset 12 are written explicitly.
    bytes.resize(DataFrame::HeaderSize);
    qToLittleEndian<qint32>(length, bytes.data() + 8);
    qToLittleEndian<qint32>(0, bytes.data() + 12);
    return bytes;
}

} // namespace

class ClientConnectionTest : public QObject
{
    Q_OBJECT

private:
    SslCertificate m_trusted;

    HostPort standInAddress(const ControlServerStandIn &standIn) const
    {
        return HostPort(QStringLiteral("127.0.0.1"), standIn.port());
    }

    // A connection that got through to the stand-in.
    bool connectTo(ControlServerStandIn &standIn, ClientConnection &connection)
    {
        connection.start();
        return standIn.waitForClients(standIn.clientsAccepted() + 1);
    }

private slots:
    void initTestCase()
    {
        // A failure here keeps Qt Test from running the test functions, which could not work
        // without the certificate.
        QVERIFY(controlTestAuthority().isValid());
        m_trusted = controlTestAuthority().issue(QStringLiteral("127.0.0.1"));
        QVERIFY(!m_trusted.isNull());
    }

    // The rows fit 1 + random * 5 / 2^32, rounded down, which cuts the 32-bit range into five
    // equal parts. 0x33333333 * 5 is 0xffffffff, just below 2^32, and gives 1; 0x33333334 * 5 is
    // 0x100000004 and gives 2; 0x80000000 gives 1 + 2 = 3. The product needs more than 32 bits.
    void reconnectDelay_data()
    {
        QTest::addColumn<quint32>("random");
        QTest::addColumn<int>("seconds");
        QTest::newRow("lowest") << quint32(0) << 1;
        QTest::newRow("top of the first fifth") << quint32(0x33333333) << 1;
        QTest::newRow("start of the second fifth") << quint32(0x33333334) << 2;
        QTest::newRow("middle") << quint32(0x80000000) << 3;
        QTest::newRow("highest") << quint32(0xffffffff) << 5;
    }

    void reconnectDelay()
    {
        QFETCH(quint32, random);
        QFETCH(int, seconds);
        QCOMPARE(ClientConnection::reconnectDelaySeconds(random), seconds);
    }

    void invalidAddressNeverConnects_data()
    {
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("null") << true << QString() << 0;
        QTest::newRow("empty host") << false << QString() << 7000;
        QTest::newRow("blank host") << false << QStringLiteral("  ") << 7000;
        QTest::newRow("port 0") << false << QStringLiteral("127.0.0.1") << 0;
    }

    void invalidAddressNeverConnects()
    {
        QFETCH(bool, isNull);
        QFETCH(QString, host);
        QFETCH(int, port);
        const HostPort address = isNull ? HostPort() : HostPort(host, quint16(port));
        ClientConnection connection(address);
        LogCapture log;
        connection.start();
        connection.sendToServer("ping");
        // Compares the whole log, so a line about a connection attempt would fail the test too.
        // QDebug escapes quotes inside a string that it prints, hence the same replacement on the
        // expected address.
        QCOMPARE(log.lines(),
                 QStringList({QStringLiteral("critical Wrong params provided: m_serverHostPort= \"%1\"")
                                  .arg(address.toString().replace(QLatin1Char('"'), QStringLiteral("\\\""))),
                              QStringLiteral("critical m_socket is nullptr")}));
        // An unusable address is not a failure to be retried: start() leaves neither a socket nor
        // a running reconnect timer behind.
        QVERIFY(!connection.findChild<QSslSocket *>());
        QVERIFY(!controlReconnectTimer(connection)->isActive());
    }

    // Only a certificate that the default configuration trusts, issued for
    // the configured host and not expired, gets through; the others fail the
    // handshake and are tried again.
    void serverCertificate_data()
    {
        // The error is kept as the number of the enum value, from which the test builds the
        // expected log text. The trusted row returns before it is used.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("isAccepted");
        QTest::addColumn<int>("error");
        QTest::newRow("trusted") << QStringLiteral("trusted") << true << int(QSslError::NoError);
        QTest::newRow("self-signed") << QStringLiteral("self-signed") << false << int(QSslError::SelfSignedCertificate);
        QTest::newRow("other host") << QStringLiteral("other host") << false << int(QSslError::HostNameMismatch);
        QTest::newRow("expired") << QStringLiteral("expired") << false << int(QSslError::CertificateExpired);
    }

    void serverCertificate()
    {
        QFETCH(QString, kind);
        QFETCH(bool, isAccepted);
        QFETCH(int, error);
        const QString host = QStringLiteral("127.0.0.1");
        TestCertificateAuthority &authority = controlTestAuthority();
        // The expired row has no name test of its own: it is what remains for the last branch.
        const SslCertificate certificate = kind == QLatin1String("trusted")       ? m_trusted
                                           : kind == QLatin1String("self-signed") ? authority.selfSigned(host)
                                           : kind == QLatin1String("other host")
                                               ? authority.issue(QStringLiteral("other.example"))
                                               : authority.issue(host, -1);
        QVERIFY(!certificate.isNull());
        ControlServerStandIn standIn(certificate);
        ClientConnection connection(standInAddress(standIn));
        QSignalSpy connected(&connection, &ClientConnection::connectedToServer);
        LogCapture log;
        connection.start();
        if (isAccepted) {
            QVERIFY(standIn.waitForClients(1));
            connection.sendToServer("hello");
            QVERIFY(standIn.waitForPayloads(1));
            QCOMPARE(standIn.takePayloads(), QList<QByteArray>{"hello"});
            QVERIFY(!controlReconnectTimer(connection)->isActive());
            // An encrypted connection is not timed out.
            QVERIFY(controlHandshakeTimer(connection));
            QVERIFY(!controlHandshakeTimer(connection)->isActive());
            QCOMPARE(clientConnectionCount(log.lines(), QStringLiteral("warning Control server certificate refused")),
                     0);
            return;
        }
        // Two rounds show that a renewed socket is refused and renewed like the first one. The
        // third handshake awaited below proves that the second renewal really opened a socket.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            QVERIFY(standIn.waitForHandshakesStarted(attempt));
            QVERIFY(runScheduledControlRenewal(connection));
        }
        QVERIFY(standIn.waitForHandshakesStarted(3));
        QCOMPARE(standIn.clientsAccepted(), 0);
        // connectedToServer comes with the TCP connection, before the certificate is judged, so
        // refused attempts emit it as well.
        QVERIFY(connected.size() >= 2);
        // The wording is taken from Qt's own description of the error instead of being written
        // out, so it follows the Qt in use.
        const QString refusal = QStringLiteral("warning Control server certificate refused: \"%1\"")
                                    .arg(QSslError(QSslError::SslError(error)).errorString());
        QVERIFY2(log.lines().count(refusal) >= 2, qPrintable(log.lines().join(QLatin1Char('\n'))));
    }

    // One failure is reported as an error and often as a disconnection as
    // well; it schedules one renewal, every time.
    void refusedConnectionIsRetried()
    {
        // Nothing listens on this port, so the system refuses the connection and no peer is
        // needed.
        const HostPort closed(QStringLiteral("127.0.0.1"), freeTestPort());
        ClientConnection connection(closed);
        LogCapture log;
        connection.start();
        const QString next = QStringLiteral("debug Next connection attempt will occur in ~");
        for (int attempt = 1; attempt <= 3; ++attempt) {
            // Tests for equality, not for at least: if one failure scheduled two renewals, the
            // count would pass the expected number and the wait would run out.
            QVERIFY(QTest::qWaitFor([&] { return clientConnectionCount(log.lines(), next) == attempt; },
                                    ControlServerStandIn::Wait));
            QVERIFY(runScheduledControlRenewal(connection));
            // The first start() has logged one attempt already, so after the first renewal there
            // are two lines and after the third there are four.
            QCOMPARE(clientConnectionCount(log.lines(), QStringLiteral("debug Connecting to:  \"127.0.0.1:")),
                     attempt + 1);
        }
        QVERIFY(log.lines().contains(QStringLiteral("debug Socket Error: QAbstractSocket::ConnectionRefusedError")));
    }

    // A peer that takes the connection and stalls the handshake reports no
    // error: the socket is given up once the time-out runs out and renewed,
    // again and again.
    void stalledHandshakeIsRenewed_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("silent") << QByteArray();
        // A handshake record's header announcing bytes that never come.
        QTest::newRow("half a record") << QByteArray::fromHex("1603030400");
    }

    void stalledHandshakeIsRenewed()
    {
        QFETCH(QByteArray, answer);
        QTcpServer peer;
        QVERIFY(peer.listen(QHostAddress::LocalHost, 0));
        QList<QTcpSocket *> accepted;
        connect(&peer, &QTcpServer::newConnection, this, [&] {
            // One newConnection signal may stand for several waiting connections, so the queue is
            // emptied each time. The peer is plain TCP and never takes part in the handshake.
            while (QTcpSocket *socket = peer.nextPendingConnection()) {
                accepted.append(socket);
                socket->write(answer);
            }
        });
        ClientConnection connection(HostPort(QStringLiteral("127.0.0.1"), peer.serverPort()));
        QSignalSpy connected(&connection, &ClientConnection::connectedToServer);
        LogCapture log;
        connection.start();
        QTimer *handshake = controlHandshakeTimer(connection);
        QVERIFY(handshake);
        for (int attempt = 1; attempt <= 2; ++attempt) {
            // Both counts rise although nothing is encrypted: connectedToServer reports the TCP
            // connection, which is why the handshake needs a timer of its own.
            QVERIFY(QTest::qWaitFor([&] { return accepted.size() == attempt && connected.size() == attempt; },
                                    ControlServerStandIn::Wait));
            // The handshake's bytes have long been taken; nothing else comes.
            QTest::qWait(100);
            QVERIFY(handshake->isActive());
            // Also checks the renewal: the previous round left the interval at 0, so in the second
            // round this holds because the new socket set it to 30000 again.
            QCOMPARE(handshake->interval(), ClientConnection::HandshakeTimeoutMs);
            QVERIFY(!controlReconnectTimer(connection)->isActive());
            QSignalSpy fired(handshake, &QTimer::timeout);
            // Replaces the 30 seconds by 0 so that the timer fires on the next pass of the event
            // loop. The spy is created first so that it cannot miss the signal.
            handshake->start(0);
            QVERIFY(fired.wait(ControlServerStandIn::Wait));
            QVERIFY(!handshake->isActive());
            QVERIFY(runScheduledControlRenewal(connection));
        }
        QVERIFY(QTest::qWaitFor([&] { return accepted.size() == 3; }, ControlServerStandIn::Wait));
        // One warning for each of the two expired timers; the third socket is still within its
        // time limit.
        QCOMPARE(clientConnectionCount(log.lines(), QStringLiteral("warning Control server connection not encrypted")),
                 2);
    }

    // Each chunk is written on its own; the connection delivers the payloads
    // of valid frames in order, also the one behind a dropped frame.
    void incomingFrames_data()
    {
        // Expected payloads leave out the dropped frames. The announced length of MaxDataLength +
        // 1 is 8388609, one byte too many, and the valid frame right behind that header must still
        // be found. An empty payload counts as a message and is delivered.
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QList<QByteArray>>("payloads");
        const QByteArray one = DataFrame("one").toByteArray();
        const QByteArray two = DataFrame("two").toByteArray();
        QTest::newRow("split over three writes") << QList<QByteArray>{one.left(3), one.mid(3, 15), one.mid(18)}
                                                 << QList<QByteArray>{"one"};
        QTest::newRow("two frames in one write") << QList<QByteArray>{one + two} << QList<QByteArray>{"one", "two"};
        QTest::newRow("a frame and the start of the next")
            << QList<QByteArray>{one + two.left(5), two.mid(5)} << QList<QByteArray>{"one", "two"};
        QTest::newRow("bad checksum before a frame in one write")
            << QList<QByteArray>{frameWithBadChecksum("bad") + two} << QList<QByteArray>{"two"};
        QTest::newRow("more than the largest payload announced")
            << QList<QByteArray>{frameHeaderAnnouncing(ClientConnection::MaxDataLength + 1) + one}
            << QList<QByteArray>{"one"};
        QTest::newRow("garbage before a frame") << QList<QByteArray>{"xyz" + one} << QList<QByteArray>{"one"};
        QTest::newRow("empty payload") << QList<QByteArray>{DataFrame(QByteArray()).toByteArray()}
                                       << QList<QByteArray>{QByteArray()};
    }

    void incomingFrames()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QList<QByteArray>, payloads);
        ControlServerStandIn standIn(m_trusted);
        ClientConnection connection(standInAddress(standIn));
        QList<QByteArray> received;
        connect(&connection, &ClientConnection::incomingMessage, this,
                [&](const QByteArray &payload) { received.append(payload); });
        QVERIFY(connectTo(standIn, connection));
        for (const QByteArray &chunk : chunks) {
            standIn.sendRaw(chunk);
            // TCP does not keep the borders between writes. The pause lets the connection read one
            // chunk before the next is sent; without it they could arrive joined and the split
            // rows would test nothing.
            QTest::qWait(20);
        }
        // Whatever arrives before the end mark is all the chunks gave.
        standIn.sendPayload("end");
        QVERIFY(QTest::qWaitFor([&] { return received.contains("end"); }, ControlServerStandIn::Wait));
        // Removes the end mark, which is last because it was sent last and payloads are delivered
        // in order.
        received.removeLast();
        QCOMPARE(received, payloads);
        // Bad frames are skipped within the same connection; none of them may cause a renewal.
        QVERIFY(!controlReconnectTimer(connection)->isActive());
    }

    void sendWhileConnectingIsDropped()
    {
        ControlServerStandIn standIn(m_trusted);
        ClientConnection connection(standInAddress(standIn));
        LogCapture log;
        connection.start();
        // No event loop has run since start(), so the socket is still connecting.
        connection.sendToServer("early");
        QVERIFY(log.lines().contains(QStringLiteral("critical m_socket is not connected")));
        QVERIFY(standIn.waitForClients(1));
        connection.sendToServer("late");
        QVERIFY(standIn.waitForPayloads(1));
        // Just "late" arrives, which shows that the early message was dropped and not queued until
        // the connection was up.
        QCOMPARE(standIn.takePayloads(), QList<QByteArray>{"late"});
    }

    void peerCloseRenewsOnce()
    {
        ControlServerStandIn standIn(m_trusted);
        ClientConnection connection(standInAddress(standIn));
        QSignalSpy disconnected(&connection, &ClientConnection::disconnectedFromServer);
        QVERIFY(connectTo(standIn, connection));
        // Capturing starts after the first connection is up, so the count below covers the close
        // alone.
        LogCapture log;
        standIn.client()->disconnectFromHost();
        QVERIFY(disconnected.wait(ControlServerStandIn::Wait));
        QVERIFY(runScheduledControlRenewal(connection));
        QCOMPARE(disconnected.size(), 1);
        QVERIFY(standIn.waitForClients(2));
        // The exact count matters: an error and a disconnection reported for the same close must
        // share one renewal.
        QCOMPARE(clientConnectionCount(log.lines(), QStringLiteral("debug Next connection attempt will occur in ~")),
                 1);
        connection.sendToServer("again");
        QVERIFY(standIn.waitForPayloads(1));
        QCOMPARE(standIn.takePayloads(), QList<QByteArray>{"again"});
    }

    // A socket that can no longer be written, without having said so, is
    // given up and the connection renewed.
    void writeErrorRenewsSocket()
    {
        ControlServerStandIn standIn(m_trusted);
        ClientConnection connection(standInAddress(standIn));
        QVERIFY(connectTo(standIn, connection));
        auto *socket = connection.findChild<QSslSocket *>();
        QVERIFY(socket);
        {
            // Hides the abort from the connection, which would otherwise renew at once on the
            // socket's signals. The block ends before the flush so that the socket can signal
            // again.
            const QSignalBlocker silent(socket);
            socket->abort();
        }
        LogCapture log;
        // The slot is private, so it is called by name through the meta-object system; the call
        // runs directly, as both sides are in one thread. It returns false if the slot is renamed.
        QVERIFY(QMetaObject::invokeMethod(&connection, "flushOutBuffer"));
        QVERIFY(log.lines().contains(QStringLiteral("critical m_socket write error")));
        QVERIFY(runScheduledControlRenewal(connection));
        QVERIFY(standIn.waitForClients(2));
        connection.sendToServer("after");
        QVERIFY(standIn.waitForPayloads(1));
        QCOMPARE(standIn.takePayloads(), QList<QByteArray>{"after"});
    }

    // A control server that stops reading while frames go on to it (its
    // own requests answered, pings) has them held up to a bound, then the
    // connection is given up and renewed.
    void peerThatStopsReadingIsRenewed()
    {
        ControlServerStandIn standIn(m_trusted);
        ClientConnection connection(standInAddress(standIn));
        QVERIFY(connectTo(standIn, connection));
        QSslSocket *peer = standIn.client();
        // With a small read buffer and no reader on readyRead, the peer stops taking bytes from
        // the system. TCP then holds the sender back and unsent data piles up in the connection's
        // socket.
        peer->setReadBufferSize(4096);
        disconnect(peer, &QSslSocket::readyRead, nullptr, nullptr);
        auto *socket = connection.findChild<QSslSocket *>();
        QVERIFY(socket);
        LogCapture log;
        const QByteArray payload(256 * 1024, 'x');
        const QString warning = QStringLiteral("warning Control server reads none of the");
        // Far more than the system's buffers take on both sides.
        for (int sent = 0; sent < 256 && clientConnectionCount(log.lines(), warning) == 0; ++sent) {
            connection.sendToServer(payload);
            // Adds the plain bytes and the encrypted bytes still waiting. The bound may be passed
            // by one frame, so the limit here is 1048576 + 262144 + 1024 = 1311744 bytes, the last
            // term being slack for overhead.
            QVERIFY(socket->bytesToWrite() + socket->encryptedBytesToWrite()
                    <= ClientConnection::MaxBytesToWrite + payload.size() + 1024);
            // Runs the event loop so that the socket can write; without it the data would pile up
            // even with a peer that reads.
            QTest::qWait(2);
        }
        QCOMPARE(clientConnectionCount(log.lines(), warning), 1);
        QVERIFY(runScheduledControlRenewal(connection));
        QVERIFY(standIn.waitForClients(2));
        connection.sendToServer("after");
        QVERIFY(standIn.waitForPayloads(1));
        QCOMPARE(standIn.takePayloads(), QList<QByteArray>{"after"});
    }

    void stopDropsSocketUntilNextStart_data()
    {
        QTest::addColumn<bool>("isRenewalPending");
        QTest::newRow("connected") << false;
        // A renewal scheduled before the stop does not bring the socket back.
        QTest::newRow("renewal pending") << true;
    }

    void stopDropsSocketUntilNextStart()
    {
        QFETCH(bool, isRenewalPending);
        ControlServerStandIn standIn(m_trusted);
        ClientConnection connection(standInAddress(standIn));
        QVERIFY(connectTo(standIn, connection));
        QTimer *renewal = controlReconnectTimer(connection);
        if (isRenewalPending) {
            // Cuts the connection from the peer's side and waits for the timer, so that stop()
            // meets a renewal already scheduled.
            standIn.client()->abort();
            QVERIFY(QTest::qWaitFor([renewal] { return renewal->isActive(); }, ControlServerStandIn::Wait));
        }
        LogCapture log;
        connection.stop();
        connection.sendToServer("dropped");
        // The one line comes from the send: stop() has removed the socket and logs nothing itself.
        QCOMPARE(log.lines(), QStringList{QStringLiteral("critical m_socket is nullptr")});
        QVERIFY(!renewal->isActive());
        QVERIFY(connectTo(standIn, connection));
        connection.sendToServer("back");
        QVERIFY(standIn.waitForPayloads(1));
        QCOMPARE(standIn.takePayloads(), QList<QByteArray>{"back"});
    }
};

// Runs the tests with a QCoreApplication, which gives sockets and timers their event loop without
// a GUI. The moc file is included because the class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_GUILESS_MAIN(ClientConnectionTest)
#include "ClientConnectionTest.moc"
