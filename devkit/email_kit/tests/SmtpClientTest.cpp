/*
 * Runs SmtpClient against a test server on the local host and compares both ends: the outcome the
 * client reports for each mail, and the commands and mails the server recorded. A test sets the
 * server's options, starts it, creates a client on its port, attaches a MailOutcomes, sends and
 * then waits in the event loop. The outcomes have to be attached before that wait, or early
 * results would be missed. Between them the tests cover session set-up, message encoding, refused
 * recipients, ordering, permanent failure and the backup that passes mails from one client to the
 * next.
 */
#include "LogCapture.h"
#include "MailFixture.h"
#include "SmtpClient.h"
#include "SmtpTestServer.h"
#include "TestApplication.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using SmtpClientTestTls = SmtpTestServer::Tls;

namespace {

// Reads the port from the server, so call start() first. The user name is fixed; tests vary the
// password to provoke a refusal.
SmtpClientConfig smtpClientTestConfig(const SmtpTestServer &server, SmtpClientConfig::Type type,
                                      const QString &password, bool isUnencryptedAllowed = false)
{
    return SmtpClientConfig(type, QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("mailer"), password,
                            isUnencryptedAllowed);
}

// A client of plain SMTP upgraded by STARTTLS, with the server's credentials.
SmtpClient *smtpClientTestClient(const SmtpTestServer &server, QObject *owner, const QString &backupPath = QString())
{
    // Leaves isUnencryptedAllowed false, so this client gives up on a server without STARTTLS. It
    // uses the default password, which fits servers whose options leave the password alone.
    return SmtpClient::create(smtpClientTestConfig(server, SmtpClientConfig::Smtp, SmtpTestServerOptions().password),
                              backupPath, owner);
}

// Each command the server received, with " (TLS)" when it came encrypted,
// and AUTH with its mechanism.
QStringList smtpClientTestCommands(const SmtpTestServer &server)
{
    QStringList result;
    for (const QJsonObject &event : server.events()) {
        // The server's event list is not limited to commands; skip the rest.
        if (event[QStringLiteral("event")] != QStringLiteral("command"))
            continue;
        QString command = event[QStringLiteral("command")].toString();
        // Adds the mechanism, so AUTH with the argument PLAIN on an encrypted connection reads
        // "AUTH PLAIN (TLS)".
        if (command == QStringLiteral("AUTH"))
            command += QLatin1Char(' ') + event[QStringLiteral("argument")].toString();
        if (event[QStringLiteral("tls")].toBool())
            command += QStringLiteral(" (TLS)");
        result.append(command);
    }
    return result;
}

// Part contents come in the server's JSON as Base64, which keeps binary data and exact line ends
// intact for the comparison.
QByteArray smtpClientTestPayload(const QJsonObject &part)
{
    return QByteArray::fromBase64(part[QStringLiteral("payload")].toString().toLatin1());
}

} // namespace

class SmtpClientTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests; if it fails, Qt Test skips them all. Without the trusted
    // authority, the TLS rows that expect success would fail at the handshake.
    void initTestCase() { QVERIFY(SmtpTestServer::trustAuthority()); }

    void sessionSetUp_data()
    {
        QTest::addColumn<SmtpClientTestTls>("serverTls");
        QTest::addColumn<bool>("isCertificateTrusted");
        QTest::addColumn<QStringList>("mechanisms");
        // The client type travels as int and is cast back to SmtpClientConfig::Type in the test.
        QTest::addColumn<int>("clientType");
        // False in all rows below; unencryptedSessionWhenAllowed() covers the other value.
        QTest::addColumn<bool>("isUnencryptedAllowed");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QStringList>("commands");

        const QString right = SmtpTestServer::Options().password;
        // What one mail to one recipient adds once the session is ready.
        const QStringList mail = {QStringLiteral("MAIL (TLS)"), QStringLiteral("RCPT (TLS)"),
                                  QStringLiteral("DATA (TLS)")};
        // EHLO comes twice because SMTP makes a client forget what the server offered before TLS
        // and ask again on the encrypted connection.
        const QStringList startTls = {QStringLiteral("EHLO"), QStringLiteral("STARTTLS"), QStringLiteral("EHLO (TLS)")};
        QTest::newRow("STARTTLS, then AUTH PLAIN")
            << SmtpClientTestTls::StartTls << true << QStringList() << int(SmtpClientConfig::Smtp) << false << right
            << "m: NoError" << startTls + QStringList{QStringLiteral("AUTH PLAIN (TLS)")} + mail;
        // With only LOGIN on offer, the client has to fall back from PLAIN, its choice in the row
        // above.
        QTest::newRow("STARTTLS, then AUTH LOGIN where PLAIN is not offered")
            << SmtpClientTestTls::StartTls << true << QStringList{QStringLiteral("LOGIN")}
            << int(SmtpClientConfig::Smtp) << false << right << "m: NoError"
            << startTls + QStringList{QStringLiteral("AUTH LOGIN (TLS)")} + mail;
        // TLS starts with the connection, so there is a single EHLO, already encrypted, and no
        // STARTTLS.
        QTest::newRow("implicit TLS")
            << SmtpClientTestTls::Implicit << true << QStringList() << int(SmtpClientConfig::Smtps) << false << right
            << "m: NoError" << QStringList{QStringLiteral("EHLO (TLS)"), QStringLiteral("AUTH PLAIN (TLS)")} + mail;
        // The commands stop at AUTH: after the refusal no MAIL may follow, and the waiting mail
        // ends with AuthError.
        QTest::newRow("wrong password")
            << SmtpClientTestTls::StartTls << true << QStringList() << int(SmtpClientConfig::Smtp) << false
            << "wrong" << "m: AuthError" << startTls + QStringList{QStringLiteral("AUTH PLAIN (TLS)")};
        QTest::newRow("wrong password, AUTH LOGIN")
            << SmtpClientTestTls::StartTls << true << QStringList{QStringLiteral("LOGIN")}
            << int(SmtpClientConfig::Smtp) << false << "wrong" << "m: AuthError"
            << startTls + QStringList{QStringLiteral("AUTH LOGIN (TLS)")};
        // The client must stop after EHLO, before the password could go out unencrypted.
        QTest::newRow("server without STARTTLS")
            << SmtpClientTestTls::None << true << QStringList() << int(SmtpClientConfig::Smtp) << false << right
            << "m: ConnectionError" << QStringList{QStringLiteral("EHLO")};
        // STARTTLS itself still goes out in plain text; the handshake after it fails, so the
        // second EHLO never comes.
        QTest::newRow("untrusted certificate after STARTTLS")
            << SmtpClientTestTls::StartTls << false << QStringList() << int(SmtpClientConfig::Smtp) << false << right
            << "m: ConnectionError" << QStringList{QStringLiteral("EHLO"), QStringLiteral("STARTTLS")};
        // Here the handshake precedes all SMTP traffic, so its failure leaves the server without a
        // single command.
        QTest::newRow("untrusted certificate of implicit TLS")
            << SmtpClientTestTls::Implicit << false << QStringList() << int(SmtpClientConfig::Smtps) << false << right
            << "m: ConnectionError" << QStringList();
    }

    void sessionSetUp()
    {
        QFETCH(SmtpClientTestTls, serverTls);
        QFETCH(bool, isCertificateTrusted);
        QFETCH(QStringList, mechanisms);
        QFETCH(int, clientType);
        QFETCH(bool, isUnencryptedAllowed);
        QFETCH(QString, password);
        QFETCH(QString, outcome);
        QFETCH(QStringList, commands);

        SmtpTestServer::Options options;
        options.tls = serverTls;
        options.isCertificateTrusted = isCertificateTrusted;
        options.mechanisms = mechanisms;
        SmtpTestServer server(options);
        QVERIFY(server.start());

        // Set up before the client, so that the log of the whole session is searched below.
        LogCapture log;
        // Parent of the client. Declared after the server, it is destroyed before it, so the
        // client goes away while the server still exists.
        QObject owner;
        SmtpClient *client = SmtpClient::create(
            smtpClientTestConfig(server, SmtpClientConfig::Type(clientType), password, isUnencryptedAllowed),
            QString(), &owner);
        MailOutcomes outcomes(client);
        QVERIFY(client->send(makeMailTo({QStringLiteral("rcpt@example.test")}), QStringLiteral("m")));
        QVERIFY(outcomes.waitFor(1));
        QCOMPARE(outcomes.list(), QStringList{outcome});
        QCOMPARE(smtpClientTestCommands(server), commands);
        // The server must hold exactly one mail after "m: NoError" and none after an error.
        QCOMPARE(server.mails().size(), outcome.endsWith(QStringLiteral("NoError")) ? 1 : 0);
        // The password may not reach the log, neither as it is nor in Base64, the form in which
        // AUTH LOGIN sends it. For "wrong" that second form is "d3Jvbmc=". A log line that merely
        // uses the ordinary word "wrong" fails those rows too.
        for (const QString &line : log.lines()) {
            QVERIFY2(!line.contains(password), qPrintable(line));
            QVERIFY2(!line.contains(QString::fromLatin1(password.toUtf8().toBase64())), qPrintable(line));
        }
    }

    void unencryptedSessionWhenAllowed()
    {
        // The flag authenticates on the plain connection even where the
        // server offers STARTTLS.
        SmtpTestServer::Options options;
        // These two settings let the server take AUTH and mail on a plain connection.
        options.isStartTlsRequired = false;
        options.authRequiresTls = false;
        SmtpTestServer server(options);
        QVERIFY(server.start());
        QObject owner;
        SmtpClient *client = SmtpClient::create(
            smtpClientTestConfig(server, SmtpClientConfig::Smtp, options.password, true), QString(), &owner);
        MailOutcomes outcomes(client);
        QVERIFY(client->send(makeMailTo({QStringLiteral("rcpt@example.test")}), QStringLiteral("m")));
        QVERIFY(outcomes.waitFor(1));
        QCOMPARE(outcomes.list(), QStringList{QStringLiteral("m: NoError")});
        // No entry carries " (TLS)" and STARTTLS is absent, so even the password went over the
        // plain connection.
        QCOMPARE(smtpClientTestCommands(server),
                 (QStringList{QStringLiteral("EHLO"), QStringLiteral("AUTH PLAIN"), QStringLiteral("MAIL"),
                              QStringLiteral("RCPT"), QStringLiteral("DATA")}));
    }

    // Sends one mail full of awkward content and checks what the server parsed from it: envelope,
    // headers, parts and finally the raw lines.
    void receivedMail()
    {
        SmtpTestServer server;
        QVERIFY(server.start());
        QObject owner;
        SmtpClient *client = smtpClientTestClient(server, &owner);
        MailOutcomes outcomes(client);

        // Since 7 and 256 share no factor, i * 7 cut to one byte runs through all 256 values
        // before it repeats: i = 36 gives 252, i = 37 gives 259 - 256 = 3. The data thus contains
        // NUL, CR, LF and bytes above 127. Its 3000 bytes make 3000 / 3 * 4 = 4000 Base64
        // characters.
        QByteArray binary;
        for (int i = 0; i < 3000; ++i)
            binary.append(char(i * 7));
        // A lone "." line would end the data; bare CR and LF must not cut lines.
        const QString body = QStringLiteral("Dear J\u00f6rg,\r\n.\r\n..two dots\nbare LF\rbare CR\r\nend.");
        // Non-ASCII names and subject cannot stand in a header unencoded. The second recipient has
        // no name and must appear as a bare address.
        EmailMessage message(EmailAddress(QStringLiteral("noreply@example.test"), QStringLiteral("Corv\u00e4n")),
                             {EmailAddress(QStringLiteral("first@example.test"), QStringLiteral("Zo\u00eb Z")),
                              EmailAddress(QStringLiteral("second@example.test"), QString())},
                             QStringLiteral("Verification \u2713"), body, EmailMessage::PlainText);
        // Has no content type; it must arrive as application/octet-stream.
        message.addAttachment(EmailAttachment(binary, QStringLiteral("r\u00e9sum\u00e9.bin"), QString()));
        // Has no data at all; it must be left out of the mail without making the mail fail.
        message.addAttachment(EmailAttachment(QByteArray(), QStringLiteral("null.txt"), QStringLiteral("text/plain")));
        message.addAttachment(EmailAttachment("<p>hi</p>", QStringLiteral("page.html"), QStringLiteral("text/html")));
        QVERIFY(client->send(message, QStringLiteral("tag")));
        QVERIFY(outcomes.waitFor(1));
        QCOMPARE(outcomes.list(), QStringList{QStringLiteral("tag: NoError")});

        QCOMPARE(server.mails().size(), 1);
        const QJsonObject mail = server.mails().first();
        QCOMPARE(mail[QStringLiteral("from")].toString(), QStringLiteral("noreply@example.test"));
        // The envelope recipients, taken from the RCPT commands; the "To" header is compared
        // separately below.
        QCOMPARE(mail[QStringLiteral("to")].toArray(),
                 QJsonArray({QStringLiteral("first@example.test"), QStringLiteral("second@example.test")}));
        QCOMPARE(mail[QStringLiteral("from header")].toString(), QStringLiteral("Corv\u00e4n <noreply@example.test>"));
        QCOMPARE(mail[QStringLiteral("to header")].toString(),
                 QStringLiteral("Zo\u00eb Z <first@example.test>, second@example.test"));
        QCOMPARE(mail[QStringLiteral("subject")].toString(), QStringLiteral("Verification \u2713"));
        // The value changes with each run, so only its presence is checked.
        QVERIFY(!mail[QStringLiteral("date")].toString().isEmpty());
        QCOMPARE(mail[QStringLiteral("contentType")].toString(), QStringLiteral("multipart/mixed"));

        const QJsonArray parts = mail[QStringLiteral("parts")].toArray();
        // The body and two attachments; the one without data is missing.
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts[0][QStringLiteral("contentType")].toString(), QStringLiteral("text/plain"));
        QCOMPARE(parts[0][QStringLiteral("charset")].toString(), QStringLiteral("utf-8"));
        QCOMPARE(parts[0][QStringLiteral("disposition")].toString(), QStringLiteral("inline"));
        // The lone "." and both dots of "..two dots" survive the transfer, while the bare LF and
        // the bare CR of the sent body have each become CR LF.
        QCOMPARE(QString::fromUtf8(smtpClientTestPayload(parts[0].toObject())),
                 QStringLiteral("Dear J\u00f6rg,\r\n.\r\n..two dots\r\nbare LF\r\nbare CR\r\nend."));
        QCOMPARE(parts[1][QStringLiteral("contentType")].toString(), QStringLiteral("application/octet-stream"));
        QCOMPARE(parts[1][QStringLiteral("disposition")].toString(), QStringLiteral("attachment"));
        QCOMPARE(parts[1][QStringLiteral("fileName")].toString(), QStringLiteral("r\u00e9sum\u00e9.bin"));
        QCOMPARE(smtpClientTestPayload(parts[1].toObject()), binary);
        QCOMPARE(parts[2][QStringLiteral("contentType")].toString(), QStringLiteral("text/html"));
        QCOMPARE(parts[2][QStringLiteral("fileName")].toString(), QStringLiteral("page.html"));
        QCOMPARE(smtpClientTestPayload(parts[2].toObject()), QByteArray("<p>hi</p>"));

        // Every line ends in CR LF and stays within the 998-octet limit, the
        // 4,000 characters of the attachment's Base64 included.
        const QByteArray content = QByteArray::fromBase64(mail[QStringLiteral("content")].toString().toLatin1());
        QVERIFY(content.endsWith("\r\n"));
        // Splitting at LF leaves the CR at the end of each line and one empty piece after the
        // final LF, which is why empty pieces pass.
        for (const QByteArray &line : content.split('\n')) {
            QVERIFY(line.isEmpty() || line.endsWith('\r'));
            // With the CR of the line end cut off, a CR still found would be a bare one.
            QVERIFY(!line.chopped(line.isEmpty() ? 0 : 1).contains('\r'));
            // The size still counts the CR, so the text itself may have at most 997 bytes here, a
            // little stricter than the limit.
            QVERIFY2(line.size() <= 998, line.constData());
        }
    }

    // The third mail has a good and a refused recipient and fails as a whole: after the second
    // RCPT comes RSET, not DATA, so the good recipient gets nothing either. The commands are
    // compared from the fifth on, past EHLO, STARTTLS, EHLO and AUTH.
    void refusedRecipientFailsOnlyItsMail()
    {
        SmtpTestServer::Options options;
        options.refusedRecipients = {QStringLiteral("nobody@example.test")};
        SmtpTestServer server(options);
        QVERIFY(server.start());
        QObject owner;
        SmtpClient *client = smtpClientTestClient(server, &owner);
        MailOutcomes outcomes(client);
        QVERIFY(client->send(makeMailTo({QStringLiteral("nobody@example.test")}), QStringLiteral("first")));
        QVERIFY(client->send(makeMailTo({QStringLiteral("rcpt@example.test")}), QStringLiteral("second")));
        QVERIFY(client->send(makeMailTo({QStringLiteral("rcpt@example.test"), QStringLiteral("nobody@example.test")}),
                             QStringLiteral("third")));
        QVERIFY(outcomes.waitFor(3));
        QCOMPARE(outcomes.list(), (QStringList{QStringLiteral("first: SmtpServerError"),
                                               QStringLiteral("second: NoError"),
                                               QStringLiteral("third: SmtpServerError")}));
        // One session; the refused transactions are reset before the next MAIL.
        QCOMPARE(smtpClientTestCommands(server).mid(4),
                 (QStringList{QStringLiteral("MAIL (TLS)"), QStringLiteral("RCPT (TLS)"), QStringLiteral("RSET (TLS)"),
                              QStringLiteral("MAIL (TLS)"), QStringLiteral("RCPT (TLS)"), QStringLiteral("DATA (TLS)"),
                              QStringLiteral("MAIL (TLS)"), QStringLiteral("RCPT (TLS)"), QStringLiteral("RCPT (TLS)"),
                              QStringLiteral("RSET (TLS)")}));
        // Only "second" got as far as DATA.
        QCOMPARE(server.mails().size(), 1);
    }

    void mailsGoOutInOrderOnOneSession()
    {
        SmtpTestServer server;
        QVERIFY(server.start());
        QObject owner;
        SmtpClient *client = smtpClientTestClient(server, &owner);
        MailOutcomes outcomes(client);
        // The last mail has a null tag, which is allowed: its outcome is listed as ": NoError".
        for (const QString &tag : {QStringLiteral("1"), QStringLiteral("2"), QString()})
            QVERIFY(client->send(makeMailTo({QStringLiteral("rcpt@example.test")}, QStringLiteral("Mail ") + tag),
                                 tag));
        QVERIFY(outcomes.waitFor(3));
        QCOMPARE(outcomes.list(), (QStringList{QStringLiteral("1: NoError"), QStringLiteral("2: NoError"),
                                               QStringLiteral(": NoError")}));
        QCOMPARE(server.mails().size(), 3);
        QCOMPARE(server.mails().at(1)[QStringLiteral("subject")].toString(), QStringLiteral("Mail 2"));
        // A single STARTTLS for three mails shows that they shared one session.
        QCOMPARE(server.commands().count(QStringLiteral("STARTTLS")), 1);

        // A ready session ends with QUIT.
        delete client;
        // The deleted client has also left its parent, so owner does not delete it again at the
        // end of the test.
        QVERIFY(server.waitForCommand(QStringLiteral("QUIT")));
    }

    // A server without STARTTLS cannot give the encrypted session this client insists on, and
    // another attempt would not change that. The failure therefore ends all waiting mails at once,
    // not just the first.
    void permanentFailureEndsEveryMail()
    {
        SmtpTestServer::Options options;
        options.tls = SmtpClientTestTls::None;
        SmtpTestServer server(options);
        QVERIFY(server.start());
        QObject owner;
        SmtpClient *client = smtpClientTestClient(server, &owner);
        MailOutcomes outcomes(client);
        QVERIFY(client->send(makeMailTo({QStringLiteral("rcpt@example.test")}), QStringLiteral("a")));
        QVERIFY(client->send(makeMailTo({QStringLiteral("rcpt@example.test")}), QStringLiteral("b")));
        QVERIFY(outcomes.waitFor(2));
        QCOMPARE(outcomes.list(),
                 (QStringList{QStringLiteral("a: ConnectionError"), QStringLiteral("b: ConnectionError")}));

        // No session comes again: a later mail ends with the same error, on a
        // later turn of the event loop.
        QVERIFY(client->send(makeMailTo({QStringLiteral("rcpt@example.test")}), QStringLiteral("c")));
        // Still two: send() only accepts the mail and does not report its end from within the
        // call, so a caller is not re-entered by the signal while sending.
        QCOMPARE(outcomes.list().size(), 2);
        QVERIFY(outcomes.waitFor(3));
        QCOMPARE(outcomes.list().last(), QStringLiteral("c: ConnectionError"));
        // Gives the event loop time to bring a second outcome for "c" or a new connection, either
        // of which the two checks below would notice.
        QTest::qWait(100);
        QCOMPARE(outcomes.list().size(), 3);
        // One EHLO for three mails: the third opened no new session.
        QCOMPARE(server.commands(), QStringList{QStringLiteral("EHLO")});
    }

    void backupHandsMailsToTheNextClient()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A prefix, not the file itself; the client adds ".mail.backup".
        const QString backupPath = dir.filePath(QStringLiteral("session"));
        SmtpTestServer server;
        QVERIFY(server.start());
        {
            // A port nobody listens on: the mails wait.
            QObject owner;
            // Nothing in this block waits for events, so both mails are unfinished when owner
            // destroys the client at its end. By then they must be in the backup file.
            SmtpClient *client =
                SmtpClient::create(SmtpClientConfig(QStringLiteral("127.0.0.1"), 1, QStringLiteral("mailer"),
                                                    SmtpTestServer::Options().password),
                                   backupPath, &owner);
            QVERIFY(client->send(makeMailTo({QStringLiteral("rcpt@example.test")}, QStringLiteral("one")),
                                 QStringLiteral("x")));
            QVERIFY(client->send(makeMailTo({QStringLiteral("rcpt@example.test")}, QStringLiteral("two")),
                                 QStringLiteral("y")));
        }
        QVERIFY(QFile::exists(backupPath + QStringLiteral(".mail.backup")));

        QObject owner;
        // Works with the same path, so it takes over the saved mails while it is being created.
        // The file must be gone right afterwards, before any of them has been sent.
        SmtpClient *client = smtpClientTestClient(server, &owner, backupPath);
        QVERIFY(!QFile::exists(backupPath + QStringLiteral(".mail.backup")));
        MailOutcomes outcomes(client);
        QVERIFY(client->send(makeMailTo({QStringLiteral("rcpt@example.test")}, QStringLiteral("three")),
                             QStringLiteral("z")));
        QVERIFY(outcomes.waitFor(3));
        // Restored mails go first, in their old order, ahead of the one sent now. Their tags "x"
        // and "y" are not saved, so they finish with an empty tag.
        QCOMPARE(outcomes.list(),
                 (QStringList{QStringLiteral(": NoError"), QStringLiteral(": NoError"), QStringLiteral("z: NoError")}));
        // With the tags gone, the subjects are what proves the order of the restored mails.
        QStringList subjects;
        for (const QJsonObject &mail : server.mails())
            subjects.append(mail[QStringLiteral("subject")].toString());
        QCOMPARE(subjects, (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
    }
};

CORVAN_TEST_APPLICATION_MAIN(SmtpClientTest)
#include "SmtpClientTest.moc"
