/*
 * Checks how the message processor answers handshakes, TCP pings and requests to bind a connection
 * to a session. A test connects a client to an in-process server, sends a request, and compares
 * the answer. It then looks at the server's own end through client.connection and the session
 * store, since a right answer alone would not show what was kept. LogCapture is created just
 * before the request under test, so lines logged while connecting do not count. The tests that
 * need an ageing or logged-in session log in first; the others set the connection's session id
 * directly.
 */
#include "ProcessorTestServer.h"

#include "Engine.h"
#include "GreenTimer.h"
#include "LogCapture.h"
#include "ServerPropertyEngine.h"

#include "client_server_protocol/HandshakeResponse.h"
#include "client_server_protocol/InitConnectionRequest.h"
#include "client_server_protocol/InitConnectionResponse.h"
#include "client_server_protocol/TcpPingRequest.h"
#include "client_server_protocol/TcpPingResponse.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTest>

using namespace client_server_protocol;

// The requests a client sends before login, over a real connection.
class ConnectionRequestsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProcessorTestServer> m_server;

    // Puts a session straight into the server's session store without a login, so a test decides
    // by itself which connection, if there is one, is bound to it. The id is generated anew on
    // each call, so two calls give two distinct sessions although the other arguments are the
    // same.
    UserSession *newSession()
    {
        return m_server->sessions()->createUserSession(2, UserSession::generateUserSessionId(), ClientType::Windows,
                                                       QString(), QString(), QByteArray(), true);
    }

private slots:
    // QTest runs this before each data row, not just once per function, so sessions and versions
    // left by one row cannot reach the next.
    void init() { m_server = std::make_unique<ProcessorTestServer>(); }
    void cleanup() { m_server.reset(); }

    void handshake_data()
    {
        QTest::addColumn<qint32>("clientVersion");
        QTest::addColumn<QString>("errorText");

        // The server's range is 21 to 21, so 21 is the one version it takes. The other rows lie on
        // either side of it, and -5 also shows that the sign survives into both the error text and
        // the stored version.
        QTest::newRow("supported") << 21 << QString();
        QTest::newRow("newer") << 22
                               << QStringLiteral("Unsupported protocol version provided by client: 22; while "
                                                 "server expects protocol version from 21 to 21");
        QTest::newRow("negative") << -5
                                  << QStringLiteral("Unsupported protocol version provided by client: -5; while "
                                                    "server expects protocol version from 21 to 21");
    }

    // Any version is kept on the connection; an unsupported one is answered
    // with the same fields and the error, and the connection stays open.
    void handshake()
    {
        QFETCH(qint32, clientVersion);
        QFETCH(QString, errorText);

        ProcessorTestClient client = m_server->connectClient();
        QVERIFY(client);
        // A new connection starts out at 21. That makes the last version check telling for 22 and
        // -5: the value can only have come from the handshake.
        QCOMPARE(client.connection->clientProtocolVersion(), 21);
        LogCapture capture;
        const auto answer =
            client.exchange<HandshakeResponse>(HandshakeRequest(44, clientVersion, HostPort(), {NetworkMessageType::LoginRequest}));
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), 44);
        QCOMPARE(answer->error().errorText(), errorText);
        // The row's error text decides the expected code too: an empty text goes with NoError, any
        // other with CommonError.
        QCOMPARE(answer->error().errorCode(),
                 errorText.isEmpty() ? ResponseErrorCode::NoError : ResponseErrorCode::CommonError);
        QCOMPARE(answer->minProtocolVersionSupportedByServer(), qint16(21));
        QCOMPARE(answer->maxProtocolVersionSupportedByServer(), qint16(21));
        QVERIFY(answer->redirectHostPort().m_isNull);
        QCOMPARE(answer->serverId(), m_server->data.engine->serverPropertyEngine()->serverId());
        // Two empty ids would pass the comparison above, so the id must also be shown to exist.
        QVERIFY(!answer->serverId().isEmpty());
        QCOMPARE(answer->networkMessageTypesSupportedByServer(), NetworkMessageType::allTypes());
        QCOMPARE(client.connection->clientProtocolVersion(), clientVersion);
        QVERIFY(client.socket->isConnected());
        // A refused version is reported to the client only; it leaves no line in the log.
        QCOMPARE(capture.lines(), QStringList());
    }

    void tcpPing_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<qint64>("clientTimestamp");

        // The column holds finished bytes rather than a request object, so that the next row can
        // send a shorter argument list than this one.
        QTest::newRow("with a round trip") << TcpPingRequest(5, 1234567, 80).toByteArray(false) << qint64(1234567);
        // Only the request id and the client's time, in that order, without the third argument
        // that is 80 in the row above. The negative time shows that the value is echoed and not
        // checked against a clock.
        ArgList twoArguments;
        twoArguments.appendInt32(5);
        twoArguments.appendInt64(-9);
        QTest::newRow("without a round trip")
            << TcpPingRequest::fromArgs(twoArguments).toByteArray(false) << qint64(-9);
    }

    // The client's time comes back unchanged with the server's; a
    // connection without a session records nothing and logs nothing.
    void tcpPing()
    {
        QFETCH(QByteArray, payload);
        QFETCH(qint64, clientTimestamp);

        ProcessorTestClient client = m_server->connectClient();
        QVERIFY(client);
        LogCapture capture;
        // The server runs in this process and reads the same system clock, so its timestamp must
        // lie between the two readings. The bounds are inclusive because all three may fall within
        // one millisecond.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        client.socket->sendPayload(payload);
        const auto answers = client.receive();
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        QCOMPARE(answers.size(), 1);
        const auto answer = std::dynamic_pointer_cast<TcpPingResponse>(answers.first());
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), 5);
        QCOMPARE(answer->clientTimestampUtcInMillis(), clientTimestamp);
        QVERIFY(answer->serverTimestampUtcInMillis() >= before && answer->serverTimestampUtcInMillis() <= after);
        QCOMPARE(capture.lines(), QStringList());
    }

    // Pings on a logged-in connection keep the latest 64 round trips.
    void tcpPingsOfASession()
    {
        m_server->addUserWithPassword(10);
        ProcessorTestClient client = m_server->connectClient();
        QVERIFY(client);
        QVERIFY(m_server->login(client, QStringLiteral("user10")));
        // Each ping's round trip equals its number, so the stored list tells which pings were
        // kept: of 1 to 65 the first drops out, and 2 to 65 are the 64 that remain.
        for (qint16 i = 1; i <= 65; ++i)
            client.send(TcpPingRequest(i, 1000, i));
        // Waiting for all 65 answers makes sure that the server has handled the last ping before
        // the session is read.
        QCOMPARE(client.receive(65).size(), 65);
        UserSession *session = m_server->sessions()->userSessionByUserSessionId(client.connection->userSessionId());
        QVERIFY(session);
        QList<qint16> latest;
        for (qint16 i = 2; i <= 65; ++i)
            latest.append(i);
        // The order counts as well: the oldest kept round trip comes first.
        QCOMPARE(session->pingTimes(), latest);
    }

    // The mobile time-out (120 s here) ends a session whose client has
    // gone quiet, but not one whose client still pings over its connection:
    // a device left connected is not logged out under its user.
    void tcpPingsKeepASessionAlive_data()
    {
        QTest::addColumn<bool>("isPinging");

        QTest::newRow("pinging") << true;
        QTest::newRow("quiet") << false;
    }
    void tcpPingsKeepASessionAlive()
    {
        QFETCH(bool, isPinging);
        m_server->addUserWithPassword(10);
        ProcessorTestClient client = m_server->connectClient();
        QVERIFY(client);
        const auto login =
            m_server->login(client, QStringLiteral("user10"), ClientType::Android, QStringLiteral("device"));
        QVERIFY(login);
        // Both starting values are read before the clocks are replaced. The replacements add the
        // real time elapsed and the offset to them, so neither clock jumps at the moment of the
        // switch.
        const qint64 wallStart = GreenTimer::threadClockNow();
        const qint64 steadyStart = GreenTimer::threadSteadyClockNow();
        QElapsedTimer elapsed;
        elapsed.start();
        qint64 offset = 0;
        // The offset is captured by reference, so raising it later moves the wall clock and the
        // steady clock forward together.
        GreenTimer::setThreadClock([&] { return wallStart + elapsed.elapsed() + offset; },
                                   [&] { return steadyStart + elapsed.elapsed() + offset; });
        // The clock functions refer to local variables of this test, so they must not outlive it.
        // The guard takes them out even when a failed check returns early.
        const auto realClock = qScopeGuard([] { GreenTimer::setThreadClock({}); });
        // Five steps of 30 s make 150 s, past the time-out of 120 s, while a pinging client is
        // never silent for much more than 30 s.
        for (int step = 1; step <= 5; ++step) {
            offset += 30 * 1000;
            if (isPinging)
                QVERIFY(client.exchange<TcpPingResponse>(TcpPingRequest(step, 1000, 20)));
            // Runs the event loop, so that timers that have come due on the moved clock can fire
            // before the next step.
            QTest::qWait(150);
        }
        // Looks the session up by its id each time instead of keeping a pointer, which would
        // dangle once the session has ended.
        const auto session = [this, &login] {
            return m_server->sessions()->userSessionByUserSessionId(login->userSessionId());
        };
        // A session that should live is checked once, after the full 150 s. The end of the quiet
        // one may still be on its way, so that check is repeated until it holds.
        if (isPinging)
            QVERIFY(session());
        else
            QTRY_VERIFY(!session());
    }

    // A session gone from under its connection is named by its id's hash.
    void tcpPingOfAVanishedSession()
    {
        ProcessorTestClient client = m_server->connectClient();
        QVERIFY(client);
        // No session is ever created with this id, so the lookup during the ping fails just as it
        // would for a session that has ended.
        const QByteArray userSessionId(32, 'v');
        client.connection->setUserSessionId(userSessionId);
        LogCapture capture;
        // The ping is still answered; the missing session shows in the log only.
        QVERIFY(client.exchange<TcpPingResponse>(TcpPingRequest(3, 1000, 20)));
        QCOMPARE(capture.lines(),
                 QStringList{QStringLiteral("critical \"UserSession not found by userSessionIdHash=")
                             + QString::fromLatin1(NetworkMessage::userSessionIdHash(userSessionId).toHex())
                             + QLatin1Char('"')});
    }

    void initConnection_data()
    {
        QTest::addColumn<int>("request");
        QTest::addColumn<int>("boundBefore");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("boundAfter");

        // These values are indexes into the ids list of initConnection() and must keep its order:
        // Other is 2, the second new session, and Ending is 4. None is 0, which stands for the
        // empty id and also reads as false where the earlier binding is set up.
        enum { None, Live, Other, Unknown, Ending };
        QTest::newRow("live session") << int(Live) << int(None) << 0 << int(Live);
        QTest::newRow("already bound to it") << int(Live) << int(Live) << 0 << int(Live);
        // The connection keeps the session it has: a binding is not replaced by a later request
        // for another live session.
        QTest::newRow("bound to another session") << int(Live) << int(Other) << 3 << int(Other);
        QTest::newRow("empty id") << int(None) << int(None) << 1 << int(None);
        QTest::newRow("unknown id") << int(Unknown) << int(None) << 1 << int(None);
        // As after a password change, which ends the sessions a moment later.
        QTest::newRow("ending session") << int(Ending) << int(None) << 1 << int(None);
    }

    // Answers 0 only when the connection then belongs to the session.
    void initConnection()
    {
        QFETCH(int, request);
        QFETCH(int, boundBefore);
        QFETCH(int, status);
        QFETCH(int, boundAfter);

        // The end is asked for before the request goes out, so the last row meets a session that
        // is already ending.
        UserSession *ending = newSession();
        ending->end(60000);
        const QList<QByteArray> ids = {QByteArray(), newSession()->userSessionId(), newSession()->userSessionId(),
                                       QByteArray(32, 'u'), ending->userSessionId()};
        ProcessorTestClient client = m_server->connectClient();
        QVERIFY(client);
        if (boundBefore)
            client.connection->setUserSessionId(ids[boundBefore]);
        // The session's key may come too, on a binding.
        client.send(InitConnectionRequest(12, ids[request]));
        // Other messages may come ahead of the response, so this reads on until the response
        // arrives, which is then the last of the list.
        const auto answers = client.receiveUntil<InitConnectionResponse>();
        QVERIFY(!answers.isEmpty());
        const auto answer = std::dynamic_pointer_cast<InitConnectionResponse>(answers.last());
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), 12);
        QCOMPARE(int(answer->status()), status);
        // For the refused rows this shows that the requested id was not left on the connection:
        // after an unknown id it is still the empty one.
        QCOMPARE(client.connection->userSessionId(), ids[boundAfter]);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(ConnectionRequestsTest)
#include "ConnectionRequestsTest.moc"
