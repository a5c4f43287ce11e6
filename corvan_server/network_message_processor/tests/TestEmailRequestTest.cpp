/*
 * Drives the administrator's test mail request end to end: an admin client logs in to an
 * in-process server, sends the request, and the answer's error text is compared with the one its
 * data row expects. Each row sets up its own SMTP server and stores matching or deliberately
 * mismatched settings before the request goes out. An empty expected text means the mail must
 * arrive, and its envelope, headers and body are then checked; otherwise the SMTP side must have
 * seen no mail at all. Time is read through a replaceable clock, so the time-out row does not have
 * to wait it out.
 */
#include "ProcessorTestRequests.h"

#include "GreenTimer.h"
#include "ServerPropertyEngine.h"
#include "mail/SendTestEmailRequestHandler.h"
#include "SmtpTestServer.h"

#include "client_server_protocol/SendTestEmailRequest.h"
#include "client_server_protocol/SendTestEmailResponse.h"

#include <QDateTime>
#include <QTcpServer>
#include <QTest>

#include <memory>

using namespace client_server_protocol;
using processor_test_requests::loggedIn;
using network_message_processor_impl::SendTestEmailRequestHandler;
using processor_test_requests::RoomTestUsers;

// The administrators' test mail through a real SMTP server (aiosmtpd with
// STARTTLS required, a certificate of a test authority and
// authentication): what it sends and how each failure reads.
class TestEmailRequestTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProcessorTestServer> m_server;
    // Milliseconds added to the real time by the clock that init() installs. Raising it makes time
    // jump forward for code that reads that clock.
    qint64 m_clockOffset = 0;

private slots:
    void initTestCase()
    {
        // A skip here skips every test function, so a machine that cannot run the SMTP server
        // reports no failures.
        if (const QString reason = SmtpTestServer::unavailableReason(); !reason.isEmpty())
            QSKIP(qPrintable(reason));
        QVERIFY(SmtpTestServer::trustAuthority());
    }

    // Qt Test calls this before each data row, not once per function, so a clock jump or stored
    // settings from one row never reach the next.
    void init()
    {
        m_clockOffset = 0;
        // The lambda reads the offset at each call, so a later change takes effect at once. It is
        // installed before the server is built, so that the server never starts on another clock.
        GreenTimer::setThreadClock([this] { return QDateTime::currentMSecsSinceEpoch() + m_clockOffset; });
        m_server = std::make_unique<ProcessorTestServer>();
        RoomTestUsers::addTo(*m_server);
    }
    void cleanup()
    {
        // The server goes first, while the clock it ran on is still installed; the clock captures
        // this object and is removed after it.
        m_server.reset();
        GreenTimer::setThreadClock({});
    }

    // Values are streamed in the order of the columns, and testMail() fetches them by name with
    // the same types. An empty errorText marks a row whose mail must be delivered.
    void testMail_data()
    {
        QTest::addColumn<SmtpTestServerTls>("tls");
        QTest::addColumn<bool>("useSmtps");
        QTest::addColumn<bool>("isUnencryptedAllowed");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("isServerRunning");
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<QString>("errorText");
        QTest::addColumn<bool>("isCertificateTrusted");

        // The SMTP server keeps its default password in every row, so this one matches it and
        // "wrong" does not.
        const QString password = SmtpTestServerOptions().password;
        const QString recipient = QStringLiteral("admin@example.test");
        const QString connectionFailed = QStringLiteral("Connection to SMTP server failed");
        QTest::newRow("STARTTLS") << SmtpTestServerTls::StartTls << false << false << password << true << recipient << "" << true;
        QTest::newRow("SMTPS") << SmtpTestServerTls::Implicit << true << false << password << true << recipient << "" << true;
        QTest::newRow("certificate of no trusted authority") << SmtpTestServerTls::StartTls << false << false << password
                                                             << true << recipient << connectionFailed << false;
        // The client opens with a TLS handshake while the server expects plain SMTP first, so no
        // session comes about.
        QTest::newRow("SMTPS asked, server without it") << SmtpTestServerTls::StartTls << true << false << password << true << recipient << connectionFailed << true;
        QTest::newRow("wrong password") << SmtpTestServerTls::StartTls << false << false << "wrong" << true << recipient
                                        << "Authentication to SMTP server failed" << true;
        // The mail client keeps trying to reach it: the handler gives up.
        QTest::newRow("unreachable, after 15 seconds") << SmtpTestServerTls::StartTls << false << false << password << false << recipient << connectionFailed << true;
        // The stored flag does not send the password in clear.
        QTest::newRow("no TLS, unencrypted allowed") << SmtpTestServerTls::None << false << true << password << true << recipient << connectionFailed << true;
        QTest::newRow("CR LF in the recipient") << SmtpTestServerTls::StartTls << false << false << password << true
                                                << "a@example.test>\r\nRCPT TO:<b@example.test" << "SmtpClient::send failed" << true;
    }

    void testMail()
    {
        QFETCH(SmtpTestServerTls, tls);
        QFETCH(bool, useSmtps);
        QFETCH(bool, isUnencryptedAllowed);
        QFETCH(QString, password);
        QFETCH(bool, isServerRunning);
        QFETCH(QString, recipient);
        QFETCH(QString, errorText);
        QFETCH(bool, isCertificateTrusted);
        SmtpTestServerOptions serverOptions;
        serverOptions.tls = tls;
        serverOptions.isCertificateTrusted = isCertificateTrusted;
        // False only in the row without TLS: that server does not itself insist on TLS before
        // AUTH, so the missing AUTH checked below is the client's own restraint.
        serverOptions.authRequiresTls = tls != SmtpTestServerTls::None;
        SmtpTestServer smtp(serverOptions);
        quint16 port = 0;
        if (isServerRunning) {
            QVERIFY(smtp.start());
            port = smtp.port();
        } else {
            // Listening without a port number lets the system pick a free one. The listener closes
            // at the end of this block, which leaves a port number with nobody behind it.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            port = closed.serverPort();
        }
        // An empty display name stays empty.
        m_server->data.engine->serverPropertyEngine()->setSmtpServerOptions(
            SmtpServerOptions(QStringLiteral("127.0.0.1"), port, SmtpTestServerOptions().userName, password,
                              QStringLiteral("corvan@example.test"), QString(), useSmtps, isUnencryptedAllowed));
        ProcessorTestClient admin = loggedIn(*m_server, RoomTestUsers::Admin);
        QVERIFY(admin);
        admin.send(SendTestEmailRequest(12, recipient));
        if (!isServerRunning) {
            // No answer before the time-out; the admin's session and
            // presence events may come meanwhile.
            QTest::qWait(500);
            // Whatever has arrived is looked through one message at a time; a payload that cannot
            // be parsed fails the test as well.
            for (const QByteArray &payload : admin.socket->takePayloads()) {
                const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(payload));
                QVERIFY(message && message->type() != NetworkMessageType::SendTestEmailResponse);
            }
            // Moves the clock by the handler's whole time-out. With the half second already
            // waited, the deadline has passed, and the answer is due without 15 real seconds.
            m_clockOffset += SendTestEmailRequestHandler::TimeoutMillis;
        }
        const auto messages = admin.receiveUntil<SendTestEmailResponse>();
        // The awaited answer is the last message received. An empty list or another type gives
        // null, which the next check reports instead of crashing.
        const auto answer = messages.isEmpty() ? nullptr : std::dynamic_pointer_cast<SendTestEmailResponse>(messages.last());
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), 12);
        QCOMPARE(answer->errorText(), errorText);
        // Each failure must come before the mail transaction starts: not only is no mail stored,
        // the server has not even been sent MAIL.
        if (!errorText.isEmpty()) {
            QCOMPARE(smtp.mails().size(), 0);
            QVERIFY(!smtp.commands().contains(QStringLiteral("MAIL")));
            if (tls == SmtpTestServerTls::None)
                QVERIFY(!smtp.commands().contains(QStringLiteral("AUTH")));
            return;
        }
        QVERIFY(smtp.waitForMails(1));
        const QJsonObject mail = smtp.mails().first();
        QCOMPARE(mail[QStringLiteral("from")].toString(), QStringLiteral("corvan@example.test"));
        QCOMPARE(mail[QStringLiteral("to")].toArray(), QJsonArray{recipient});
        QCOMPARE(mail[QStringLiteral("from header")].toString(), QStringLiteral("corvan@example.test"));
        // The recipient's address doubles as its quoted display name, while the sender above,
        // stored with an empty name, appears as a bare address.
        QCOMPARE(mail[QStringLiteral("to header")].toString(), QStringLiteral("\"admin@example.test\" <admin@example.test>"));
        QCOMPARE(mail[QStringLiteral("subject")].toString(), QStringLiteral("Test Email from Corvan server"));
        QCOMPARE(mail[QStringLiteral("contentType")].toString(), QStringLiteral("text/plain"));
        const QString body = SmtpTestServer::firstPartText(mail);
        QCOMPARE(body.trimmed(),
                 QStringLiteral("If you receive this message, it means that SMTP for Corvan server settings are correct."));
        // Covers both delivered rows: whether TLS began with STARTTLS or with the connection, each
        // AUTH recorded must have come over it.
        for (const QJsonObject &event : smtp.events()) {
            if (event[QStringLiteral("command")] == QStringLiteral("AUTH"))
                QVERIFY(event[QStringLiteral("tls")].toBool());
        }
    }

};

QTEST_GUILESS_MAIN(TestEmailRequestTest)
#include "TestEmailRequestTest.moc"
