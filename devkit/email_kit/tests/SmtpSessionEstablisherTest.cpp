/*
 * Checks the SMTP dialogue of a client line by line, from the greeting through EHLO, STARTTLS and
 * login to the mail transaction. A row describes a scripted peer, the outcome expected for one
 * mail and the exact lines the peer must have received, so a command too many fails the test as
 * much as a missing one. sendOneMail drives the client and waits, and meanwhile the peer, living
 * in the same thread, answers from its rules. The first group of rows allows unencrypted login;
 * the second requires TLS and gives the peer a certificate.
 */
#include "LogCapture.h"
#include "MailFixture.h"
#include "SmtpClient.h"
#include "TestApplication.h"
#include "TestCertificate.h"

#include <QPointer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTest>

namespace {

// An SMTP peer that answers each command line with the reply of the first
// rule whose prefix starts the line ("250 OK" without one), and takes the
// mail content after a 354, answered by the rule of "<content>" ("250
// Queued" without one). A reply to STARTTLS that starts with 220 is followed
// by the TLS handshake, with the certificate given. A reply that ends in
// "<close>" is sent without it, and the peer then closes the connection
// and reads nothing more of it. It records the lines it receives, the
// content as "<content>", each with " (TLS)" when it came encrypted.
class ScriptedSmtpPeer : public QTcpServer
{
public:
    using Rules = QList<QPair<QByteArray, QByteArray>>;

    // Without a port argument the system picks a free one. A failed listen is not reported here
    // but shows as port 0, which the tests check before they use the peer.
    ScriptedSmtpPeer(const QByteArray &greeting, const Rules &rules, const SslCertificate &certificate = {})
        : m_greeting(greeting)
        , m_rules(rules)
        , m_certificate(certificate)
    {
        (void)listen(QHostAddress::LocalHost);
    }

    quint16 port() const { return serverPort(); }
    QStringList received() const { return m_received; }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        // Creating the socket here, in place of QTcpServer's default, makes it an SSL socket that
        // can begin in plain text and be encrypted later. The peer follows one connection at a
        // time: a further one would replace m_socket while m_buffer and m_received carry on.
        m_socket = new QSslSocket(this);
        if (!m_socket->setSocketDescriptor(descriptor))
            return;
        // The key pair must be in place before startServerEncryption. Rows without TLS leave the
        // certificate null and skip this.
        if (!m_certificate.isNull()) {
            m_socket->setLocalCertificate(m_certificate.certificate());
            m_socket->setPrivateKey(m_certificate.privateKey());
        }
        connect(m_socket, &QSslSocket::readyRead, this, [this] { onReadyRead(); });
        m_socket->write(m_greeting);
    }

private:
    // TCP keeps no line boundaries, so one call may bring half a line or several. Bytes collect in
    // m_buffer, the loop handles whatever is complete, and an unfinished rest waits for the next
    // call.
    void onReadyRead()
    {
        m_buffer += m_socket->readAll();
        // Reading the state once per call is enough, because the loop returns as soon as it starts
        // the handshake; lines handled in one call share one state.
        const QString tls = m_socket->isEncrypted() ? QStringLiteral(" (TLS)") : QString();
        for (;;) {
            if (m_isReadingContent) {
                // Content ends at a line with a single dot, so it is not split into commands. The
                // five bytes of the terminator go with it, and just the placeholder is recorded:
                // what the mail says is not checked here.
                const qsizetype end = m_buffer.indexOf("\r\n.\r\n");
                if (end < 0)
                    return;
                m_buffer.remove(0, end + 5);
                m_isReadingContent = false;
                m_received.append(QStringLiteral("<content>") + tls);
                if (!write(replyTo("<content>", "250 Queued\r\n")))
                    return;
                continue;
            }
            const qsizetype end = m_buffer.indexOf("\r\n");
            if (end < 0)
                return;
            const QByteArray line = m_buffer.left(end);
            m_buffer.remove(0, end + 2);
            m_received.append(QString::fromLatin1(line) + tls);
            const QByteArray reply = replyTo(line, "250 OK\r\n");
            // Set before the reply is written, since write() resets it when the reply closes the
            // connection. The other way round, a closing 354 would leave the peer waiting for
            // content.
            m_isReadingContent = reply.startsWith("354");
            if (!write(reply))
                return;
            // The reply goes out in plain text first, then the handshake begins. The loop must
            // stop here, because what comes next is TLS data for the socket itself, and decrypted
            // lines arrive through later readyRead signals.
            if (line == "STARTTLS" && reply.startsWith("220")) {
                m_buffer.clear();
                m_socket->startServerEncryption();
                return;
            }
        }
    }

    // False when the reply closed the connection.
    bool write(const QByteArray &reply)
    {
        if (!reply.endsWith("<close>")) {
            m_socket->write(reply);
            return true;
        }
        // The marker "<close>" has 7 characters and is cut off, so the client sees just the reply
        // in front of it.
        m_socket->write(reply.chopped(7));
        m_buffer.clear();
        m_isReadingContent = false;
        // Disconnecting the signal first keeps later input, such as an RSET already on its way,
        // out of m_received. disconnectFromHost still sends what has been written, so the reply
        // reaches the client before the close.
        disconnect(m_socket, nullptr, this, nullptr);
        m_socket->disconnectFromHost();
        return false;
    }

    QByteArray replyTo(const QByteArray &line, const QByteArray &fallback) const
    {
        // The first match wins and the comparison is case-sensitive, so a rule with a longer
        // prefix has to stand before a shorter one that also fits.
        for (const auto &rule : m_rules) {
            if (line.startsWith(rule.first))
                return rule.second;
        }
        return fallback;
    }

    QByteArray m_greeting;
    Rules m_rules;
    SslCertificate m_certificate;
    // Owned by the peer as its child; the guarded pointer turns null if the socket is deleted
    // earlier.
    QPointer<QSslSocket> m_socket;
    QByteArray m_buffer;
    bool m_isReadingContent = false;
    QStringList m_received;
};

} // namespace

class SmtpSessionEstablisherTest : public QObject
{
    Q_OBJECT

private:
    // Mail "m" through plain SMTP to the peer on port; its outcomes.
    static QStringList sendOneMail(quint16 port, bool isUnencryptedAllowed)
    {
        // The client is tied to this object and goes with it on return, so rows do not share a
        // client. The texts "not sent" and "no outcome" take the place of an outcome, and the
        // comparison in the calling test then shows which step failed.
        QObject owner;
        SmtpClient *client = SmtpClient::create(SmtpClientConfig(SmtpClientConfig::Smtp, QStringLiteral("127.0.0.1"),
                                                                 port, QStringLiteral("mailer"),
                                                                 QStringLiteral("secret"), isUnencryptedAllowed),
                                                QString(), &owner);
        MailOutcomes outcomes(client);
        if (!client->send(makeMailTo({QStringLiteral("rcpt@example.test")}), QStringLiteral("m")))
            return {QStringLiteral("not sent")};
        if (!outcomes.waitFor(1))
            return {QStringLiteral("no outcome")};
        return outcomes.list();
    }

private slots:
    void session_data()
    {
        QTest::addColumn<QByteArray>("greeting");
        QTest::addColumn<ScriptedSmtpPeer::Rules>("rules");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QStringList>("received");

        // AUTH PLAIN carries both credentials on its one line, so a login takes one received line
        // here, against three with AUTH LOGIN.
        const QByteArray plain = "AUTH PLAIN AG1haWxlcgBzZWNyZXQ=";
        const QStringList mail = {"MAIL FROM: <sender@example.test>", "RCPT TO: <rcpt@example.test>", "DATA",
                                  "<content>"};
        // DATA needs a rule in rows that deliver a mail, as the default "250 OK" would not switch
        // the peer to reading content. MAIL and RCPT get by with that default.
        const QPair<QByteArray, QByteArray> data = {"DATA", "354 Go on\r\n"};
        const QPair<QByteArray, QByteArray> authOk = {"AUTH PLAIN", "235 Fine\r\n"};
        // A hyphen after the code announces another line and a space marks the last one. LOGIN
        // stands first in the list, so choosing PLAIN cannot come from taking the first entry.
        const QPair<QByteArray, QByteArray> ehloPlain = {"EHLO", "250-peer\r\n250 AUTH LOGIN PLAIN\r\n"};

        QTest::newRow("greeting of two lines, AUTH PLAIN chosen over LOGIN")
            << QByteArray("220-first\r\n220 second\r\n") << ScriptedSmtpPeer::Rules{ehloPlain, authOk, data}
            << "m: NoError" << QStringList{"EHLO 127.0.0.1", plain} + mail;
        QTest::newRow("plain in lower case")
            << QByteArray("220 hi\r\n")
            << ScriptedSmtpPeer::Rules{{"EHLO", "250-peer\r\n250-AUTH login plain\r\n250 HELP\r\n"}, authOk, data}
            << "m: NoError" << QStringList{"EHLO 127.0.0.1", plain} + mail;
        QTest::newRow("keyword in lower case")
            << QByteArray("220 hi\r\n")
            << ScriptedSmtpPeer::Rules{{"EHLO", "250-peer\r\n250 auth PLAIN\r\n"}, authOk, data}
            << "m: NoError" << QStringList{"EHLO 127.0.0.1", plain} + mail;
        // With no AUTH line in the EHLO reply the client still tries to log in, with LOGIN. User
        // name and password are sent as separate lines, and the peer's rules match on these lines.
        QTest::newRow("AUTH LOGIN without an AUTH line")
            << QByteArray("220 hi\r\n")
            << ScriptedSmtpPeer::Rules{{"EHLO", "250 peer\r\n"},
                                       {"AUTH LOGIN", "334 VXNlcm5hbWU6\r\n"},
                                       {"bWFpbGVy", "334 UGFzc3dvcmQ6\r\n"},
                                       {"c2VjcmV0", "235 Fine\r\n"},
                                       data}
            << "m: NoError" << QStringList{"EHLO 127.0.0.1", "AUTH LOGIN", "bWFpbGVy", "c2VjcmV0"} + mail;
        QTest::newRow("AUTH LOGIN refused with 502")
            << QByteArray("220 hi\r\n")
            << ScriptedSmtpPeer::Rules{{"EHLO", "250 AUTH LOGIN\r\n"}, {"AUTH LOGIN", "502 No\r\n"}}
            << "m: SmtpServerError" << QStringList{"EHLO 127.0.0.1", "AUTH LOGIN"};
        // The code 334 alone is not enough: after a prompt the client does not expect, no
        // credential may be sent, so the list ends at AUTH LOGIN.
        QTest::newRow("AUTH LOGIN asks for something else")
            << QByteArray("220 hi\r\n")
            << ScriptedSmtpPeer::Rules{{"EHLO", "250 AUTH LOGIN\r\n"}, {"AUTH LOGIN", "334 UmVhbG06\r\n"}}
            << "m: SmtpServerError" << QStringList{"EHLO 127.0.0.1", "AUTH LOGIN"};
        // A 535 is reported as AuthError, while the 502 to AUTH LOGIN above counts as a server
        // error.
        QTest::newRow("AUTH PLAIN refused with 535")
            << QByteArray("220 hi\r\n") << ScriptedSmtpPeer::Rules{ehloPlain, {"AUTH PLAIN", "535 Bad\r\n"}}
            << "m: AuthError" << QStringList{"EHLO 127.0.0.1", plain};
        // The empty list means that the client sends nothing after a refused greeting, not even
        // EHLO.
        QTest::newRow("greeting refused") << QByteArray("554 Go away\r\n") << ScriptedSmtpPeer::Rules{}
                                          << "m: SmtpServerError" << QStringList();
        QTest::newRow("EHLO refused") << QByteArray("220 hi\r\n")
                                      << ScriptedSmtpPeer::Rules{{"EHLO", "502 What\r\n"}} << "m: SmtpServerError"
                                      << QStringList{"EHLO 127.0.0.1"};
        // A reply is read up to 64 lines: more fail the session at once,
        // whatever follows, before anything else is sent.
        const auto longReply = [](const char *code, int lineCount, const QByteArray &last) {
            // Builds lineCount - 1 continuation lines and one final line. For 64 these are 250-X1
            // to 250-X63 and then "250 AUTH PLAIN", so the mechanism is found just when the very
            // last line is read.
            QByteArray reply;
            for (int i = 1; i < lineCount; ++i)
                reply += code + QByteArray("-X") + QByteArray::number(i) + " value\r\n";
            return reply + code + ' ' + last + "\r\n";
        };
        QTest::newRow("EHLO reply of 64 lines")
            << QByteArray("220 hi\r\n") << ScriptedSmtpPeer::Rules{{"EHLO", longReply("250", 64, "AUTH PLAIN")}, authOk, data}
            << "m: NoError" << QStringList{"EHLO 127.0.0.1", plain} + mail;
        // One line over the limit. The reply would offer AUTH PLAIN in the end, yet no login may
        // follow.
        QTest::newRow("EHLO reply of 65 lines")
            << QByteArray("220 hi\r\n") << ScriptedSmtpPeer::Rules{{"EHLO", longReply("250", 65, "AUTH PLAIN")}, authOk, data}
            << "m: SmtpServerError" << QStringList{"EHLO 127.0.0.1"};
        QTest::newRow("EHLO reply of 100000 lines")
            << QByteArray("220 hi\r\n")
            << ScriptedSmtpPeer::Rules{{"EHLO", longReply("250", 100000, "AUTH PLAIN")}, authOk, data}
            << "m: SmtpServerError" << QStringList{"EHLO 127.0.0.1"};
        QTest::newRow("greeting of 65 lines") << longReply("220", 65, "hi") << ScriptedSmtpPeer::Rules{}
                                              << "m: SmtpServerError" << QStringList();
        // The same within a mail's transaction, where no list grows but the
        // reply would be read for as long as the server goes on.
        QTest::newRow("MAIL FROM reply of 64 lines")
            << QByteArray("220 hi\r\n")
            << ScriptedSmtpPeer::Rules{ehloPlain, authOk, {"MAIL", longReply("250", 64, "OK")}, data}
            << "m: NoError" << QStringList{"EHLO 127.0.0.1", plain} + mail;
        // An overlong reply ends the session itself, so no RSET follows MAIL, in contrast to a
        // refusal with a wrong code further down.
        QTest::newRow("MAIL FROM reply of 65 lines")
            << QByteArray("220 hi\r\n")
            << ScriptedSmtpPeer::Rules{ehloPlain, authOk, {"MAIL", longReply("250", 65, "OK")}, data}
            << "m: SmtpServerError" << QStringList{"EHLO 127.0.0.1", plain, mail.first()};
        // The peer has taken the content by then, but without a properly read reply the mail does
        // not count as sent.
        QTest::newRow("content reply of 100000 lines")
            << QByteArray("220 hi\r\n")
            << ScriptedSmtpPeer::Rules{ehloPlain, authOk, data, {"<content>", longReply("250", 100000, "OK")}}
            << "m: SmtpServerError" << QStringList{"EHLO 127.0.0.1", plain} + mail;
        // Only the expected code counts; the refused transaction is reset.
        QTest::newRow("251 to RCPT TO")
            << QByteArray("220 hi\r\n")
            << ScriptedSmtpPeer::Rules{ehloPlain, authOk, {"RCPT", "251 Forwarded\r\n"}, data} << "m: SmtpServerError"
            << QStringList{"EHLO 127.0.0.1", plain, "MAIL FROM: <sender@example.test>",
                           "RCPT TO: <rcpt@example.test>", "RSET"};
        // The refusal answers DATA, so the content is not sent: the first three commands go out
        // and then RSET. A 451 is a temporary code, but the mail still ends here with an error.
        QTest::newRow("content refused")
            << QByteArray("220 hi\r\n") << ScriptedSmtpPeer::Rules{ehloPlain, authOk, {"DATA", "451 Later\r\n"}}
            << "m: SmtpServerError" << QStringList{"EHLO 127.0.0.1", plain} + mail.mid(0, 3) + QStringList{"RSET"};
        // A refusal stands when the server closes the connection before
        // the reset is answered: the mail is not tried again.
        QTest::newRow("recipient refused, then the connection closed")
            << QByteArray("220 hi\r\n")
            << ScriptedSmtpPeer::Rules{ehloPlain, authOk, {"RCPT", "550 No such user\r\n<close>"}}
            << "m: SmtpServerError" << QStringList{"EHLO 127.0.0.1", plain} + mail.mid(0, 2);
        // No RSET is listed because the peer records nothing once it has closed. Had the lost
        // connection counted as a recoverable failure, the list would contain a second session.
        QTest::newRow("content refused, then the connection closed")
            << QByteArray("220 hi\r\n")
            << ScriptedSmtpPeer::Rules{ehloPlain, authOk, data, {"<content>", "554 Rejected\r\n<close>"}}
            << "m: SmtpServerError" << QStringList{"EHLO 127.0.0.1", plain} + mail;
        // Here the peer does read RSET before it closes. The outcome still has to come from the
        // 550 to the recipient, not from the 421 or the lost connection.
        QTest::newRow("reset refused with the connection closed")
            << QByteArray("220 hi\r\n")
            << ScriptedSmtpPeer::Rules{ehloPlain, authOk, {"RCPT", "550 No such user\r\n"},
                                       {"RSET", "421 Closing\r\n<close>"}}
            << "m: SmtpServerError" << QStringList{"EHLO 127.0.0.1", plain} + mail.mid(0, 2) + QStringList{"RSET"};
    }

    void session()
    {
        QFETCH(QByteArray, greeting);
        QFETCH(ScriptedSmtpPeer::Rules, rules);
        QFETCH(QString, outcome);
        QFETCH(QStringList, received);

        ScriptedSmtpPeer peer(greeting, rules);
        QVERIFY(peer.port() != 0);
        LogCapture log;
        // Passing true permits login and mail over the unencrypted connection, which this peer
        // without a certificate depends on. The received lines are compared after this call, when
        // the dialogue is over.
        QCOMPARE(sendOneMail(peer.port(), true), QStringList{outcome});
        QCOMPARE(peer.received(), received);
    }

    // Plain SMTP upgraded by STARTTLS, with encryption required: nothing
    // but EHLO and STARTTLS goes out before the handshake, and the session
    // goes on only with a verified server that sent nothing behind its
    // STARTTLS reply, which someone on the way could have put there.
    void startTls_data()
    {
        QTest::addColumn<QByteArray>("ehloReply");
        QTest::addColumn<QByteArray>("startTlsReply");
        QTest::addColumn<QString>("certificateHost");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QStringList>("received");

        // Rows that fail expect exactly these two lines. Any later line in clear text would lack
        // the " (TLS)" suffix and break the comparison.
        const QStringList beforeTls = {"EHLO 127.0.0.1", "STARTTLS"};
        const QStringList session =
            beforeTls
            + QStringList{"EHLO 127.0.0.1 (TLS)", "AUTH PLAIN AG1haWxlcgBzZWNyZXQ= (TLS)",
                          "MAIL FROM: <sender@example.test> (TLS)", "RCPT TO: <rcpt@example.test> (TLS)", "DATA (TLS)",
                          "<content> (TLS)"};
        const QByteArray ehlo = "250-peer\r\n250-STARTTLS\r\n250 AUTH PLAIN\r\n";
        QTest::newRow("verified server")
            << ehlo << QByteArray("220 Go ahead\r\n") << "127.0.0.1" << "m: NoError" << session;
        QTest::newRow("keywords in lower case")
            << QByteArray("250-peer\r\n250-starttls\r\n250 Auth PLAIN\r\n") << QByteArray("220 Go ahead\r\n")
            << "127.0.0.1" << "m: NoError" << session;
        // A second line that belongs to the reply is fine. The rows with extra data differ in that
        // it follows the line with the space after the code, which ends the reply.
        QTest::newRow("reply of two lines")
            << ehlo << QByteArray("220-Go\r\n220 ahead\r\n") << "127.0.0.1" << "m: NoError" << session;
        QTest::newRow("STARTTLS refused")
            << ehlo << QByteArray("454 TLS not available\r\n") << "127.0.0.1" << "m: SmtpServerError" << beforeTls;
        QTest::newRow("certificate of another host")
            << ehlo << QByteArray("220 Go ahead\r\n") << "other.example" << "m: ConnectionError" << beforeTls;
        QTest::newRow("greeting behind the reply")
            << ehlo << QByteArray("220 Go ahead\r\n220 Hello again\r\n") << "127.0.0.1" << "m: SmtpServerError"
            << beforeTls;
        // The extra lines would serve as answers to what the client sends after the handshake.
        // Accepting them would let unencrypted input steer the encrypted session.
        QTest::newRow("greeting and EHLO reply behind the reply")
            << ehlo << QByteArray("220 Go ahead\r\n220 Hello again\r\n250 AUTH PLAIN\r\n") << "127.0.0.1"
            << "m: SmtpServerError" << beforeTls;
        // Even a single byte without a line end counts as data behind the reply, so checking for
        // complete lines would not be enough.
        QTest::newRow("part of a line behind the reply")
            << ehlo << QByteArray("220 Go ahead\r\n2") << "127.0.0.1" << "m: SmtpServerError" << beforeTls;
    }

    void startTls()
    {
        QFETCH(QByteArray, ehloReply);
        QFETCH(QByteArray, startTlsReply);
        QFETCH(QString, certificateHost);
        QFETCH(QString, outcome);
        QFETCH(QStringList, received);

        // Static, so one authority serves all rows, while the certificate is issued anew for the
        // host of the row.
        static TestCertificateAuthority authority;
        QVERIFY(authority.isValid());
        authority.trust();
        const SslCertificate certificate = authority.issue(certificateHost);
        QVERIFY(!certificate.isNull());
        // The EHLO rule answers before and after the handshake, so STARTTLS is offered again on
        // the encrypted connection. The expected lists contain it once: the client must not ask
        // for it twice.
        ScriptedSmtpPeer peer("220 hi\r\n",
                              {{"EHLO", ehloReply},
                               {"STARTTLS", startTlsReply},
                               {"AUTH PLAIN", "235 Fine\r\n"},
                               {"DATA", "354 Go on\r\n"}},
                              certificate);
        QVERIFY(peer.port() != 0);
        LogCapture log;
        // Passing false makes encryption mandatory, so after a refused STARTTLS the mail fails
        // instead of going out in plain text.
        QCOMPARE(sendOneMail(peer.port(), false), QStringList{outcome});
        QCOMPARE(peer.received(), received);
    }
};

CORVAN_TEST_APPLICATION_MAIN(SmtpSessionEstablisherTest)
#include "SmtpSessionEstablisherTest.moc"
