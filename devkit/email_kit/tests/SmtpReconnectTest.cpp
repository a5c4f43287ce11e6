/*
 * Runs a real SmtpClient against a local server, or against none, to tell failures after which a
 * mail is kept and sent again from those that end it. Each test creates the client, attaches
 * MailOutcomes before sending, announces the socket warning it expects, and then waits for the one
 * outcome of mail "m". A dropped or refused connection must end in NoError once a later session
 * gets through, while an unknown host must be reported as an error.
 */
#include "MailFixture.h"
#include "SmtpClient.h"
#include "SmtpTestServer.h"
#include "TestApplication.h"

#include <QTcpServer>
#include <QTest>

// Recoverable failures: the mails wait, and go out on the next session,
// five seconds later.
class SmtpReconnectTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the tests, because the sessions go through STARTTLS and the client must accept
    // the test server's certificate. If it fails, Qt Test skips the test functions.
    void initTestCase() { QVERIFY(SmtpTestServer::trustAuthority()); }

    void droppedWhileWaitingForData()
    {
        SmtpTestServer::Options options;
        options.dropFirstData = true;
        SmtpTestServer server(options);
        QVERIFY(server.start());
        QObject owner;
        SmtpClient *client = SmtpClient::create(
            SmtpClientConfig(QStringLiteral("127.0.0.1"), server.port(), options.userName, options.password),
            QString(), &owner);
        MailOutcomes outcomes(client);
        // Has to be registered before the message is logged. It also acts as a check, since the
        // test fails if the warning does not come.
        QTest::ignoreMessage(QtWarningMsg, "Socket Error: QAbstractSocket::RemoteHostClosedError");
        QVERIFY(client->send(makeMailTo({QStringLiteral("rcpt@example.test")}), QStringLiteral("m")));
        QVERIFY(server.waitForCommand(QStringLiteral("DATA")));
        QVERIFY(outcomes.waitFor(1));
        QCOMPARE(outcomes.list(), QStringList{QStringLiteral("m: NoError")});
        // The whole transaction again, on a new session.
        const QStringList transaction = {QStringLiteral("MAIL"), QStringLiteral("RCPT"), QStringLiteral("DATA")};
        // EHLO appears twice because the client has to greet again once STARTTLS has switched the
        // connection to TLS.
        const QStringList session = QStringList{QStringLiteral("EHLO"), QStringLiteral("STARTTLS"),
                                                QStringLiteral("EHLO"), QStringLiteral("AUTH")}
                                    + transaction;
        // Both sessions must be complete: nothing of the first is carried over, neither the login
        // nor the accepted recipient. The single stored mail shows that the broken attempt
        // delivered nothing.
        QCOMPARE(server.commands(), session + session);
        QCOMPARE(server.mails().size(), 1);
    }

    void serverThatComesLater()
    {
        // Listening without a port number lets the system pick a free one. Closing the probe
        // releases it, so the client is refused there until the test server takes the same port.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();

        SmtpTestServer::Options options;
        options.port = port;
        QObject owner;
        SmtpClient *client = SmtpClient::create(
            SmtpClientConfig(QStringLiteral("127.0.0.1"), port, options.userName, options.password), QString(),
            &owner);
        MailOutcomes outcomes(client);
        QTest::ignoreMessage(QtWarningMsg, "Socket Error: QAbstractSocket::ConnectionRefusedError");
        QVERIFY(client->send(makeMailTo({QStringLiteral("rcpt@example.test")}), QStringLiteral("m")));
        // Keeps the event loop running long enough for the refusal to arrive, yet far below the
        // five seconds to the next session. The empty list then proves that the failure was not
        // reported as the mail's outcome.
        QTest::qWait(200);
        QVERIFY(outcomes.list().isEmpty());

        SmtpTestServer server(options);
        QVERIFY(server.start());
        QVERIFY(outcomes.waitFor(1));
        QCOMPARE(outcomes.list(), QStringList{QStringLiteral("m: NoError")});
        QCOMPARE(server.mails().size(), 1);
    }

    void unknownHostEndsAtOnce()
    {
        QObject owner;
        // The .invalid domain is reserved and does not resolve, so the lookup fails before port 25
        // matters. Unlike a refused connection, this gives the mail a final outcome.
        SmtpClient *client =
            SmtpClient::create(SmtpClientConfig(QStringLiteral("no-such-host.invalid"), 25, QStringLiteral("mailer"),
                                                QStringLiteral("secret")),
                               QString(), &owner);
        MailOutcomes outcomes(client);
        QTest::ignoreMessage(QtWarningMsg, "Socket Error: QAbstractSocket::HostNotFoundError");
        QVERIFY(client->send(makeMailTo({QStringLiteral("rcpt@example.test")}), QStringLiteral("m")));
        QVERIFY(outcomes.waitFor(1));
        QCOMPARE(outcomes.list(), QStringList{QStringLiteral("m: InconsistentStateError")});
    }
};

CORVAN_TEST_APPLICATION_MAIN(SmtpReconnectTest)
#include "SmtpReconnectTest.moc"
