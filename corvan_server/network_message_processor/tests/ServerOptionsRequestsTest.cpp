/*
 * Runs an administrator's requests for SMTP, directory, TLS, push and self-registration options
 * against a server started inside the test process. A test usually logs one or two administrators
 * in, sends a request through answerTo, and compares the answer, the options held by
 * ServerPropertyEngine and the event the second administrator receives. The TLS tests also start
 * the openssl tool to see which certificate the listening port presents, so they need it
 * installed. init makes a server for each data row and cleanup destroys it; a test that needs
 * other settings calls startServer again before it connects a client.
 */
#include "ProcessorTestRequests.h"

#include "RecordingPushNotificationSender.h"
#include "ServerPropertyEngine.h"
#include "SslCertificateFactory.h"
#include "TestCertificate.h"

#include "client_server_protocol/DirectoryServerOptionsChangedEvent.h"
#include "client_server_protocol/DirectoryServerOptionsRequest.h"
#include "client_server_protocol/DirectoryServerOptionsResponse.h"
#include "client_server_protocol/ServerPushNotificationOptionsChangedEvent.h"
#include "client_server_protocol/ServerPushNotificationOptionsRequest.h"
#include "client_server_protocol/ServerPushNotificationOptionsResponse.h"
#include "client_server_protocol/ServerSslOptionsChangedEvent.h"
#include "client_server_protocol/ServerSslOptionsRequest.h"
#include "client_server_protocol/ServerSslOptionsResponse.h"
#include "client_server_protocol/SetDirectoryServerOptionsRequest.h"
#include "client_server_protocol/SetServerPushNotificationOptionsRequest.h"
#include "client_server_protocol/SetServerSslOptionsRequest.h"
#include "client_server_protocol/SetSmtpServerOptionsRequest.h"
#include "client_server_protocol/SetUserSelfRegistrationOptionsRequest.h"
#include "client_server_protocol/SmtpServerOptionsChangedEvent.h"
#include "client_server_protocol/SmtpServerOptionsRequest.h"
#include "client_server_protocol/SmtpServerOptionsResponse.h"
#include "client_server_protocol/TestPushNotificationRequest.h"
#include "client_server_protocol/UserSelfRegistrationOptionsRequest.h"
#include "client_server_protocol/UserSelfRegistrationOptionsResponse.h"

#include <QProcess>
#include <QTest>

using namespace client_server_protocol;
using processor_test_requests::answerTo;
using processor_test_requests::clientRequestOf;
using processor_test_requests::loggedIn;
using processor_test_requests::RoomTestUsers;

namespace {

// A second administrator, who hears of the first one's changes.
constexpr qint64 OptionsOtherAdmin = 14;

// Only the host and the password vary between calls. The host shows whether a request was applied,
// the password is the secret, and since the rest is fixed, two results can be compared whole
// through toByteArray.
SmtpServerOptions optionsSmtp(const QString &host, const QString &password)
{
    return SmtpServerOptions(host, 2525, QStringLiteral("mailer"), password, QStringLiteral("corvan@example.test"),
                             QStringLiteral("Corvan"), true, false);
}

// The same idea as optionsSmtp: the administrator's DN shows that a change arrived, the password
// is the secret, and all other fields are equal between two calls.
DirectoryServerOptions optionsDirectory(const QString &adminDn, const QString &password)
{
    return DirectoryServerOptions(true, HostPort(QStringLiteral("ldap.example.test"), 636), true, adminDn, password,
                                  QStringLiteral("ou=people,dc=example,dc=test"), QStringLiteral("uid"), false,
                                  60000, DirectoryServerOptions::defaultOptions().fieldMapping());
}

// The certificate the port at 127.0.0.1 presents to openssl s_client; null
// when none. The tool runs while the event loop serves the handshake.
QSslCertificate optionsPresentedCertificate(quint16 port)
{
    QProcess openssl;
    // If the tool cannot be started, the process stays in NotRunning, the wait below ends at once,
    // the output is empty and the result is a null certificate.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("s_client"), QStringLiteral("-connect"), QStringLiteral("127.0.0.1:%1").arg(port)});
    // s_client goes on reading its standard input after the handshake and would hold the
    // connection open. The end of input makes it quit, which the wait below depends on.
    openssl.closeWriteChannel();
    // qWaitFor keeps handling events while it waits. A blocking waitForFinished would stop the
    // server, which lives in this process, from answering the handshake. After 30 seconds the
    // function gives up, and the QProcess destructor kills a tool that still runs.
    if (!QTest::qWaitFor([&] { return openssl.state() == QProcess::NotRunning; }, 30000))
        return QSslCertificate();
    const QByteArray output = openssl.readAllStandardOutput();
    const qsizetype begin = output.indexOf("-----BEGIN CERTIFICATE-----");
    const QByteArray endMark = "-----END CERTIFICATE-----";
    // The search starts at the begin mark, so it finds the end of that same block and not of an
    // earlier one.
    const qsizetype end = output.indexOf(endMark, begin);
    if (begin < 0 || end < 0)
        return QSslCertificate();
    // The length has to take in the end mark itself: with begin at 100 and end at 900 it is 800
    // plus the 25 characters of the mark, 825. Without the mark the text would not parse as PEM.
    return QSslCertificate(output.mid(begin, end + endMark.size() - begin), QSsl::Pem);
}

} // namespace

// The administrators' option requests over real connections: what they
// answer, what they store, what the other administrators hear, and the
// listener's certificate that the TLS options choose.
class ServerOptionsRequestsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProcessorTestServer> m_server;
    // Made once with the test object and shared by the rows, while the server is made anew for
    // each of them.
    TestCertificateAuthority m_authority;

    // Goes through m_server on each call, so after startServer it gives the new server's engine. A
    // pointer kept from before that call would belong to the replaced server.
    ServerPropertyEngine *properties() const { return m_server->data.engine->serverPropertyEngine(); }

    // Can be called again within a test, as sslRefusals and sslChangeReplacesListener do after
    // init. Options stored and clients connected before the call belong to the earlier server, so
    // call it first.
    void startServer(const ProcessorTestServer::Settings &settings)
    {
        // The new server is complete before the assignment destroys the old one, so for a moment
        // both exist and they cannot share a listening port.
        m_server = std::make_unique<ProcessorTestServer>(QStringLiteral("/nonexistent"), settings);
        RoomTestUsers::addTo(*m_server);
        m_server->addUserWithPassword(OptionsOtherAdmin, UserStatus::Active, true);
    }

    // The stored TLS options with the authority's certificate for
    // 127.0.0.1, and its key, under the password given.
    ServerSslOptions issuedSslOptions(const QString &password = QString())
    {
        // Each call issues afresh. The row "key of another certificate" in sslRefusals relies on
        // two calls giving keys that do not fit each other's certificate.
        const SslCertificate issued = m_authority.issue(QStringLiteral("127.0.0.1"));
        // With a password the PEM text holds the key encrypted, so it can be loaded only together
        // with the password that goes into the same options.
        const QByteArray key = password.isEmpty() ? issued.privateKey().toPem() : issued.privateKey().toPem(password.toUtf8());
        return ServerSslOptions(true, QString::fromLatin1(issued.certificate().toPem()), QString::fromLatin1(key),
                                password);
    }

private slots:
    // When this check fails, Qt Test runs none of the test functions, so a broken authority is not
    // reported as many failed TLS rows.
    void initTestCase() { QVERIFY(m_authority.isValid()); }

    void init()
    {
        // Comes before the server is made, and cleanup undoes the two in the opposite order, so
        // the recording sender is in place for the server's whole life.
        RecordingPushNotificationSender::install();
        startServer({});
    }

    void cleanup()
    {
        // The server goes first, while the recording sender is still installed.
        m_server.reset();
        RecordingPushNotificationSender::uninstall();
    }

    // No stored password, key or key password leaves in a reply.
    void gettersLeaveSecretsOut()
    {
        // The options are put straight into the engine, not sent by a request, so the test depends
        // on the getters alone and the secrets are known to be stored.
        properties()->setSmtpServerOptions(optionsSmtp(QStringLiteral("mail.example.test"), QStringLiteral("smtp-secret")));
        properties()->setDirectoryServerOptions(optionsDirectory(QStringLiteral("cn=admin"), QStringLiteral("dir-secret")));
        // The key is encrypted under its own password, so there are two TLS secrets to look for in
        // the reply: the key text and the password.
        const ServerSslOptions ssl = issuedSslOptions(QStringLiteral("key-secret"));
        properties()->setServerSslOptions(ssl);
        properties()->setServerPushNotificationOptions(ServerPushNotificationOptions(false));
        properties()->setUserSelfRegistrationOptions(UserSelfRegistrationOptions(true, true));
        ProcessorTestClient admin = loggedIn(*m_server, RoomTestUsers::Admin);
        QVERIFY(admin);

        const auto smtp = answerTo<SmtpServerOptionsResponse>(admin, SmtpServerOptionsRequest(1));
        QVERIFY(smtp);
        // The expected value is built with an empty password and compared whole. This proves two
        // things at once: "smtp-secret" is gone, and every other field came through unchanged.
        QCOMPARE(smtp->smtpServerOptions().toByteArray(),
                 optionsSmtp(QStringLiteral("mail.example.test"), QString()).toByteArray());
        const auto directory = answerTo<DirectoryServerOptionsResponse>(admin, DirectoryServerOptionsRequest(2));
        QVERIFY(directory);
        QCOMPARE(directory->options().toByteArray(), optionsDirectory(QStringLiteral("cn=admin"), QString()).toByteArray());
        const auto sslAnswer = answerTo<ServerSslOptionsResponse>(admin, ServerSslOptionsRequest(3));
        QVERIFY(sslAnswer);
        // The certificate is public and is returned; the key and its password are both expected
        // empty.
        QCOMPARE(sslAnswer->options().toByteArray(),
                 ServerSslOptions(true, ssl.caCertificateInPem(), QString(), QString()).toByteArray());
        const auto push = answerTo<ServerPushNotificationOptionsResponse>(admin, ServerPushNotificationOptionsRequest(4));
        QVERIFY(push);
        QVERIFY(!push->options().isPushNotificationsEnabled());
        const auto registration = answerTo<UserSelfRegistrationOptionsResponse>(admin, UserSelfRegistrationOptionsRequest(5));
        QVERIFY(registration);
        QCOMPARE(registration->options().toByteArray(), UserSelfRegistrationOptions(true, true).toByteArray());
    }

    void settersKeepSecretsLeftOut_data()
    {
        // The group picks the setter, flag is the last argument of the directory and TLS requests
        // (the SMTP request has none, so the column is unused there), secret is what is sent, and
        // stored is what must be found afterwards. The secret stored beforehand is "old" in each
        // row.
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("stored");

        QTest::newRow("SMTP, empty password keeps the stored one") << "smtp" << false << "" << "old";
        QTest::newRow("SMTP, new password") << "smtp" << false << "new" << "new";
        QTest::newRow("directory, unflagged password ignored") << "directory" << false << "new" << "old";
        QTest::newRow("directory, flagged password") << "directory" << true << "new" << "new";
        // With the flag, an empty password clears the stored one. The SMTP request has no flag, so
        // there an empty password means keep, and this request offers no way to clear it.
        QTest::newRow("directory, flagged empty password") << "directory" << true << "" << "";
        QTest::newRow("TLS, unflagged key password ignored") << "ssl password" << false << "new" << "old";
        QTest::newRow("TLS, flagged key password") << "ssl password" << true << "new" << "new";
        // The flag speaks for the key password only. The key follows the SMTP rule: empty keeps
        // "old", and "new" is stored although the flag is false.
        QTest::newRow("TLS, empty key keeps the stored one") << "ssl key" << false << "" << "old";
        QTest::newRow("TLS, new key") << "ssl key" << false << "new" << "new";
    }

    // The other fields come from the request; the secret as the row says;
    // the other administrator hears of the change without the secret.
    void settersKeepSecretsLeftOut()
    {
        QFETCH(QString, group);
        QFETCH(bool, flag);
        QFETCH(QString, secret);
        QFETCH(QString, stored);
        const QString old = QStringLiteral("old");
        properties()->setSmtpServerOptions(optionsSmtp(QStringLiteral("a.example.test"), old));
        properties()->setDirectoryServerOptions(optionsDirectory(QStringLiteral("cn=a"), old));
        // "A", "B", "old" and "new" are no PEM texts. The request is still accepted because the
        // first argument is false; sslRefusals passes true and has such text refused.
        properties()->setServerSslOptions(ServerSslOptions(false, QStringLiteral("A"), old, old));
        ProcessorTestClient admin = loggedIn(*m_server, RoomTestUsers::Admin);
        // Has to be logged in before the request is sent, as the event goes out when the change is
        // made.
        ProcessorTestClient other = loggedIn(*m_server, OptionsOtherAdmin);
        QVERIFY(admin && other);

        // Held as the base class, so that the checks common to the three groups can stand once,
        // after the branches.
        std::shared_ptr<Response> answer;
        std::shared_ptr<NetworkMessage> event;
        QString storedSecret;
        if (group == QStringLiteral("smtp")) {
            answer = answerTo<SetSmtpServerOptionsResponse>(
                admin, SetSmtpServerOptionsRequest(6, optionsSmtp(QStringLiteral("b.example.test"), secret)));
            // Read only after the answer has arrived, so the change is already stored.
            const SmtpServerOptions now = properties()->smtpServerOptions();
            QCOMPARE(now.smtpServerHost(), QStringLiteral("b.example.test"));
            storedSecret = now.password();
            // value(0) yields a null pointer when nothing was received, and the cast passes it on.
            // A missing event and one of another class therefore both fail in the QVERIFY below.
            const auto changed = std::dynamic_pointer_cast<SmtpServerOptionsChangedEvent>(other.receive().value(0));
            QVERIFY(changed);
            QCOMPARE(changed->options().smtpServerHost(), QStringLiteral("b.example.test"));
            QCOMPARE(changed->options().password(), QString());
        } else if (group == QStringLiteral("directory")) {
            answer = answerTo<SetDirectoryServerOptionsResponse>(
                admin, SetDirectoryServerOptionsRequest(6, optionsDirectory(QStringLiteral("cn=b"), secret), flag));
            const DirectoryServerOptions now = properties()->directoryServerOptions();
            QCOMPARE(now.adminDn(), QStringLiteral("cn=b"));
            storedSecret = now.adminPassword();
            const auto changed = std::dynamic_pointer_cast<DirectoryServerOptionsChangedEvent>(other.receive().value(0));
            QVERIFY(changed);
            QCOMPARE(changed->options().adminDn(), QStringLiteral("cn=b"));
            QCOMPARE(changed->options().adminPassword(), QString());
        } else {
            // One request class serves both TLS groups. The secret goes into the field under test
            // and the other is sent empty, so in the key password rows the empty key also has to
            // be accepted as "keep the stored one".
            const bool isKey = group == QStringLiteral("ssl key");
            answer = answerTo<SetServerSslOptionsResponse>(
                admin, SetServerSslOptionsRequest(6, ServerSslOptions(false, QStringLiteral("B"), isKey ? secret : QString(),
                                                                      isKey ? QString() : secret),
                                                  flag));
            const ServerSslOptions now = properties()->serverSslOptions();
            QCOMPARE(now.caCertificateInPem(), QStringLiteral("B"));
            storedSecret = isKey ? now.caCertificatePrivateKey() : now.privateKeyPassword();
            const auto changed = std::dynamic_pointer_cast<ServerSslOptionsChangedEvent>(other.receive().value(0));
            QVERIFY(changed);
            QCOMPARE(changed->options().caCertificateInPem(), QStringLiteral("B"));
            QCOMPARE(changed->options().caCertificatePrivateKey(), QString());
            QCOMPARE(changed->options().privateKeyPassword(), QString());
        }
        QVERIFY(answer);
        // The number given to the request above, in whichever branch it was sent.
        QCOMPARE(answer->requestId(), 6);
        QVERIFY(answer->error() == ResponseError());
        QCOMPARE(storedSecret, stored);
    }

    // Stored as given; only the push options are announced.
    void plainSettersStoreAsGiven()
    {
        ProcessorTestClient admin = loggedIn(*m_server, RoomTestUsers::Admin);
        ProcessorTestClient other = loggedIn(*m_server, OptionsOtherAdmin);
        QVERIFY(admin && other);
        const auto registration = answerTo<SetUserSelfRegistrationOptionsResponse>(
            admin, SetUserSelfRegistrationOptionsRequest(7, UserSelfRegistrationOptions(true, false)));
        QVERIFY(registration && registration->error() == ResponseError());
        QCOMPARE(properties()->userSelfRegistrationOptions().toByteArray(),
                 UserSelfRegistrationOptions(true, false).toByteArray());
        // Waits 300 ms for something that must not come. This has to stand before the push
        // request, whose event would otherwise end the wait.
        QVERIFY(!other.socket->waitForPayloads(1, 300));

        const auto push = answerTo<SetServerPushNotificationOptionsResponse>(
            admin, SetServerPushNotificationOptionsRequest(8, ServerPushNotificationOptions(false)));
        QVERIFY(push && push->error() == ResponseError());
        QVERIFY(!properties()->serverPushNotificationOptions().isPushNotificationsEnabled());
        // Since nothing came for the registration options, the first message received here belongs
        // to the push options.
        const auto changed = std::dynamic_pointer_cast<ServerPushNotificationOptionsChangedEvent>(other.receive().value(0));
        QVERIFY(changed);
        QVERIFY(!changed->options().isPushNotificationsEnabled());
    }

    void sslRefusals_data()
    {
        // The certificate and privateKey columns hold names that the pem lambda turns into text:
        // "issued", "other" or a kind of key. Other values are sent literally. The error "factory"
        // stands for whatever SslCertificateFactory says about the pair.
        QTest::addColumn<bool>("isCloudMode");
        QTest::addColumn<QString>("certificate");
        QTest::addColumn<QString>("privateKey");
        QTest::addColumn<QString>("error");

        // The pair is a good one, so the cloud mode alone is the reason for the refusal.
        QTest::newRow("cloud") << true << "issued" << "issued" << "Setting SSL options on a cloud server doesn't make sense";
        QTest::newRow("no certificate") << false << "" << "issued" << "SSL Certificate is empty";
        QTest::newRow("no key given or stored") << false << "issued" << "" << "SSL Private Key is empty";
        QTest::newRow("key of another certificate") << false << "issued" << "other" << "factory";
        QTest::newRow("no PEM at all") << false << "not a certificate" << "issued" << "factory";
        // Pairs that load, and that every handshake would fail on.
        QTest::newRow("Ed25519 key") << false << "ED25519" << "ED25519" << "factory";
        QTest::newRow("RSA key of 1024 bits") << false << "rsa:1024" << "rsa:1024" << "factory";
    }

    // Nothing is stored, and the listener keeps its certificate.
    void sslRefusals()
    {
        QFETCH(bool, isCloudMode);
        QFETCH(QString, certificate);
        QFETCH(QString, privateKey);
        QFETCH(QString, error);
        // Takes the place of the server from init, also in the rows without cloud mode. The
        // certificate setting is left at its default, which the last check expects on the port.
        startServer({.isCloudModeEnabled = isCloudMode});
        const ServerSslOptions issued = issuedSslOptions();
        // The same address as issued, but a different pair, for the row that mixes a certificate
        // with a foreign key.
        const ServerSslOptions other = issuedSslOptions();
        // Otherwise a kind of key for openssl req -newkey, of a pair made here.
        const bool isMade = certificate == QStringLiteral("ED25519") || certificate == QStringLiteral("rsa:1024");
        const std::pair<QByteArray, QByteArray> made =
            isMade ? makeTestPemPair({QStringLiteral("-newkey"), certificate}, QStringLiteral("127.0.0.1"))
                   : std::pair<QByteArray, QByteArray>();
        // Stops here when openssl could not make the pair. Otherwise the empty texts would be
        // refused for being empty and not for the kind of key.
        QVERIFY(!isMade || !made.second.isEmpty());
        // Tried in order: a pair made above, literal text, then one of the issued pairs. In the
        // row "no certificate" the empty name comes back as it is, while "issued" becomes the key
        // of the first pair.
        const auto pem = [&](const QString &which, bool isKey) {
            const ServerSslOptions &source = which == QStringLiteral("other") ? other : issued;
            if (isMade && which == certificate)
                return QString::fromLatin1(isKey ? made.second : made.first);
            if (which != QStringLiteral("issued") && which != QStringLiteral("other"))
                return which;
            return isKey ? source.caCertificatePrivateKey() : source.caCertificateInPem();
        };
        const ServerSslOptions requested(true, pem(certificate, false), pem(privateKey, true), QString());
        // The expected text is taken from the factory, called with the same PEM texts, so the test
        // holds the server to passing on the factory's lines, joined by "; ", without fixing their
        // wording. The null result confirms that the pair really is refused.
        if (error == QStringLiteral("factory")) {
            QList<QString> lines;
            QVERIFY(SslCertificateFactory::createFromPem(requested.caCertificateInPem().toUtf8(),
                                                         requested.caCertificatePrivateKey().toUtf8(), {}, &lines)
                        .isNull());
            error = lines.join(QStringLiteral("; "));
            QVERIFY(!error.isEmpty());
        }
        // Taken before the request, so that a refused change which was stored in part would show
        // up as a difference in the bytes.
        const QByteArray before = properties()->serverSslOptions().toByteArray();
        ProcessorTestClient admin = loggedIn(*m_server, RoomTestUsers::Admin);
        QVERIFY(admin);
        const auto answer = answerTo<SetServerSslOptionsResponse>(admin, SetServerSslOptionsRequest(9, requested, true));
        QVERIFY(answer);
        QCOMPARE(answer->error().errorText(), error);
        QCOMPARE(properties()->serverSslOptions().toByteArray(), before);
        QCOMPARE(optionsPresentedCertificate(m_server->server.listenAddress().m_port), ProcessorTestServer::certificate().certificate());
    }

    // Without a certificate on the command line the administrators' own
    // replaces the listener's; with one, nothing does.
    void sslChangeReplacesListener_data()
    {
        QTest::addColumn<bool>("isCommandLineCertificate");
        QTest::addColumn<QString>("keyPassword");

        QTest::newRow("own certificate") << false << "";
        QTest::newRow("own certificate, encrypted key") << false << "key-secret";
        QTest::newRow("command line certificate kept") << true << "";
    }

    void sslChangeReplacesListener()
    {
        QFETCH(bool, isCommandLineCertificate);
        QFETCH(QString, keyPassword);
        ProcessorTestServer::Settings settings;
        // Without a given certificate the listener still has to present one; the check on first
        // makes sure of it.
        if (!isCommandLineCertificate)
            settings.certificate = SslCertificate();
        startServer(settings);
        // Noted before the change and compared afterwards: the certificate must be swapped without
        // the listener moving to another port.
        const quint16 port = m_server->server.listenAddress().m_port;
        const QSslCertificate first = optionsPresentedCertificate(port);
        QVERIFY(!first.isNull());
        if (isCommandLineCertificate)
            QCOMPARE(first, ProcessorTestServer::certificate().certificate());
        ProcessorTestClient admin = loggedIn(*m_server, RoomTestUsers::Admin);
        QVERIFY(admin);

        const ServerSslOptions options = issuedSslOptions(keyPassword);
        // The flag is true so that the key password is taken over. Without it the encrypted key
        // would be stored without the password that opens it.
        const auto answer = answerTo<SetServerSslOptionsResponse>(admin, SetServerSslOptionsRequest(10, options, true));
        QVERIFY(answer);
        QCOMPARE(answer->error().errorText(), QString());
        QCOMPARE(m_server->server.listenAddress().m_port, port);
        // This is a new connection, so it shows what the listener presents from now on, not what
        // earlier connections agreed on.
        const QSslCertificate presented = optionsPresentedCertificate(port);
        // The request succeeds in both cases. With a command line certificate the options are
        // accepted, but the port goes on presenting the first one.
        if (isCommandLineCertificate)
            QCOMPARE(presented, first);
        else
            QCOMPARE(presented, QSslCertificate(options.caCertificateInPem().toLatin1(), QSsl::Pem));
    }

    // A test that no device can get is answered with the reason, not as sent.
    void testPush_data()
    {
        // isOn is the stored push option, isReaching is set on the recording sender, and pushes
        // lists the expected recordings in sorted order.
        QTest::addColumn<qint32>("target");
        QTest::addColumn<bool>("isOn");
        QTest::addColumn<bool>("isReaching");
        QTest::addColumn<QStringList>("pushes");
        QTest::addColumn<QString>("errorText");

        // "test to 12" is expected twice because the administrator has two usable devices, the
        // phone and the tablet: a push goes to each device, not once to each user.
        QTest::newRow("sender only") << qint32(0) << true << true << QStringList{"test to 12", "test to 12"} << "";
        QTest::newRow("all users") << qint32(1) << true << true
                                   << QStringList{"test to 11", "test to 12", "test to 12"} << "";
        QTest::newRow("unknown target as all users")
            << qint32(7) << true << true << QStringList{"test to 11", "test to 12", "test to 12"} << "";
        QTest::newRow("pushes off") << qint32(1) << false << false << QStringList()
                                    << "Push notifications are switched off";
        QTest::newRow("no device a push reaches") << qint32(1) << true << false << QStringList()
                                                  << "No session has a device that a push can reach now";
    }

    void testPush()
    {
        QFETCH(qint32, target);
        QFETCH(bool, isOn);
        QFETCH(bool, isReaching);
        QFETCH(QStringList, pushes);
        QFETCH(QString, errorText);
        const auto onPhone = [this](qint64 userId, const QString &deviceToken) {
            return loggedIn(*m_server, userId, nullptr, ClientType::Android, deviceToken);
        };
        ProcessorTestClient admin = onPhone(RoomTestUsers::Admin, QStringLiteral("admin-phone"));
        // A second device of the same user. It makes the difference between one push per user and
        // one per device visible.
        ProcessorTestClient adminAgain = onPhone(RoomTestUsers::Admin, QStringLiteral("admin-tablet"));
        ProcessorTestClient member = onPhone(RoomTestUsers::Member, QStringLiteral("member-phone"));
        // No device token: no push can reach it, whatever its service.
        ProcessorTestClient adminWithoutToken = onPhone(RoomTestUsers::Admin, QString());
        // Ending (its user's password changed): it goes in a moment.
        QByteArray endingSessionId;
        ProcessorTestClient adminEnding =
            loggedIn(*m_server, RoomTestUsers::Admin, &endingSessionId, ClientType::Android, QStringLiteral("old-phone"));
        QVERIFY(admin && adminAgain && member && adminWithoutToken && adminEnding);
        // Leaves the session ending while the test runs. If it still counted as a device,
        // "old-phone" would add a third "test to 12" to the sender's row.
        m_server->sessions()->userSessionByUserSessionId(endingSessionId)->end(3600 * 1000);
        m_server->data.engine->serverPropertyEngine()->setServerPushNotificationOptions(
            ServerPushNotificationOptions(isOn));
        // Set after the logins and just before the request, so that only the test push is affected
        // by the row's value.
        RecordingPushNotificationSender::last()->isReaching = isReaching;
        // The target is passed as a plain qint32, so the row can send 7, which is neither 0 for
        // the sender nor 1 for all users.
        const auto answer = answerTo<TestPushNotificationResponse>(
            admin, *clientRequestOf<TestPushNotificationRequest>(11, target));
        QVERIFY(answer);
        QCOMPARE(answer->error().errorText(), errorText);
        QStringList sent = RecordingPushNotificationSender::last()->pushes;
        // The order in which sessions are visited is not part of the contract, so the recordings
        // are sorted to match the row.
        sent.sort();
        QCOMPARE(sent, pushes);
    }
};

// Gives the tests a QCoreApplication, whose event loop the sockets and the process need, without a
// display. The moc output is included below because the Q_OBJECT class is defined in this source
// file.
QTEST_GUILESS_MAIN(ServerOptionsRequestsTest)
#include "ServerOptionsRequestsTest.moc"
