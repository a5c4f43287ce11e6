/*
 * Runs an SMTP server as a Python child process and turns what it prints into events that a test
 * can query. The options travel to the script as one JSON argument, and the script answers on
 * standard output with one JSON object per line. start() first has files() create the certificates
 * and the script, then waits for the "ready" line that carries the port. Later lines collect in
 * m_events, from which commands() and mails() pick theirs on each call. Events arrive only while
 * this thread's event loop runs, so a test waits with waitForMails or waitForCommand before it
 * looks.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// How a test's SMTP server behaves.
enum class SmtpTestServerTls {
    StartTls, // offered, and required before any other command
    None,     // not offered at all
    Implicit, // TLS from the first byte
};

// Read once, by start(), which copies each value into the JSON for the script; the script sees no
// later change.
struct SmtpTestServerOptions
{
    SmtpTestServerTls tls = SmtpTestServerTls::StartTls;
    // Otherwise a self-signed certificate that nobody trusts.
    bool isCertificateTrusted = true;
    // Login name and password are compared after the script has decoded the client's bytes as
    // UTF-8.
    QString userName = QStringLiteral("mailer");
    // Holds a colon, a blank and a non-ASCII letter, so a client that splits or encodes
    // credentials wrongly fails to log in.
    QString password = QStringLiteral("pa:ss w\u00f6rd");
    // Offered AUTH mechanisms; empty offers LOGIN and PLAIN.
    QStringList mechanisms;
    // The script demands a login for mail in every mode, so with Tls::None this must be false for
    // mail to get through. It has no effect with Tls::Implicit, where the script switches the
    // check off.
    bool authRequiresTls = true;
    // With Tls::StartTls: no command but EHLO before STARTTLS.
    bool isStartTlsRequired = true;
    // RCPT TO of these addresses is answered 550.
    QStringList refusedRecipients;
    // The first DATA command closes the connection without a reply.
    bool dropFirstData = false;
    // 0 takes a free port.
    quint16 port = 0;
};

// A real SMTP server for tests: aiosmtpd (Debian's python3-aiosmtpd, which
// scripts/setup installs) under Debian's own /usr/bin/python3, listening on
// 127.0.0.1. It reports every command it receives and every mail it
// accepts, parsed by Python's e-mail package, as JSON events. Its
// certificate is issued to 127.0.0.1 by a test authority that
// trustAuthority adds to the process's default TLS configuration. Links
// Qt6::Network.
class SmtpTestServer
{
public:
    using Tls = SmtpTestServerTls;
    using Options = SmtpTestServerOptions;

    // Only stores the options; no process exists and port() is 0 until start().
    explicit SmtpTestServer(const Options &options = Options())
        : m_options(options)
    {
    }

    // The script serves until it is killed, so the process is ended here; m_process is null when
    // start() was not called or had no files.
    ~SmtpTestServer()
    {
        if (m_process) {
            // Must come before the wait: waitForFinished can still signal output, and readEvents
            // would then run on an object that is being destroyed.
            m_process->disconnect();
            m_process->kill();
            m_process->waitForFinished(10000);
        }
    }

    // The lambda connected in start() holds this object's address, so the object must stay where
    // it is; deleting the copies also rules out implicit moves.
    SmtpTestServer(const SmtpTestServer &) = delete;
    SmtpTestServer &operator=(const SmtpTestServer &) = delete;

    // Starts the server and waits until it listens; false, with a warning,
    // when it does not.
    bool start()
    {
        // The first call in the process runs openssl several times; later servers reuse the same
        // files.
        const Files &files = SmtpTestServer::files();
        if (!files.isValid)
            return false;
        // The script looks these keys up by name without defaults, so a key renamed here has to be
        // renamed in serverScript() too.
        QJsonObject options;
        // The script tests for "starttls" and "implicit"; "none" matches neither and so yields a
        // server without any TLS context.
        options[QStringLiteral("tls")] = m_options.tls == Tls::StartTls ? QStringLiteral("starttls")
                                         : m_options.tls == Tls::None   ? QStringLiteral("none")
                                                                        : QStringLiteral("implicit");
        // Certificate and key are chosen by the same flag because they must form a pair; Python
        // refuses to load a certificate with another one's key.
        options[QStringLiteral("certificate")] =
            m_options.isCertificateTrusted ? files.serverCertificate : files.untrustedCertificate;
        options[QStringLiteral("key")] = m_options.isCertificateTrusted ? files.serverKey : files.untrustedKey;
        options[QStringLiteral("userName")] = m_options.userName;
        options[QStringLiteral("password")] = m_options.password;
        // The script turns this list into the mechanisms to exclude: with only PLAIN listed,
        // {LOGIN, PLAIN} minus {PLAIN} leaves LOGIN excluded. An empty list excludes nothing.
        options[QStringLiteral("mechanisms")] = QJsonArray::fromStringList(m_options.mechanisms);
        options[QStringLiteral("authRequiresTls")] = m_options.authRequiresTls;
        options[QStringLiteral("startTlsRequired")] = m_options.isStartTlsRequired;
        options[QStringLiteral("refusedRecipients")] = QJsonArray::fromStringList(m_options.refusedRecipients);
        options[QStringLiteral("dropFirstData")] = m_options.dropFirstData;
        options[QStringLiteral("port")] = m_options.port;

        m_process = std::make_unique<QProcess>();
        // Connected before the process starts, so the "ready" line cannot be missed.
        QObject::connect(m_process.get(), &QProcess::readyReadStandardOutput, m_process.get(),
                         [this] { readEvents(); });
        // -u keeps Python from buffering its output. The arguments go to the process without a
        // shell, so the JSON needs no quoting.
        m_process->start(QStringLiteral("/usr/bin/python3"),
                         {QStringLiteral("-u"), files.script,
                          QString::fromUtf8(QJsonDocument(options).toJson(QJsonDocument::Compact))});
        (void)QTest::qWaitFor([this] { return m_port != 0 || m_process->state() == QProcess::NotRunning; }, 30000);
        // The wait ends when the port is known, when the process has stopped or could not be
        // started, or after 30 seconds. A port still 0 covers the last two cases.
        if (m_port == 0) {
            qWarning().noquote() << "The SMTP test server did not start:" << m_process->readAllStandardError();
            return false;
        }
        return true;
    }

    // The port really bound, as the script reported it, even when the options asked for 0; 0
    // before that.
    quint16 port() const { return m_port; }

    // Why no server can run here (Python or aiosmtpd missing), for a
    // test's QSKIP; empty when it can.
    static QString unavailableReason()
    {
        // Importing the module in a short-lived interpreter tests for Python and aiosmtpd without
        // starting a server, and needs no event loop.
        QProcess probe;
        probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")});
        if (!probe.waitForStarted(10000))
            return QStringLiteral("/usr/bin/python3 is not installed (scripts/setup)");
        // A failed import makes Python exit with a non-zero code; a probe that hangs or crashes
        // gets the same answer.
        if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            return QStringLiteral("python3-aiosmtpd is not installed (scripts/setup)");
        return {};
    }

    // Every event so far: {"event": "command", "command": "EHLO",
    // "argument": ..., "tls": bool}, {"event": "auth", "mechanism": ...,
    // "accepted": bool} and {"event": "mail", ...} (see mails).
    QList<QJsonObject> events() const { return m_events; }

    // The commands received so far, in order, such as "EHLO", "STARTTLS".
    QStringList commands() const
    {
        // The script reports a command before passing it to aiosmtpd's own handler, so one which
        // that handler refuses is listed as well. With dropFirstData, a client that tries again
        // therefore shows DATA twice.
        QStringList result;
        for (const QJsonObject &event : m_events) {
            if (event[QStringLiteral("event")] == QStringLiteral("command"))
                result.append(event[QStringLiteral("command")].toString());
        }
        return result;
    }

    // The accepted mails: "from" and "to" (the envelope), "from header",
    // "to header", "subject" and "date" (decoded), "contentType", "parts"
    // (each "contentType", "charset", "disposition", "fileName" and the
    // decoded "payload" in Base64), and the raw "content" in Base64 as it
    // stood between DATA and the final dot, dot-stuffing removed.
    QList<QJsonObject> mails() const
    {
        // A recipient answered with 550 is missing from a mail's "to", since the script adds only
        // accepted ones. The script writes the event before its 250 reply, but it appears here
        // only once the event loop has read it.
        QList<QJsonObject> result;
        for (const QJsonObject &event : m_events) {
            if (event[QStringLiteral("event")] == QStringLiteral("mail"))
                result.append(event);
        }
        return result;
    }

    // The decoded text of a mail's first part, as UTF-8.
    static QString firstPartText(const QJsonObject &mail)
    {
        // Multipart containers are not reported, so the first part is the first one with content.
        // A mail without parts gives an empty string, as the missing array element reads as an
        // empty object.
        const QJsonObject part = mail[QStringLiteral("parts")].toArray().first().toObject();
        // The script undoes only the transfer encoding, so the bytes are still in the part's own
        // charset; this suits UTF-8 and ASCII parts.
        return QString::fromUtf8(QByteArray::fromBase64(part[QStringLiteral("payload")].toString().toLatin1()));
    }

    // Counts every mail since the start, not since this call: to await a second mail, pass 2. True
    // at once when enough are there, false on timeout.
    bool waitForMails(qsizetype count, int timeoutMs = 30000)
    {
        return QTest::qWaitFor([&] { return mails().size() >= count; }, timeoutMs);
    }

    // A command seen at any time since the start satisfies this at once, so it cannot await a
    // repetition. Names are matched exactly, in capitals as the script reports them.
    bool waitForCommand(const QString &command, int timeoutMs = 30000)
    {
        return QTest::qWaitFor([&] { return commands().contains(command); }, timeoutMs);
    }

    // Makes TLS clients created afterwards trust the servers' authority.
    static bool trustAuthority()
    {
        const Files &files = SmtpTestServer::files();
        if (!files.isValid)
            return false;
        // This is a copy; nothing changes until it is set as the default again. The untrusted
        // certificate is signed by itself, not by this authority, so it is still rejected
        // afterwards.
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificates(files.authority);
        QSslConfiguration::setDefaultConfiguration(configuration);
        return true;
    }

private:
    // Owns the temporary directory that the paths point into. The one instance lives until the
    // process exits, so the files outlast the servers that use them.
    struct Files
    {
        bool isValid = false;
        QTemporaryDir directory;
        QString script;
        QString serverCertificate;
        QString serverKey;
        QString untrustedCertificate;
        QString untrustedKey;
        QList<QSslCertificate> authority;
    };

    // Blocks until openssl, found through the PATH, has ended. Failing to start, running over a
    // minute, crashing and a non-zero exit code all return false.
    static bool runOpenssl(const QStringList &arguments)
    {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"), arguments);
        if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit
            || openssl.exitCode() != 0) {
            qWarning().noquote() << "openssl failed:" << arguments.join(QLatin1Char(' '))
                                 << openssl.readAllStandardError();
            return false;
        }
        return true;
    }

    // The file is closed on return, so the openssl or Python process started next finds the whole
    // content. A short write counts as failure.
    static bool writeFile(const QString &path, const QByteArray &content)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }

    // The authority, the certificates and the script, made once per process.
    static const Files &files()
    {
        // The static makes this run once, on first use. A failure is kept too: isValid then stays
        // false for the rest of the process.
        static const std::unique_ptr<Files> made = [] {
            auto result = std::make_unique<Files>();
            const QDir dir(result->directory.path());
            const QString authorityKey = dir.filePath(QStringLiteral("authority.key"));
            const QString authorityCertificate = dir.filePath(QStringLiteral("authority.crt"));
            const QString request = dir.filePath(QStringLiteral("server.csr"));
            const QString extensions = dir.filePath(QStringLiteral("server.ext"));
            result->serverKey = dir.filePath(QStringLiteral("server.key"));
            result->serverCertificate = dir.filePath(QStringLiteral("server.crt"));
            result->untrustedKey = dir.filePath(QStringLiteral("untrusted.key"));
            result->untrustedCertificate = dir.filePath(QStringLiteral("untrusted.crt"));
            result->script = dir.filePath(QStringLiteral("smtp_test_server.py"));
            // Shared by the three req calls, each of which makes a new P-256 key. -nodes leaves
            // the keys unencrypted, so neither openssl nor the script asks for a passphrase.
            const QStringList ecKey = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                                       QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
            const QString san = QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost");
            // The order matters, as later steps read what earlier ones wrote: the extensions file
            // and script, the authority, the server's request, its signing by the authority, and
            // last the independent untrusted pair. The first failure skips the rest.
            const bool isValid =
                result->directory.isValid() && writeFile(extensions, san.toUtf8() + '\n')
                && writeFile(result->script, serverScript())
                && runOpenssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey
                              + QStringList{QStringLiteral("-keyout"), authorityKey, QStringLiteral("-out"),
                                            authorityCertificate, QStringLiteral("-days"), QStringLiteral("2"),
                                            QStringLiteral("-subj"), QStringLiteral("/CN=Corvan Test Mail Authority")})
                && runOpenssl(QStringList{QStringLiteral("req")} + ecKey
                              + QStringList{QStringLiteral("-keyout"), result->serverKey, QStringLiteral("-out"),
                                            request, QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")})
                && runOpenssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), request,
                               QStringLiteral("-CA"), authorityCertificate, QStringLiteral("-CAkey"), authorityKey,
                               QStringLiteral("-CAcreateserial"), QStringLiteral("-days"), QStringLiteral("2"),
                               QStringLiteral("-extfile"), extensions, QStringLiteral("-out"),
                               result->serverCertificate})
                && runOpenssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey
                              + QStringList{QStringLiteral("-keyout"), result->untrustedKey, QStringLiteral("-out"),
                                            result->untrustedCertificate, QStringLiteral("-days"), QStringLiteral("2"),
                                            QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                                            QStringLiteral("-addext"), san});
            // Gives an empty list when the file is missing or unreadable, hence the size check
            // below.
            result->authority = QSslCertificate::fromPath(authorityCertificate);
            result->isValid = isValid && result->authority.size() == 1;
            return result;
        }();
        return *made;
    }

    // Output comes in chunks that need not end at a line's end. If one chunk ends in the middle of
    // a record, that piece stays in m_pending until a later chunk brings the newline. One chunk
    // may also hold several records, hence the loop.
    void readEvents()
    {
        m_pending += m_process->readAllStandardOutput();
        qsizetype end = 0;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            // A newline is a reliable separator because json.dumps escapes those inside strings. A
            // line that is no JSON object becomes an empty event, which commands() and mails()
            // pass over.
            const QJsonObject event = QJsonDocument::fromJson(m_pending.left(end)).object();
            m_pending.remove(0, end + 1);
            // This sets the port that start() waits for and is not stored, so events() begins with
            // what clients did.
            if (event[QStringLiteral("event")] == QStringLiteral("ready"))
                m_port = quint16(event[QStringLiteral("port")].toInt());
            else
                m_events.append(event);
        }
    }

    // Each connection gets its own RecordingSmtp, whose overrides report a command and then call
    // aiosmtpd's. "dropped" is global, so only the first DATA of the whole process is cut off and
    // a retry on a new connection goes through. authenticate() reports its verdict and returns
    // handled=False, which leaves the reply to aiosmtpd.
    static QByteArray serverScript()
    {
        // In a raw literal the \n in report() reaches Python as an escape, and Python writes the
        // newline that readEvents() splits on.
        return QByteArrayLiteral(R"py(
import asyncio, base64, email, email.policy, json, ssl, sys
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

options = json.loads(sys.argv[1])

def report(record):
    sys.stdout.write(json.dumps(record) + "\n")
    sys.stdout.flush()

class Handler:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in options["refusedRecipients"]:
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        content = envelope.original_content
        message = email.message_from_bytes(content, policy=email.policy.default)
        parts = []
        for part in message.walk():
            if part.is_multipart():
                continue
            payload = part.get_payload(decode=True) or b""
            parts.append({"contentType": part.get_content_type(),
                          "charset": part.get_content_charset() or "",
                          "disposition": part.get_content_disposition() or "",
                          "fileName": part.get_filename() or "",
                          "payload": base64.b64encode(payload).decode()})
        report({"event": "mail", "from": envelope.mail_from, "to": envelope.rcpt_tos,
                "from header": str(message["From"]), "to header": str(message["To"]),
                "subject": str(message["Subject"]), "date": str(message["Date"]),
                "contentType": message.get_content_type(),
                "parts": parts, "content": base64.b64encode(content).decode()})
        return "250 OK"

def authenticate(server, session, envelope, mechanism, auth_data):
    ok = (isinstance(auth_data, LoginPassword)
          and auth_data.login.decode() == options["userName"]
          and auth_data.password.decode() == options["password"])
    report({"event": "auth", "mechanism": mechanism, "accepted": ok})
    return AuthResult(success=ok, handled=False)

dropped = False

class RecordingSmtp(SMTP):
    def encrypted(self):
        return self.transport is not None and self.transport.get_extra_info("ssl_object") is not None

    def record(self, command, argument=""):
        report({"event": "command", "command": command, "argument": argument, "tls": self.encrypted()})

    async def smtp_EHLO(self, arg):
        self.record("EHLO", arg or "")
        return await super().smtp_EHLO(arg)

    async def smtp_STARTTLS(self, arg):
        self.record("STARTTLS")
        return await super().smtp_STARTTLS(arg)

    async def smtp_AUTH(self, arg):
        self.record("AUTH", (arg or "").split(" ")[0])
        return await super().smtp_AUTH(arg)

    async def smtp_MAIL(self, arg):
        self.record("MAIL", arg or "")
        return await super().smtp_MAIL(arg)

    async def smtp_RCPT(self, arg):
        self.record("RCPT", arg or "")
        return await super().smtp_RCPT(arg)

    async def smtp_RSET(self, arg):
        self.record("RSET")
        return await super().smtp_RSET(arg)

    async def smtp_DATA(self, arg):
        global dropped
        self.record("DATA")
        if options["dropFirstData"] and not dropped:
            dropped = True
            self.transport.close()
            return
        return await super().smtp_DATA(arg)

    async def smtp_QUIT(self, arg):
        self.record("QUIT")
        return await super().smtp_QUIT(arg)

def context():
    result = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    result.load_cert_chain(options["certificate"], options["key"])
    return result

async def main():
    tls = options["tls"]
    mechanisms = {"LOGIN", "PLAIN"} - set(options["mechanisms"] or ["LOGIN", "PLAIN"])
    def factory():
        return RecordingSmtp(Handler(), hostname="mail.test",
                             tls_context=context() if tls == "starttls" else None,
                             require_starttls=tls == "starttls" and options["startTlsRequired"],
                             auth_required=True,
                             auth_require_tls=options["authRequiresTls"] and tls != "implicit",
                             auth_exclude_mechanism=mechanisms,
                             authenticator=authenticate)
    server = await asyncio.get_running_loop().create_server(
        factory, host="127.0.0.1", port=options["port"],
        ssl=context() if tls == "implicit" else None)
    report({"event": "ready", "port": server.sockets[0].getsockname()[1]})
    async with server:
        await server.serve_forever()

asyncio.run(main())
)py");
    }

    Options m_options;
    // Null until start() creates it.
    std::unique_ptr<QProcess> m_process;
    // Output after the last newline, waiting for the rest of its line.
    QByteArray m_pending;
    // 0 also means "not ready yet" to start().
    quint16 m_port = 0;
    // In order of arrival, over all connections; never cleared.
    QList<QJsonObject> m_events;
};
