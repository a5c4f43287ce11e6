/*
 * Runs whole servers on the loopback address and checks how their listeners, certificates and
 * connections behave through starts, restarts, failures and deletion. The clients are real TLS
 * connections; a test learns which TcpConnection belongs to a client by letting it send a ping and
 * watching the server's networkMessage signal. The server answers from the test's own thread, so
 * waits have to run the event loop instead of blocking it. Tests that write server properties use
 * a database engine of their own, the others share the one made in initTestCase.
 */
#include "CorvanServer.h"
#include "CorvanServerHealthProbe.h"

#include "LogCapture.h"
#include "RecordingPushNotificationSender.h"
#include "ServerPropertyEngine.h"
#include "ServerTestEngine.h"
#include "SslCertificateManager.h"
#include "TcpConnection.h"
#include "TcpConnectionPool.h"
#include "TcpListener.h"
#include "TestCertificate.h"
#include "TlsTestClient.h"
#include "UdpDatagramProcessor.h"
#include "client_server_protocol/HandshakeRequest.h"
#include "client_server_protocol/ServerErrorEvent.h"
#include "client_server_protocol/TcpPingRequest.h"

#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QUdpSocket>
#include <QTest>

#include <memory>

using namespace client_server_protocol;

namespace {

// The certificate that openssl s_client is shown on the port.
QSslCertificate certificateSeenByOpenSsl(quint16 port)
{
    QProcess openssl;
    // s_client prints the server's certificate as a PEM block among other text, which is read from
    // its output below.
    openssl.start(QStringLiteral("openssl"), {QStringLiteral("s_client"), QStringLiteral("-connect"),
                                              QStringLiteral("127.0.0.1:%1").arg(port)});
    // The end of input makes s_client quit after the handshake; otherwise it would wait for
    // something to send until the time-out.
    openssl.closeWriteChannel();
    // The listener answers from this thread's event loop.
    if (!QTest::qWaitFor([&] { return openssl.state() == QProcess::NotRunning; }, 60000)) {
        openssl.kill();
        openssl.waitForFinished();
        return QSslCertificate();
    }
    // If openssl could not be started or printed no certificate the list is empty, and value(0)
    // gives a null certificate where first() would not be allowed.
    return QSslCertificate::fromData(openssl.readAllStandardOutput(), QSsl::Pem).value(0);
}

// The same id gives the same bytes, so a test can compare what the server forwarded with a payload
// built anew.
QByteArray pingPayload(qint32 requestId)
{
    return TcpPingRequest(requestId, requestId, 0).toByteArray(false);
}

// QObject keeps its children in the order they were added, so the list shows the order of
// construction. A class without Q_OBJECT appears under the name of its nearest base that has one.
QStringList childClassNames(const QObject &object)
{
    QStringList names;
    for (const QObject *child : object.children())
        names.append(QString::fromLatin1(child->metaObject()->className()));
    return names;
}

} // namespace

class CorvanServerTest : public QObject
{
    Q_OBJECT

    SslCertificate m_commandLineCertificate;
    SslCertificate m_adminCertificate;
    // Servers hold a plain pointer to this engine. Each is a local of its test and so is gone
    // before the engine is.
    std::unique_ptr<ServerTestEngine> m_engine;

    // Port 0 lets the system choose a free port. Without a certificate here the server shows the
    // self-signed one kept in its database.
    CorvanServerSettings settings(quint16 port = 0, const SslCertificate &certificate = {}) const
    {
        return CorvanServerSettings(HostPort(QStringLiteral("127.0.0.1"), port), certificate, false,
                                    QStringLiteral("/nonexistent"), 60, 120);
    }

    // A client that sent one ping; the connection it got, through the server's signal.
    std::unique_ptr<TlsTestClient> connectClient(CorvanServer &server, TcpConnection **connection)
    {
        // Returns null when the connection fails or the ping does not arrive in time. If
        // connecting fails, *connection keeps whatever the caller put there.
        auto client = std::make_unique<TlsTestClient>();
        if (!client->connectTo(server.listenAddress().m_port))
            return nullptr;
        *connection = nullptr;
        // Has to be disconnected before returning, as the lambda writes to the caller's variable,
        // which later messages would overwrite or which might no longer exist. Any client's
        // message sets it, so the other clients must be quiet meanwhile.
        const QMetaObject::Connection forwarded = connect(
            &server, &CorvanServer::networkMessage, this,
            [connection](const NetworkMessage &, TcpConnection *from) { *connection = from; });
        client->sendPayload(pingPayload(1));
        const bool isConnected = QTest::qWaitFor([connection] { return *connection != nullptr; }, TlsTestClient::Wait);
        disconnect(forwarded);
        return isConnected ? std::move(client) : nullptr;
    }

    // The connections that the next client messages come from.
    QList<TcpConnection *> senders(CorvanServer &server, int count)
    {
        // The caller may send before calling this: the messages come out of the server only when
        // the wait below runs the event loop.
        QList<TcpConnection *> from;
        const QMetaObject::Connection forwarded =
            connect(&server, &CorvanServer::networkMessage, this,
                    [&from](const NetworkMessage &, TcpConnection *connection) { from.append(connection); });
        // A time-out returns the shorter list, so the caller's comparison fails. More than count
        // senders may be returned when several messages arrive together.
        if (!QTest::qWaitFor([&] { return from.size() >= count; }, TlsTestClient::Wait))
            qWarning() << "Fewer messages than expected:" << from.size();
        disconnect(forwarded);
        return from;
    }

private slots:
    void initTestCase()
    {
        // Two names make two certificates that differ, so a test can tell which of them the port
        // shows.
        m_commandLineCertificate = makeTestCertificate(QStringLiteral("cli.example"));
        m_adminCertificate = makeTestCertificate(QStringLiteral("admin.example"));
        // A failure here makes Qt Test skip all the test functions, so they need not check the
        // certificates again.
        QVERIFY(!m_commandLineCertificate.isNull() && !m_adminCertificate.isNull());
        m_engine = std::make_unique<ServerTestEngine>();
    }

    // Later parts take earlier ones from the server, so the order is fixed.
    void partsAreBuiltInOrder()
    {
        CorvanServer server(settings(0, m_commandLineCertificate), m_engine->get(), nullptr);
        // The comparison covers the number of parts as well as their order: a new part has to be
        // entered at the place where it is built.
        QCOMPARE(childClassNames(server),
                 (QStringList{"TcpConnectionPool", "AdminUserIdsCache", "UserSessionPool", "PresenceStatusManager",
                              "IntercomSummaryManager", "CallManager", "RemoteControlGrantRegistry",
                              "CameraVideoReceivers", "ScreenSharingFinisher",
                              "push_notification_sender_impl::PushNotificationSenderImpl", "QObject",
                              "SslCertificateManager",
                              "UserSessionInfoWatcher", "UserSessionPreserver", "EngineEventHandler",
                              "UsersIntercomPermissionsChangeWatcher", "CanUsersChangePasswordChangeWatcher",
                              "UdpDatagramProcessor", "UdpDatagramProcessorHandler", "DirectoryServerSynchronizer"}));
        // The health probe has no meta-object of its own.
        QCOMPARE(server.children().at(10), static_cast<QObject *>(server.healthProbe()));
        // Building the server opens no port; the restart call below also does the first start and
        // adds the listener as the last child.
        QCOMPARE(server.tcpListener(), nullptr);
        QVERIFY(server.listenAddress().m_isNull);
        QVERIFY(server.restartTcpUdpListeners());
        QCOMPARE(childClassNames(server).last(), QStringLiteral("TcpListener"));
        QCOMPARE(server.sslCertificateManager()->sslCertificate(), m_commandLineCertificate);
        QVERIFY(server.startTime() <= QDateTime::currentMSecsSinceEpoch());
    }

    // A text message's push tells of a write, as the message's event does:
    // the sender waits with the outbox for the turn's writes.
    void pushSenderWaitsForTheTurnsWrites()
    {
        // Stands before the server is built, so that last() returns the sender belonging to this
        // server.
        RecordingPushNotificationSender::Installation installation;
        ServerTestEngine engine;
        CorvanServer server(settings(), engine.get(), nullptr);
        RecordingPushNotificationSender *pushes = RecordingPushNotificationSender::last();
        QVERIFY(pushes && pushes->afterStored);
        // Makes a write in this turn of the event loop, for the callback below to wait for.
        engine.get()->serverPropertyEngine()->setServerId(QByteArrayLiteral("push-gate"));
        int stores = 0;
        // A successful write adds 1 and a failed one 100, so a total of 1 means exactly one call,
        // and a successful one.
        pushes->afterStored([&stores](bool isStored) { stores += isStored ? 1 : 100; });
        // Still 0, because the callback must not run inside the call; it comes once the event loop
        // turns.
        QCOMPARE(stores, 0);
        QTRY_COMPARE(stores, 1);
    }

    // A port of 0 is chosen by the first listener and kept by every restart.
    void restartsKeepThePortOfTheFirstListener()
    {
        CorvanServer server(settings(0, m_commandLineCertificate), m_engine->get(), nullptr);
        QVERIFY(server.restartTcpUdpListeners());
        const HostPort first = server.listenAddress();
        QCOMPARE(first.m_host, QStringLiteral("127.0.0.1"));
        QVERIFY(first.m_port != 0);
        TcpConnection *connection = nullptr;
        const auto client = connectClient(server, &connection);
        QVERIFY(client);

        QVERIFY(server.restartTcpUdpListeners());
        QCOMPARE(server.listenAddress().m_port, first.m_port);
        // The connection belongs to the pool, not to the listener.
        client->sendPayload(pingPayload(2));
        QCOMPARE(senders(server, 1), QList<TcpConnection *>{connection});
        TcpConnection *second = nullptr;
        // The returned client is destroyed at the end of this statement, so second may be compared
        // below but not dereferenced.
        QVERIFY(connectClient(server, &second));
        QVERIFY(second != connection);
    }

    // A port that cannot be opened is a failed start; nothing ends the process here.
    void portInUseFailsTheStart()
    {
        QTcpServer occupant;
        QVERIFY(occupant.listen(QHostAddress::LocalHost));
        // The server is given the port number that the occupant listens on, so its own listener
        // cannot open it.
        CorvanServer server(settings(occupant.serverPort(), m_commandLineCertificate), m_engine->get(), nullptr);
        QSignalSpy failed(&server, &CorvanServer::tcpListenerFailed);
        LogCapture capture;
        QVERIFY(!server.restartTcpUdpListeners());
        QCOMPARE(server.tcpListener(), nullptr);
        QVERIFY(server.listenAddress().m_isNull);
        // A failed first start is told by the return value and the log alone; the signal stays
        // silent.
        QCOMPARE(failed.size(), 0);
        QCOMPARE(capture.lines().filter(QStringLiteral("critical Error in TcpListener")).size(), 1);
    }

    // The UDP side binds the port that the TCP listener obtained; when it
    // cannot, the start fails and the TCP port is closed again.
    void udpPortInUseFailsTheStart()
    {
        // A port whose TCP side no other test holds, so that only UDP fails.
        QUdpSocket occupant;
        // Binds a free UDP port, then tries to listen on the same number over TCP. The probe
        // closes at the end of each pass, also on break, which leaves the TCP port free for the
        // server.
        for (int attempt = 0; attempt < 20; ++attempt) {
            QVERIFY(occupant.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress));
            QTcpServer probe;
            if (probe.listen(QHostAddress::LocalHost, occupant.localPort()))
                break;
            // The socket has to be closed before it can be bound to another port. After 20 vain
            // passes it stays closed and the state check below fails the test.
            occupant.close();
        }
        QVERIFY(occupant.state() == QAbstractSocket::BoundState);
        CorvanServer server(settings(occupant.localPort(), m_commandLineCertificate), m_engine->get(), nullptr);
        LogCapture capture;
        QVERIFY(!server.restartTcpUdpListeners());
        QCOMPARE(server.tcpListener(), nullptr);
        QVERIFY(server.listenAddress().m_isNull);
        QCOMPARE(capture.lines().filter(QStringLiteral("critical Failed to bind UDP socket to:")).size(), 1);
        QTcpServer again;
        // Listening here succeeds only if the failed start gave back the TCP port it had already
        // opened.
        QVERIFY(again.listen(QHostAddress::LocalHost, occupant.localPort()));
    }

    // After the start, a UDP port that cannot be bound again is reported to
    // the owner; the TCP side goes on with the new listener.
    void udpPortLostOnRestartIsReported()
    {
        CorvanServer server(settings(0, m_commandLineCertificate), m_engine->get(), nullptr);
        QVERIFY(server.restartTcpUdpListeners());
        const quint16 port = server.listenAddress().m_port;
        QSignalSpy tcpFailed(&server, &CorvanServer::tcpListenerFailed);
        QSignalSpy udpFailed(&server, &CorvanServer::udpListenerFailed);
        // The UDP side moves off the port, which someone else then takes.
        QVERIFY(server.udpDatagramProcessor()->restartUdpListener(HostPort(QStringLiteral("127.0.0.1"), 0)));
        QUdpSocket occupant;
        // TCP and UDP ports are separate, so this bind succeeds although the server's TCP listener
        // still holds the same number.
        QVERIFY(occupant.bind(QHostAddress::LocalHost, port, QAbstractSocket::DontShareAddress));
        // Watched rather than compared: the new listener may be allocated
        // where the deleted one was.
        const QPointer<TcpListener> oldListener = server.tcpListener();
        LogCapture capture;
        // False although the TCP side was renewed: the result covers both sides, and the signals
        // tell which one failed.
        QVERIFY(!server.restartTcpUdpListeners());
        QCOMPARE(udpFailed.size(), 1);
        QCOMPARE(tcpFailed.size(), 0);
        QCOMPARE(capture.lines().filter(QStringLiteral("critical Failed to bind UDP socket to:")).size(), 1);
        QCOMPARE(capture.lines().filter(QStringLiteral("critical The UDP side could not be bound again")).size(), 1);
        // The QPointer became null when the old listener was deleted, so the listener present now
        // is a new one.
        QVERIFY(server.tcpListener() && oldListener.isNull());
        QCOMPARE(server.listenAddress().m_port, port);
        TcpConnection *connection = nullptr;
        QVERIFY(connectClient(server, &connection));
    }

    // Client messages come out of the server unchanged, with their connection.
    void messagesAreForwardedWithTheirConnection()
    {
        CorvanServer server(settings(0, m_commandLineCertificate), m_engine->get(), nullptr);
        QVERIFY(server.restartTcpUdpListeners());
        QList<QByteArray> payloads;
        // Connected before the client is made, so the ping that connectClient sends is recorded
        // too: two payloads are expected, with ids 1 and 7.
        connect(&server, &CorvanServer::networkMessage, this,
                [&](const NetworkMessage &message, TcpConnection *) { payloads.append(message.toByteArray(false)); });
        TcpConnection *connection = nullptr;
        const auto client = connectClient(server, &connection);
        QVERIFY(client);
        client->sendPayload(pingPayload(7));
        QTRY_COMPARE_WITH_TIMEOUT(payloads.size(), 2, TlsTestClient::Wait);
        QCOMPARE(payloads, (QList<QByteArray>{pingPayload(1), pingPayload(7)}));
        QCOMPARE(server.tcpConnectionPool()->connectionById(connection->id()), connection);
    }

    // The port shows the stored self-signed certificate across a restart,
    // and the administrators' own after they store it, on the same port,
    // while open connections go on.
    void openSslSeesTheCertificateInUse()
    {
        // An engine of its own, since the test closes it and stores a certificate that would
        // otherwise reach the servers of other tests.
        ServerTestEngine engine;
        QSslCertificate selfSigned;
        quint16 port = 0;
        {
            // The inner scope ends this server before the engine is closed, and frees the port for
            // the second server.
            CorvanServer server(settings(), engine.get(), nullptr);
            QVERIFY(server.restartTcpUdpListeners());
            port = server.listenAddress().m_port;
            selfSigned = certificateSeenByOpenSsl(port);
            QVERIFY(!selfSigned.isNull());
            QCOMPARE(selfSigned, server.sslCertificateManager()->sslCertificate().certificate());
        }
        // After reopening, the second server can know the certificate only from what the database
        // stored.
        engine.close();
        engine.open();
        CorvanServer server(settings(port), engine.get(), nullptr);
        QVERIFY(server.restartTcpUdpListeners());
        QCOMPARE(certificateSeenByOpenSsl(port), selfSigned);

        TcpConnection *connection = nullptr;
        const auto client = connectClient(server, &connection);
        QVERIFY(client);
        QCOMPARE(client->peerCertificate(), selfSigned);
        const QPointer<TcpListener> oldListener = server.tcpListener();
        engine.get()->serverPropertyEngine()->setServerSslOptions(
            ServerSslOptions(true, QString::fromUtf8(m_adminCertificate.certificate().toPem()),
                             QString::fromUtf8(m_adminCertificate.privateKey().toPem()), QString()));
        // No event loop ran since the options were stored, so the listener was replaced within
        // that call.
        QVERIFY(server.tcpListener() && oldListener.isNull());
        QCOMPARE(server.listenAddress().m_port, port);
        QCOMPARE(certificateSeenByOpenSsl(port), m_adminCertificate.certificate());

        // Sent over the connection that was opened under the old certificate, to show that
        // replacing the listener did not cut it.
        connection->sendToClient(ServerErrorEvent(QStringLiteral("still here")));
        QVERIFY(client->waitForPayloads(1));
        QCOMPARE(client->takePayloads().first(), ServerErrorEvent(QStringLiteral("still here")).toByteArray(false));
        TcpConnection *later = nullptr;
        const auto laterClient = connectClient(server, &later);
        QVERIFY(laterClient);
        QCOMPARE(laterClient->peerCertificate(), m_adminCertificate.certificate());
    }

    // Servers go with connections open and traffic under way in both
    // directions; the sanitizers watch the workers end in their threads.
    void serversDeletedWithLiveConnections_data()
    {
        QTest::addColumn<int>("clientCount");
        QTest::addColumn<bool>("isTrafficUnderWay");

        QTest::newRow("idle connections") << 4 << false;
        QTest::newRow("traffic under way") << 8 << true;
    }
    void serversDeletedWithLiveConnections()
    {
        QFETCH(int, clientCount);
        QFETCH(bool, isTrafficUnderWay);

        for (int round = 0; round < 3; ++round) {
            // Held by pointer so that the server can be deleted at a chosen point, while the
            // clients still exist.
            auto server = std::make_unique<CorvanServer>(settings(0, m_commandLineCertificate), m_engine->get(),
                                                         nullptr);
            QVERIFY(server->restartTcpUdpListeners());
            std::vector<std::unique_ptr<TlsTestClient>> clients;
            QList<TcpConnection *> connections;
            for (int i = 0; i < clientCount; ++i) {
                TcpConnection *connection = nullptr;
                clients.push_back(connectClient(*server, &connection));
                QVERIFY(clients.back());
                connection->setClientProtocolVersion(1);
                connections.append(connection);
            }
            if (isTrafficUnderWay) {
                // Queues 50 messages each way for each connection without waiting, 400 each way
                // with 8 clients, so that the deletion finds work under way. The texts grow from
                // 300 to 349 characters.
                for (int i = 0; i < 50; ++i) {
                    for (TcpConnection *connection : std::as_const(connections))
                        connection->sendToClient(ServerErrorEvent(QString(300 + i, QLatin1Char('q'))));
                    for (const auto &client : clients)
                        client->sendPayload(pingPayload(i));
                }
            }
            // Deletes the pool and its connections with the server, so the pointers in connections
            // must not be used from here on.
            server.reset();
            // Each client has to see its connection end; one left open would fail the test here.
            for (const auto &client : clients)
                QVERIFY(client->waitForDisconnected());
        }
    }
};

QTEST_GUILESS_MAIN(CorvanServerTest)
#include "CorvanServerTest.moc"
