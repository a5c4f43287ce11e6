/*
 * Drives the requests that send and check an e-mail verification code against a server built anew
 * for each test, and compares the answers, the pool of pending codes and the SMTP traffic with
 * what is expected. A test stores SMTP options through the engine, sends requests over client
 * connections, then looks at the pool or the mail limiter directly, where the protocol shows too
 * little. Two offsets shared by the tests feed the thread clock, so timeouts and expiry are
 * reached by moving time rather than waiting. The clock must be in place before the server is
 * built, and the server must be gone before the clock is taken away.
 */
#include "ProcessorTestRequests.h"

#include "registration/EmailAddressVerificationDataPool.h"
#include "registration/EmailVerificationMailLimiter.h"
#include "registration/SendEmailAddressVerificationCodeRequestHandler.h"

#include "ArgList.h"
#include "GreenTimer.h"
#include "LogCapture.h"
#include "ServerProperty.h"
#include "ServerPropertyDao.h"
#include "ServerPropertyEngine.h"
#include "SmtpTestServer.h"
#include "UserEngine.h"

#include "client_server_protocol/CheckEmailAddressVerificationCodeRequest.h"
#include "client_server_protocol/CheckEmailAddressVerificationCodeResponse.h"
#include "client_server_protocol/SendEmailAddressVerificationCodeRequest.h"
#include "client_server_protocol/SendEmailAddressVerificationCodeResponse.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <vector>

using namespace client_server_protocol;
using network_message_processor_impl::EmailAddressVerificationData;
using network_message_processor_impl::EmailAddressVerificationDataPool;
using network_message_processor_impl::EmailVerificationMailLimiter;
using network_message_processor_impl::SendEmailAddressVerificationCodeRequestHandler;

namespace {

using VerificationError = SendEmailAddressVerificationCodeError;

const QString VerificationAddress = QStringLiteral("newbie@example.test");

// What a test sets of the stored SMTP options.
struct VerificationSmtp
{
    // Stands until a test puts in the port of its own listener; fullPoolRefuses() keeps it, as its
    // request is to be refused before a mail is tried.
    quint16 port = 1;
    // Matches the test server's own password, so authentication fails only where a test sets
    // another one.
    QString password = SmtpTestServerOptions().password;
    QString senderDisplayName;
    bool useSmtps = false;
    bool isUnencryptedAllowed = false;

    // Host, user name and sender address are fixed, so a failure in a test comes from the fields
    // above or from the server it talks to.
    SmtpServerOptions toOptions() const
    {
        return SmtpServerOptions(QStringLiteral("127.0.0.1"), port, SmtpTestServerOptions().userName, password,
                                 QStringLiteral("corvan@example.test"), senderDisplayName, useSmtps,
                                 isUnencryptedAllowed);
    }
};

} // namespace

// Verification codes mailed through a real SMTP server (aiosmtpd with
// STARTTLS required and a certificate of a test authority), and checked;
// the codes' five minutes run on a test clock.
class EmailVerificationRequestsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProcessorTestServer> m_server;
    // Milliseconds added to the real time. The clock callbacks read it at each call, so a change
    // takes effect at once, without setting the clock again.
    qint64 m_clockOffset = 0;
    // How far the wall clock stands from the steady one, where a test sets
    // them apart.
    qint64 m_wallStep = 0;

    Engine *engine() const { return m_server->data.engine; }
    EmailAddressVerificationDataPool *pool() const
    {
        // The pool is looked up by the server object and is the one the requests work on: a code
        // added here directly can be checked through checkCode().
        return EmailAddressVerificationDataPool::instance(&m_server->server);
    }

    // Opens a connection of its own for each call, so the limit of one mail under way per
    // connection does not disturb tests that ask repeatedly. Gives null if the connection fails.
    std::shared_ptr<SendEmailAddressVerificationCodeResponse> requestCode(const QString &userName,
                                                                          const QString &emailAddress)
    {
        ProcessorTestClient client = m_server->connectClient();
        if (!client)
            return nullptr;
        return client.exchange<SendEmailAddressVerificationCodeResponse>(
            SendEmailAddressVerificationCodeRequest(4, userName, emailAddress));
    }

    // Asks over the protocol rather than the pool, so the address and the code are compared by the
    // server too. A missing answer counts as false.
    bool checkCode(const QString &userName, const QString &emailAddress, const QString &code)
    {
        ProcessorTestClient client = m_server->connectClient();
        const auto answer = client ? client.exchange<CheckEmailAddressVerificationCodeResponse>(
                                         CheckEmailAddressVerificationCodeRequest(5, userName, emailAddress, code))
                                   : nullptr;
        return answer && answer->isVerificationCodeValid();
    }

    // Joins error number and error text with a space, so one comparison covers both. The space
    // stays when the text is empty: success is "0 ", a timeout "7 ", while a failed login gives "6
    // SmtpClient::ErrorCode: 2".
    static QString outcome(const std::shared_ptr<SendEmailAddressVerificationCodeResponse> &answer)
    {
        if (!answer)
            return QStringLiteral("no answer");
        return QStringLiteral("%1 %2").arg(answer->sendEmailAddressVerificationCodeError().toInt()).arg(answer->errorString());
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase() skips the whole test class, so no test runs where the SMTP test
        // server can't be had.
        if (const QString reason = SmtpTestServer::unavailableReason(); !reason.isEmpty())
            QSKIP(qPrintable(reason));
        // Needed once before the first mail: the test server's certificate comes from a test
        // authority, which the mail client has to accept.
        QVERIFY(SmtpTestServer::trustAuthority());
    }

    void init()
    {
        // Qt Test runs all test functions on one object, so offsets left by the previous test must
        // be cleared before the new server reads the clock.
        m_clockOffset = 0;
        m_wallStep = 0;
        GreenTimer::setThreadClock([this] { return QDateTime::currentMSecsSinceEpoch() + m_clockOffset; });
        m_server = std::make_unique<ProcessorTestServer>();
        UserProperties properties;
        // Stored in mixed case on purpose; the refusals use another spelling of it to show that
        // addresses are compared without regard to letter case.
        properties.setEmailAddress(QStringLiteral("Taken@Example.test"));
        m_server->data.storage->userDao()->insertOrReplaceUser(
            User(20, QStringLiteral("taken"), QString(), UserStatus::Active, false, properties, 1000, 1000));
        // Both switches on is the state the tests start from; refusals() alone sets them
        // otherwise.
        engine()->serverPropertyEngine()->setUserSelfRegistrationOptions(UserSelfRegistrationOptions(true, true));
    }

    void cleanup()
    {
        // The server goes first, so that nothing of it outlives the clock it was started with.
        // Clearing the clock then drops the callback, which holds a pointer to this object.
        m_server.reset();
        GreenTimer::setThreadClock({});
    }

    // The first two rows break several rules at once: a name in use, "x" as the address and
    // unreadable SMTP options. The error expected is still the one of the switch, which fixes the
    // order of the checks: switches first, then name and address.
    void refusals_data()
    {
        QTest::addColumn<bool>("isEnabled");
        QTest::addColumn<bool>("isVerificationRequired");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("emailAddress");
        QTest::addColumn<bool>("isSmtpStoredBroken");
        QTest::addColumn<int>("error");

        QTest::newRow("registration off") << false << true << "taken" << "x" << true << int(VerificationError::UserSelfRegistrationDisabled);
        QTest::newRow("verification off") << true << false << "taken" << "x" << true << int(VerificationError::EmailAddressVerificationDisabled);
        QTest::newRow("name in use, new address") << true << true << "taken" << VerificationAddress << false << int(VerificationError::UsernameIsAlreadyInUse);
        QTest::newRow("address in use, other case") << true << true << "newbie" << "taken@example.TEST" << false << int(VerificationError::EmailAddressIsAlreadyInUse);
    }

    // Answered at once, and no code is kept.
    void refusals()
    {
        QFETCH(bool, isEnabled);
        QFETCH(bool, isVerificationRequired);
        QFETCH(QString, userName);
        QFETCH(QString, emailAddress);
        QFETCH(bool, isSmtpStoredBroken);
        QFETCH(int, error);
        engine()->serverPropertyEngine()->setUserSelfRegistrationOptions(
            UserSelfRegistrationOptions(isEnabled, isVerificationRequired));
        if (isSmtpStoredBroken) {
            // Arguments, but not of the record's types.
            ArgList unreadable;
            unreadable.appendBool(true);
            // Written through the DAO because the engine's setter takes only a well-formed options
            // object.
            m_server->data.storage->serverPropertyDao()->insertOrReplaceServerProperty(
                ServerProperty(ServerPropertyType::SmtpServerOptions, unreadable.bytes()));
        }
        // The text after the number must be empty, so a refusal for another reason, such as a mail
        // failure with its message, can't pass.
        QCOMPARE(outcome(requestCode(userName, emailAddress)), QStringLiteral("%1 ").arg(error));
        QCOMPARE(pool()->size(), 0);
    }

    void mailedCode_data()
    {
        QTest::addColumn<SmtpTestServerTls>("tls");
        QTest::addColumn<bool>("useSmtps");
        QTest::addColumn<QString>("senderDisplayName");
        QTest::addColumn<QString>("senderHeader");

        // The client's SMTPS flag and the server's TLS mode have to agree within a row. An empty
        // sender name yields the default "Corvan Server" in the From header.
        QTest::newRow("STARTTLS, default sender name")
            << SmtpTestServerTls::StartTls << false << "" << "Corvan Server <corvan@example.test>";
        QTest::newRow("SMTPS, own sender name")
            << SmtpTestServerTls::Implicit << true << "Team Mail" << "Team Mail <corvan@example.test>";
    }

    // The mail reaches the SMTP server over TLS, after authentication, and
    // its code checks true for the exact triple only.
    void mailedCode()
    {
        QFETCH(SmtpTestServerTls, tls);
        QFETCH(bool, useSmtps);
        QFETCH(QString, senderDisplayName);
        QFETCH(QString, senderHeader);
        SmtpTestServerOptions serverOptions;
        serverOptions.tls = tls;
        // The server is started before the options are built, because they carry the port it
        // reports.
        SmtpTestServer smtp(serverOptions);
        QVERIFY(smtp.start());
        VerificationSmtp settings;
        settings.port = smtp.port();
        settings.senderDisplayName = senderDisplayName;
        settings.useSmtps = useSmtps;
        engine()->serverPropertyEngine()->setSmtpServerOptions(settings.toOptions());

        QCOMPARE(outcome(requestCode(QStringLiteral("newbie"), VerificationAddress)), QStringLiteral("0 "));
        // The answer and the server's list of mails are separate channels, so the list is read
        // only after waiting for the mail to show up there.
        QVERIFY(smtp.waitForMails(1));
        const QJsonObject mail = smtp.mails().first();
        QCOMPARE(mail[QStringLiteral("from")].toString(), QStringLiteral("corvan@example.test"));
        QCOMPARE(mail[QStringLiteral("to")].toArray(), QJsonArray{VerificationAddress});
        QCOMPARE(mail[QStringLiteral("from header")].toString(), senderHeader);
        // The user name becomes the display name of the recipient, so text chosen by the requester
        // ends up in a mail header; failedMail() covers line breaks in it.
        QCOMPARE(mail[QStringLiteral("to header")].toString(), QStringLiteral("newbie <newbie@example.test>"));
        QCOMPARE(mail[QStringLiteral("subject")].toString(), QStringLiteral("Email Address Verification Code"));
        QCOMPARE(mail[QStringLiteral("contentType")].toString(), QStringLiteral("text/plain"));
        const QString body = SmtpTestServer::firstPartText(mail);
        // Anchored at both ends, so the body holds nothing but this one line: 16 upper-case
        // hexadecimal digits after the fixed text, with an optional line end.
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^Your verification code is: ([0-9A-F]{16})\\r?\\n?$")).match(body);
        QVERIFY2(match.hasMatch(), qPrintable(body));
        // Only the commands that carry the login and the mail are checked, since a STARTTLS
        // session begins in clear before it is upgraded.
        for (const QJsonObject &event : smtp.events()) {
            if (event[QStringLiteral("command")] == QStringLiteral("AUTH") || event[QStringLiteral("command")] == QStringLiteral("MAIL"))
                QVERIFY(event[QStringLiteral("tls")].toBool());
        }

        const QString code = match.captured(1);
        QVERIFY(checkCode(QStringLiteral("newbie"), VerificationAddress, code));
        // Checking does not use the code up.
        QVERIFY(checkCode(QStringLiteral("newbie"), VerificationAddress, code));
        // A code may happen to consist of digits alone, such as 1234567890123456; lowering it
        // changes nothing and it would rightly check true, so the case test is left out then.
        if (code != code.toLower())
            QVERIFY(!checkCode(QStringLiteral("newbie"), VerificationAddress, code.toLower()));
        QVERIFY(!checkCode(QStringLiteral("newbie"), QStringLiteral("other@example.test"), code));
        // Unlike addresses in the refusals, the user name is compared here with its letter case.
        QVERIFY(!checkCode(QStringLiteral("Newbie"), VerificationAddress, code));
    }

    // Each row expects error 6, and the text after it tells the causes apart: a numbered
    // SmtpClient error once the server was contacted, or "send failed" when the client would not
    // start.
    void failedMail_data()
    {
        QTest::addColumn<SmtpTestServerTls>("tls");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("isUnencryptedAllowed");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("emailAddress");
        QTest::addColumn<QString>("outcome");

        const QString password = SmtpTestServerOptions().password;
        QTest::newRow("wrong password") << SmtpTestServerTls::StartTls << "wrong" << false << "newbie" << VerificationAddress << "6 SmtpClient::ErrorCode: 2";
        // The stored flag does not let the password go out in clear.
        QTest::newRow("no STARTTLS, unencrypted allowed") << SmtpTestServerTls::None << password << true << "newbie" << VerificationAddress << "6 SmtpClient::ErrorCode: 1";
        // Nothing of these reaches the wire: the mail client refuses them.
        QTest::newRow("CR LF in the address") << SmtpTestServerTls::StartTls << password << false << "newbie"
                                              << "a@example.test>\r\nRCPT TO:<b@example.test" << "6 SmtpClient::send failed";
        // Put unchanged into the To header, the part after the line feed would become a header of
        // its own and add a recipient.
        QTest::newRow("LF in the user name") << SmtpTestServerTls::StartTls << password << false
                                             << "newbie\nBcc: b@example.test" << VerificationAddress << "6 SmtpClient::send failed";
        QTest::newRow("CR in the user name") << SmtpTestServerTls::StartTls << password << false
                                             << "newbie\rX: y" << VerificationAddress << "6 SmtpClient::send failed";
        // A plain string literal given to a row ends at its first NUL, so the name is built as a
        // QString with the character inserted.
        QTest::newRow("NUL in the user name") << SmtpTestServerTls::StartTls << password << false
                                              << QStringLiteral("new%1bie").arg(QChar(0)) << VerificationAddress << "6 SmtpClient::send failed";
    }

    // The code is kept even when the mail fails; no mail is accepted.
    void failedMail()
    {
        QFETCH(SmtpTestServerTls, tls);
        QFETCH(QString, password);
        QFETCH(bool, isUnencryptedAllowed);
        QFETCH(QString, userName);
        QFETCH(QString, emailAddress);
        QFETCH(QString, outcome);
        SmtpTestServerOptions serverOptions;
        serverOptions.tls = tls;
        // Without TLS the server is told to accept a login in clear. That no AUTH command arrives
        // is then the client's decision, not the server's refusal.
        serverOptions.authRequiresTls = tls != SmtpTestServerTls::None;
        SmtpTestServer smtp(serverOptions);
        QVERIFY(smtp.start());
        VerificationSmtp settings;
        settings.port = smtp.port();
        settings.password = password;
        settings.isUnencryptedAllowed = isUnencryptedAllowed;
        engine()->serverPropertyEngine()->setSmtpServerOptions(settings.toOptions());

        // The fetched column hides the method of the same name, hence the explicit this.
        QCOMPARE(this->outcome(requestCode(userName, emailAddress)), outcome);
        // check() with a name alone looks the record up without a code; m_isNull means there is
        // none.
        QVERIFY(!pool()->check(userName).m_isNull);
        // Gives a mail sent by mistake time to arrive before its absence is checked.
        QTest::qWait(100);
        QCOMPARE(smtp.mails().size(), 0);
        QVERIFY(!smtp.commands().contains(QStringLiteral("MAIL")));
        QVERIFY(!smtp.commands().contains(QStringLiteral("RCPT")));
        // The check is limited to the row without TLS, because the wrong password row does get as
        // far as AUTH.
        if (tls == SmtpTestServerTls::None)
            QVERIFY(!smtp.commands().contains(QStringLiteral("AUTH")));
    }

    // A server that takes the connection and says nothing: after 15
    // seconds the answer is TimedOut, and the code stays.
    void silentServerTimesOut()
    {
        // A listening socket is enough: the system completes the TCP connection, and no greeting
        // ever follows.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        VerificationSmtp settings;
        settings.port = silent.serverPort();
        engine()->serverPropertyEngine()->setSmtpServerOptions(settings.toOptions());
        ProcessorTestClient client = m_server->connectClient();
        QVERIFY(client);
        client.send(SendEmailAddressVerificationCodeRequest(4, QStringLiteral("newbie"), VerificationAddress));
        // The mail must be under way before the clock is moved, or the jump would come before the
        // timeout has started.
        QVERIFY(QTest::qWaitFor([&] { return silent.hasPendingConnections(); }, 10000));
        // These 300 ms are real time, far below the 15 seconds, so the answer that comes after the
        // jump is owed to the jump.
        QVERIFY(!client.socket->waitForPayloads(1, 300));
        m_clockOffset += SendEmailAddressVerificationCodeRequestHandler::TimeoutMillis;
        // value(0) gives null when nothing was received, and outcome() turns that into "no answer"
        // instead of a crash.
        const auto answer = std::dynamic_pointer_cast<SendEmailAddressVerificationCodeResponse>(client.receive().value(0));
        QCOMPARE(outcome(answer), QStringLiteral("7 "));
        QVERIFY(!pool()->check(QStringLiteral("newbie")).m_isNull);
    }

    // One address gets three mails an hour, in whatever letter case it is
    // written; the others are refused before any connection to the SMTP
    // server, and other addresses are not held up.
    void mailsPerAddressAreBounded()
    {
        SmtpTestServer smtp;
        QVERIFY(smtp.start());
        VerificationSmtp settings;
        settings.port = smtp.port();
        engine()->serverPropertyEngine()->setSmtpServerOptions(settings.toOptions());
        const QString flooded = QStringLiteral("6 Too many verification mails to this address");

        // With a limit of three, the three turns here are answered "0 " and the fourth request,
        // just below, is the first one refused.
        for (int i = 0; i < EmailVerificationMailLimiter::MaxMailsPerAddress; ++i)
            QCOMPARE(outcome(requestCode(QStringLiteral("newbie"), VerificationAddress)), QStringLiteral("0 "));
        QCOMPARE(outcome(requestCode(QStringLiteral("newbie"), VerificationAddress)), flooded);
        // Another user name doesn't help: the count is kept by address, and the upper-case
        // spelling is the same address.
        QCOMPARE(outcome(requestCode(QStringLiteral("other"), QStringLiteral("NEWBIE@example.test"))), flooded);
        // Still three after five requests, so neither refused request got as far as a MAIL
        // command.
        QCOMPARE(smtp.commands().count(QStringLiteral("MAIL")), EmailVerificationMailLimiter::MaxMailsPerAddress);
        QCOMPARE(outcome(requestCode(QStringLiteral("other"), QStringLiteral("other@example.test"))),
                 QStringLiteral("0 "));

        // Moving by the whole window lets the mails counted so far fall out of it, so the same
        // address is served again.
        m_clockOffset += EmailVerificationMailLimiter::AddressWindowMillis;
        QCOMPARE(outcome(requestCode(QStringLiteral("newbie"), VerificationAddress)), QStringLiteral("0 "));
        // Three to the first address, one to the other and one after the window make five.
        QVERIFY(smtp.waitForMails(EmailVerificationMailLimiter::MaxMailsPerAddress + 2));
    }

    // A server that never greets keeps mails under way: one per connection
    // and four on the whole server, the others refused at once; the places
    // come free when the mails time out.
    void mailsUnderWayAreBounded()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        VerificationSmtp settings;
        settings.port = silent.serverPort();
        engine()->serverPropertyEngine()->setSmtpServerOptions(settings.toOptions());
        int smtpConnections = 0;
        // Counts connections that really reach the listener. The loop empties the queue, since one
        // signal may find several waiting; the sockets stay open with the listener as parent,
        // which keeps the mails hanging.
        connect(&silent, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket *socket = silent.nextPendingConnection()) {
                socket->setParent(&silent);
                ++smtpConnections;
            }
        });
        const auto send = [](ProcessorTestClient &client, int requestId, int n) {
            client.send(SendEmailAddressVerificationCodeRequest(requestId, QStringLiteral("user-%1").arg(n),
                                                                QStringLiteral("%1@example.test").arg(n)));
        };
        const auto answerOf = [](ProcessorTestClient &client) {
            return outcome(std::dynamic_pointer_cast<SendEmailAddressVerificationCodeResponse>(client.receive().value(0)));
        };

        std::vector<ProcessorTestClient> clients;
        // The bound is inclusive: with four places this makes five clients, four to hold a place
        // and one to be turned away.
        for (int n = 0; n <= EmailVerificationMailLimiter::MaxMailsInFlight; ++n) {
            clients.push_back(m_server->connectClient());
            QVERIFY(clients.back());
        }
        // The first request hangs, so the second one's refusal is the first answer to arrive on
        // this connection. Its name and address are new, which leaves the connection as the only
        // reason.
        send(clients[0], 40, 0);
        send(clients[0], 41, 100);
        QCOMPARE(answerOf(clients[0]), QStringLiteral("6 A verification mail of this connection is under way"));
        // Starts at 1 because client 0 already holds a place with its first request.
        for (int n = 1; n < EmailVerificationMailLimiter::MaxMailsInFlight; ++n)
            send(clients[n], 40, n);
        // All four places must be taken before the next request, or that one might be accepted.
        QTRY_COMPARE(smtpConnections, int(EmailVerificationMailLimiter::MaxMailsInFlight));
        ProcessorTestClient &last = clients.back();
        // This connection has no mail of its own under way, so the refusal can only come from the
        // limit of the whole server.
        send(last, 42, 200);
        QCOMPARE(answerOf(last), QStringLiteral("6 Too many verification mails under way"));

        m_clockOffset += SendEmailAddressVerificationCodeRequestHandler::TimeoutMillis;
        // Client 0 is read like the others: its refusal was taken out above, so its next answer is
        // the timeout of its first mail.
        for (int n = 0; n < EmailVerificationMailLimiter::MaxMailsInFlight; ++n)
            QCOMPARE(answerOf(clients[n]), QStringLiteral("7 "));
        // Again a new name and address. The listener stays silent, so the fifth connection, not an
        // answer, shows that a place was free.
        send(last, 43, 201);
        QTRY_COMPARE(smtpConnections, int(EmailVerificationMailLimiter::MaxMailsInFlight) + 1);
    }

    // Each address named is remembered for the window, and anyone may name
    // new ones: past the bound a mail to a new address is refused before
    // any connection to the SMTP server, while an address counted already
    // keeps its own bound; the window's end frees the places.
    void addressesRememberedAreBounded()
    {
        SmtpTestServer smtp;
        QVERIFY(smtp.start());
        VerificationSmtp settings;
        settings.port = smtp.port();
        engine()->serverPropertyEngine()->setSmtpServerOptions(settings.toOptions());
        // The limiter is filled directly, which counts addresses without sending a mail for each.
        EmailVerificationMailLimiter *limiter = EmailVerificationMailLimiter::instance(&m_server->server);
        for (int n = 0; n < EmailVerificationMailLimiter::MaxAddresses; ++n) {
            // Its place comes free as it goes.
            QObject sender;
            // take() returns the reason for a refusal, and an empty string when the mail may go.
            QCOMPARE(limiter->take(&sender, &sender, QStringLiteral("%1@example.test").arg(n)), QString());
        }
        QCOMPARE(limiter->addressCount(), EmailVerificationMailLimiter::MaxAddresses);

        QCOMPARE(outcome(requestCode(QStringLiteral("newbie"), VerificationAddress)),
                 QStringLiteral("6 Too many addresses mailed within the hour"));
        // A refused address is not added, so refusals can't push the count past the bound.
        QCOMPARE(limiter->addressCount(), EmailVerificationMailLimiter::MaxAddresses);
        QCOMPARE(outcome(requestCode(QStringLiteral("other"), QStringLiteral("7@EXAMPLE.test"))), QStringLiteral("0 "));
        QCOMPARE(smtp.commands().count(QStringLiteral("MAIL")), 1);

        m_clockOffset += EmailVerificationMailLimiter::AddressWindowMillis;
        QCOMPARE(outcome(requestCode(QStringLiteral("newbie"), VerificationAddress)), QStringLiteral("0 "));
        // The old addresses are gone and only the one just mailed is counted.
        QCOMPARE(limiter->addressCount(), 1);
        QVERIFY(smtp.waitForMails(2));
    }

    // A code is valid up to 300,000 ms after it was made; a new one for the
    // same name or address replaces it.
    void codesExpireAndAreReplaced()
    {
        const EmailAddressVerificationData first = pool()->add(QStringLiteral("newbie"), VerificationAddress);
        QCOMPARE(first.m_verificationCode.size(), 16);
        // The clock keeps running with real time in this test, so the check stays a second short
        // of the limit, at 299,000 ms, to leave room for the request itself.
        m_clockOffset = EmailAddressVerificationDataPool::ExpiryMillis - 1000;
        QVERIFY(checkCode(QStringLiteral("newbie"), VerificationAddress, first.m_verificationCode));
        m_clockOffset = EmailAddressVerificationDataPool::ExpiryMillis + 50;
        QVERIFY(!checkCode(QStringLiteral("newbie"), VerificationAddress, first.m_verificationCode));

        // Time goes back to the present, so the codes below are made and checked with their full
        // life ahead.
        m_clockOffset = 0;
        const EmailAddressVerificationData byName = pool()->add(QStringLiteral("newbie"), VerificationAddress);
        // Same name, other address: this replaces the record before it, whose code must fail from
        // here on.
        const EmailAddressVerificationData second = pool()->add(QStringLiteral("newbie"), QStringLiteral("b@example.test"));
        QVERIFY(!checkCode(QStringLiteral("newbie"), VerificationAddress, byName.m_verificationCode));
        QVERIFY(checkCode(QStringLiteral("newbie"), QStringLiteral("b@example.test"), second.m_verificationCode));
        // Now the address is the shared part, so the record of "newbie" goes although its name was
        // not used again. One record is left.
        pool()->add(QStringLiteral("other"), QStringLiteral("b@example.test"));
        QVERIFY(pool()->check(QStringLiteral("newbie")).m_isNull);
        QCOMPARE(pool()->size(), 1);
        QVERIFY(byName.m_verificationCode != second.m_verificationCode);
    }

    // A code's life goes by the steady clock: setting the system time
    // neither ends it early nor stretches it.
    void codeLifeIgnoresWallClockSteps_data()
    {
        QTest::addColumn<qint64>("wallStep");
        QTest::newRow("an hour back") << qint64(-3600000);
        QTest::newRow("a day forward") << qint64(86400000);
    }

    void codeLifeIgnoresWallClockSteps()
    {
        QFETCH(qint64, wallStep);
        // Taken once, so both clocks stand still unless a test moves them. That allows checks
        // exact to the millisecond.
        const qint64 base = QDateTime::currentMSecsSinceEpoch();
        // The first callback is the wall clock, the second the steady one. The offset moves both,
        // the step only the first.
        GreenTimer::setThreadClock([this, base] { return base + m_clockOffset + m_wallStep; },
                                   [this, base] { return base + m_clockOffset; });
        const EmailAddressVerificationData code = pool()->add(QStringLiteral("newbie"), VerificationAddress);
        // Set after the code was made, so the wall clock jumps in the middle of the code's life.
        m_wallStep = wallStep;
        m_clockOffset = EmailAddressVerificationDataPool::ExpiryMillis;
        // Runs the clean-up by hand at exactly 300,000 ms; the code must survive it and still
        // check true. One millisecond later, at 300,001, it must fail.
        pool()->service();
        QVERIFY(checkCode(QStringLiteral("newbie"), VerificationAddress, code.m_verificationCode));
        m_clockOffset = EmailAddressVerificationDataPool::ExpiryMillis + 1;
        QVERIFY(!checkCode(QStringLiteral("newbie"), VerificationAddress, code.m_verificationCode));
    }

    // Expired codes go on the pool's own beat, with no request at all.
    void timerDropsExpiredCodes()
    {
        pool()->add(QStringLiteral("newbie"), VerificationAddress);
        // Lets the event loop run for a while, to show that a fresh code is not dropped early.
        QTest::qWait(200);
        QCOMPARE(pool()->size(), 1);
        // Expiry alone may fall between two beats; one more interval makes a beat due after the
        // code has expired.
        m_clockOffset = EmailAddressVerificationDataPool::ExpiryMillis + EmailAddressVerificationDataPool::ServiceIntervalMillis;
        QVERIFY(QTest::qWaitFor([this] { return pool()->size() == 0; }, 5000));
    }

    // Anyone may ask for codes: a full pool refuses new ones, logged.
    void fullPoolRefuses()
    {
        // Names and addresses are all different, as a repeated one would replace a record instead
        // of filling the pool.
        for (int n = 0; n < EmailAddressVerificationDataPool::MaxRecords; ++n)
            QVERIFY(!pool()->add(QStringLiteral("user-%1").arg(n), QStringLiteral("%1@example.test").arg(n)).m_isNull);
        engine()->serverPropertyEngine()->setSmtpServerOptions(VerificationSmtp().toOptions());
        {
            // Lives only for this block, so it records the log of the refused request and not that
            // of the steps after it.
            LogCapture capture;
            QCOMPARE(outcome(requestCode(QStringLiteral("newbie"), VerificationAddress)), QStringLiteral("8 "));
            QVERIFY(capture.lines().contains(
                QStringLiteral("warning Too many pending e-mail verification codes, refused a new one")));
        }
        // A new code for a pending name replaces its old one.
        QVERIFY(!pool()->add(QStringLiteral("user-7"), QStringLiteral("7@example.test")).m_isNull);
        // No event loop runs between the jump and add(), so add() has to clear the expired records
        // itself instead of relying on the timer. Only the new one is left.
        m_clockOffset = EmailAddressVerificationDataPool::ExpiryMillis + 1;
        QVERIFY(!pool()->add(QStringLiteral("newbie"), VerificationAddress).m_isNull);
        QCOMPARE(pool()->size(), 1);
    }
};

// The guiless main gives the tests an event loop without a display. The moc output has to follow
// the class, because a Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(EmailVerificationRequestsTest)
#include "EmailVerificationRequestsTest.moc"
