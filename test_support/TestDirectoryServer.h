#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

#include <signal.h>

// A throwaway OpenLDAP slapd for tests: its own configuration, certificate
// authority and mdb database in a temporary folder, run unprivileged in the
// foreground on two free ports of 127.0.0.1, ldap:// and ldaps://, and
// stopped with the object. Entries go in with ldapadd as the administrator
// (the configuration's root DN, with a random password). The server's
// certificate is issued by the folder's CA to DNS:localhost only, so a
// client that trusts the CA (trustCertificateAuthority) connects to
// "localhost" and sees a wrong name at "127.0.0.1". slapd logs every
// connection and operation ("conn=1001 op=0 BIND dn=..."), read by
// logLines(). Needs the packages slapd, ldap-utils and openssl, and
// Qt6::Network.
class TestDirectoryServer
{
public:
    enum BindPolicy {
        NamedBindsNeedPasswords,
        // A bind naming a DN with an empty password succeeds as an
        // anonymous one ("allow bind_anon_dn").
        AllowUnauthenticatedBinds,
    };

    static QString suffix() { return QStringLiteral("dc=corvan,dc=test"); }
    static QString adminDn() { return QStringLiteral("cn=admin,dc=corvan,dc=test"); }
    static QString peopleDn() { return QStringLiteral("ou=people,dc=corvan,dc=test"); }
    static QString userDn(const QString &uid) { return QStringLiteral("uid=%1,ou=people,dc=corvan,dc=test").arg(uid); }

    explicit TestDirectoryServer(BindPolicy bindPolicy = NamedBindsNeedPasswords) : m_bindPolicy(bindPolicy)
    {
        const QByteArray random = QByteArray::number(QRandomGenerator::system()->generate64(), 36);
        m_adminPassword = QString::fromLatin1(random);
    }
    ~TestDirectoryServer() { stop(); }
    TestDirectoryServer(const TestDirectoryServer &) = delete;
    TestDirectoryServer &operator=(const TestDirectoryServer &) = delete;

    // Makes the certificates and the configuration on the first call,
    // starts slapd and, on the first start, adds the suffix and ou=people.
    // A later start serves the same database again. False with
    // errorString() when anything fails.
    bool start()
    {
        if (isRunning())
            return true;
        if (!m_dir.isValid())
            return fail(QStringLiteral("no temporary folder"));
        const bool first = !QFile::exists(path("slapd.conf"));
        if (first && (!makeCertificates() || !writeConfiguration()))
            return false;
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (launch())
                return !first || add(baseLdif());
        }
        return false;
    }

    // Ends slapd (SIGTERM, then SIGKILL), as a server that goes away does.
    void stop()
    {
        if (!m_process)
            return;
        // A paused slapd would hold the SIGTERM until it goes on.
        resume();
        m_process->terminate();
        if (!m_process->waitForFinished(10000)) {
            m_process->kill();
            m_process->waitForFinished(10000);
        }
        m_process.reset();
    }

    // Why no server can run here (slapd or the LDAP tools missing), for a
    // test's QSKIP; empty when it can.
    static QString unavailableReason()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("slapd"), {QStringLiteral("/usr/sbin")}).isEmpty())
            return QStringLiteral("slapd is not installed (scripts/setup)");
        if (QStandardPaths::findExecutable(QStringLiteral("ldapadd")).isEmpty())
            return QStringLiteral("ldap-utils is not installed (scripts/setup)");
        return {};
    }

    // Stops and resumes slapd (SIGSTOP, SIGCONT): the kernel still takes
    // connections, but nothing answers them.
    void pause() { signal(SIGSTOP); }
    void resume() { signal(SIGCONT); }

    bool isRunning() const { return m_process && m_process->state() == QProcess::Running; }
    const QString &errorString() const { return m_error; }
    quint16 ldapPort() const { return m_ldapPort; }
    quint16 ldapsPort() const { return m_ldapsPort; }
    const QString &adminPassword() const { return m_adminPassword; }
    QString caCertificateFile() const { return path("ca.crt"); }
    // The administrator's password alone, for the tools' -y option.
    QString adminPasswordFile() const { return path("admin.password"); }

    // Adds the CA to Qt's default TLS configuration, which new sockets take.
    void trustCertificateAuthority() const
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificates(QSslCertificate::fromPath(caCertificateFile()));
        QSslConfiguration::setDefaultConfiguration(configuration);
    }

    // Before the first start: the most entries a search answers to anyone
    // but the administrator, who has no limits; 0 for none.
    void setSizeLimit(int sizeLimit) { m_sizeLimit = sizeLimit; }

    // Runs ldapadd as the administrator over ldap://.
    bool add(const QByteArray &ldif) { return run(QStringLiteral("ldapadd"), administratorArguments(), ldif); }
    // Runs ldapmodify as the administrator: records with a changetype.
    bool modify(const QByteArray &ldif)
    {
        return run(QStringLiteral("ldapmodify"), administratorArguments(), ldif);
    }

    // An inetOrgPerson below ou=people; extra attributes as "type: value"
    // lines. Its cn is the uid unless a line gives one.
    static QByteArray userLdif(const QString &uid, const QString &password, const QStringList &extraLines = {})
    {
        QStringList lines{QStringLiteral("dn: ") + userDn(uid), QStringLiteral("objectClass: inetOrgPerson"),
                          QStringLiteral("uid: ") + uid, QStringLiteral("sn: ") + uid};
        if (!extraLines.filter(QRegularExpression(QStringLiteral("^cn:"))).size())
            lines.append(QStringLiteral("cn: ") + uid);
        if (!password.isEmpty())
            lines.append(QStringLiteral("userPassword: ") + password);
        lines.append(extraLines);
        return (lines.join(QLatin1Char('\n')) + QStringLiteral("\n\n")).toUtf8();
    }

    QString ldapUrl() const { return QStringLiteral("ldap://127.0.0.1:%1").arg(m_ldapPort); }

    // slapd's log so far, one line per event, without its time stamps.
    QStringList logLines() const
    {
        QFile file(path("slapd.log"));
        QStringList lines;
        if (!file.open(QIODevice::ReadOnly))
            return lines;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const qsizetype connection = line.indexOf("conn=");
            if (connection >= 0)
                lines.append(QString::fromUtf8(line.mid(connection)));
        }
        return lines;
    }

    // The output of the last tool run by the fixture (ldapadd, openssl).
    const QByteArray &toolOutput() const { return m_toolOutput; }

    // Runs a tool to its end with input on its standard input; true when it
    // exits with 0.
    bool run(const QString &program, const QStringList &arguments, const QByteArray &input = {})
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        if (!process.waitForStarted(10000))
            return fail(program + QStringLiteral(" does not start"));
        process.write(input);
        process.closeWriteChannel();
        const bool finished = process.waitForFinished(300000);
        m_toolOutput = process.readAll();
        if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return fail(program + QStringLiteral(" failed: ") + QString::fromUtf8(m_toolOutput));
        return true;
    }

private:
    void signal(int number)
    {
        if (m_process && m_process->processId() > 0)
            ::kill(pid_t(m_process->processId()), number);
    }

    QStringList administratorArguments() const
    {
        return {QStringLiteral("-x"), QStringLiteral("-H"), ldapUrl(), QStringLiteral("-D"),
                adminDn(), QStringLiteral("-y"), adminPasswordFile()};
    }

    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    bool fail(const QString &error)
    {
        m_error = error;
        return false;
    }

    bool makeCertificates()
    {
        const QStringList key{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                              QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
        QFile extensions(path("server.ext"));
        if (!extensions.open(QIODevice::WriteOnly) || extensions.write("subjectAltName=DNS:localhost\n") < 0)
            return fail(QStringLiteral("cannot write server.ext"));
        extensions.close();
        return run(QStringLiteral("openssl"),
                   QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + key
                       + QStringList{QStringLiteral("-keyout"), path("ca.key"), QStringLiteral("-out"), path("ca.crt"),
                                     QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                                     QStringLiteral("/CN=Corvan Test Directory CA")})
               && run(QStringLiteral("openssl"),
                      QStringList{QStringLiteral("req"), QStringLiteral("-new")} + key
                          + QStringList{QStringLiteral("-keyout"), path("server.key"), QStringLiteral("-out"),
                                        path("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost")})
               && run(QStringLiteral("openssl"),
                      {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), path("server.csr"),
                       QStringLiteral("-CA"), path("ca.crt"), QStringLiteral("-CAkey"), path("ca.key"),
                       QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), path("server.crt"),
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), path("server.ext")});
    }

    bool writeConfiguration()
    {
        if (!QDir(m_dir.path()).mkdir(QStringLiteral("data")))
            return fail(QStringLiteral("cannot make the database folder"));
        QFile password(path("admin.password"));
        if (!password.open(QIODevice::WriteOnly) || password.write(m_adminPassword.toUtf8()) < 0)
            return fail(QStringLiteral("cannot write admin.password"));
        password.close();
        QStringList lines{
            QStringLiteral("include /etc/ldap/schema/core.schema"),
            QStringLiteral("include /etc/ldap/schema/cosine.schema"),
            QStringLiteral("include /etc/ldap/schema/inetorgperson.schema"),
            QStringLiteral("modulepath /usr/lib/ldap"),
            QStringLiteral("moduleload back_mdb"),
            QStringLiteral("pidfile ") + path("slapd.pid"),
            QStringLiteral("argsfile ") + path("slapd.args"),
            QStringLiteral("TLSCACertificateFile ") + path("ca.crt"),
            QStringLiteral("TLSCertificateFile ") + path("server.crt"),
            QStringLiteral("TLSCertificateKeyFile ") + path("server.key"),
        };
        if (m_bindPolicy == AllowUnauthenticatedBinds)
            lines.append(QStringLiteral("allow bind_anon_dn"));
        // Requests as large as the client's frames (4 MiB by default), so
        // that a test can store what a directory may send.
        lines.append(QStringLiteral("sockbuf_max_incoming_auth 16777215"));
        lines += QStringList{
            QStringLiteral("database mdb"),
            QStringLiteral("maxsize 1073741824"),
            QStringLiteral("dbnosync"),
            QStringLiteral("suffix \"%1\"").arg(suffix()),
            QStringLiteral("rootdn \"%1\"").arg(adminDn()),
            QStringLiteral("rootpw ") + m_adminPassword,
            QStringLiteral("directory ") + path("data"),
            m_sizeLimit > 0 ? QStringLiteral("sizelimit %1").arg(m_sizeLimit) : QStringLiteral("sizelimit unlimited"),
            QStringLiteral("access to attrs=userPassword by self write by anonymous auth by * none"),
            QStringLiteral("access to * by * read"),
        };
        QFile configuration(path("slapd.conf"));
        if (!configuration.open(QIODevice::WriteOnly)
            || configuration.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0)
            return fail(QStringLiteral("cannot write slapd.conf"));
        return true;
    }

    static QByteArray baseLdif()
    {
        return "dn: dc=corvan,dc=test\nobjectClass: dcObject\nobjectClass: organization\no: Corvan\ndc: corvan\n\n"
               "dn: ou=people,dc=corvan,dc=test\nobjectClass: organizationalUnit\nou: people\n\n";
    }

    // A port the kernel has just handed out, free again; slapd may lose it
    // to another process, and start() then tries again.
    static quint16 freePort()
    {
        QTcpServer server;
        return server.listen(QHostAddress::LocalHost) ? server.serverPort() : 0;
    }

    bool launch()
    {
        m_ldapPort = freePort();
        m_ldapsPort = freePort();
        while (m_ldapsPort == m_ldapPort)
            m_ldapsPort = freePort();
        QString slapd = QStandardPaths::findExecutable(QStringLiteral("slapd"), {QStringLiteral("/usr/sbin")});
        if (slapd.isEmpty())
            return fail(QStringLiteral("slapd is not installed (scripts/setup)"));
        m_process = std::make_unique<QProcess>();
        m_process->setStandardOutputFile(QProcess::nullDevice());
        m_process->setStandardErrorFile(path("slapd.log"), QIODevice::Append);
        // -d keeps slapd in the foreground, logging connections and
        // operations to its standard error.
        m_process->start(slapd, {QStringLiteral("-f"), path("slapd.conf"), QStringLiteral("-h"),
                                 QStringLiteral("ldap://127.0.0.1:%1/ ldaps://127.0.0.1:%2/")
                                     .arg(m_ldapPort)
                                     .arg(m_ldapsPort),
                                 QStringLiteral("-d"), QStringLiteral("stats")});
        if (!m_process->waitForStarted(10000))
            return fail(QStringLiteral("slapd does not start"));
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()) {
            if (m_process->waitForFinished(0) || m_process->state() != QProcess::Running)
                break;
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, m_ldapsPort);
            if (probe.waitForConnected(1000)) {
                probe.abort();
                return true;
            }
            QThread::msleep(20);
        }
        m_process->kill();
        m_process->waitForFinished(10000);
        m_process.reset();
        return fail(QStringLiteral("slapd did not come up: ") + QString::fromUtf8(tail(path("slapd.log"))));
    }

    static QByteArray tail(const QString &file)
    {
        QFile log(file);
        return log.open(QIODevice::ReadOnly) ? log.readAll().right(2000) : QByteArray();
    }

    BindPolicy m_bindPolicy;
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    QString m_adminPassword;
    QString m_error;
    QByteArray m_toolOutput;
    quint16 m_ldapPort = 0;
    quint16 m_ldapsPort = 0;
    int m_sizeLimit = 0;
};
