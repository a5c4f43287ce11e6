#pragma once

#include "SslCertificateFactory.h"

#include <QDebug>
#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStringList>
#include <QTemporaryDir>

#include <utility>

// Runs the openssl tool; false, with its error output as a warning, when it fails.
inline bool runTestOpenssl(const QStringList &arguments)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), arguments);
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        qWarning().noquote() << "openssl failed:" << arguments.join(QLatin1Char(' ')) << openssl.readAllStandardError();
        return false;
    }
    return true;
}

// Options of openssl req for a new EC P-256 key without a password: quick to
// make even under the sanitizers.
inline QStringList testOpensslNewKeyArguments()
{
    return {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
}

// A small self-signed server certificate (EC P-256, CN=localhost) made by
// the openssl tool, quick to create even under the sanitizers. Null when
// the tool fails. Links qtaux_network.
inline SslCertificate makeTestCertificate(const QString &commonName = QStringLiteral("localhost"))
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return {};
    const QString key = dir.filePath(QStringLiteral("server.key"));
    const QString certificate = dir.filePath(QStringLiteral("server.crt"));
    if (!runTestOpenssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + testOpensslNewKeyArguments()
                        + QStringList{QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate,
                                      QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                                      QStringLiteral("/CN=") + commonName}))
        return {};
    return SslCertificateFactory::createFromFile(certificate, key, {});
}

// The PEM texts of a self-signed certificate and of its unencrypted key,
// made by the openssl tool with the given key options of openssl req
// (-newkey and its -pkeyopt), as the tool wrote them: for pairs that the
// factory refuses. Empty texts when the tool fails.
inline std::pair<QByteArray, QByteArray> makeTestPemPair(const QStringList &newKeyArguments,
                                                         const QString &commonName = QStringLiteral("localhost"))
{
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("server.key"));
    const QString certificate = dir.filePath(QStringLiteral("server.crt"));
    if (!dir.isValid()
        || !runTestOpenssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-nodes")}
                           + newKeyArguments
                           + QStringList{QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate,
                                         QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                                         QStringLiteral("/CN=") + commonName}))
        return {};
    QFile certificateFile(certificate);
    QFile keyFile(key);
    if (!certificateFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return {};
    return {certificateFile.readAll(), keyFile.readAll()};
}

// A certificate authority of the test's own, made by the openssl tool, that
// issues server certificates for a host (an IP address or a DNS name, in the
// subject and the subject alternative name), also expired ones. trust()
// makes TLS sockets created afterwards accept what it issues. Links
// qtaux_network.
class TestCertificateAuthority
{
public:
    TestCertificateAuthority()
    {
        m_isValid = m_dir.isValid()
                    && runTestOpenssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")}
                                      + testOpensslNewKeyArguments()
                                      + QStringList{QStringLiteral("-keyout"), path("authority.key"),
                                                    QStringLiteral("-out"), path("authority.crt"),
                                                    QStringLiteral("-days"), QStringLiteral("2"),
                                                    QStringLiteral("-subj"),
                                                    QStringLiteral("/CN=Corvan Test Authority")});
        m_certificates = m_isValid ? QSslCertificate::fromPath(path("authority.crt")) : QList<QSslCertificate>();
        m_isValid = m_certificates.size() == 1;
    }

    bool isValid() const { return m_isValid; }

    void trust() const
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificates(m_certificates);
        QSslConfiguration::setDefaultConfiguration(configuration);
    }

    // Valid for the given days from now; a negative count gives one that
    // expired before it began. Null when openssl fails.
    SslCertificate issue(const QString &host, int days = 2)
    {
        const QString name = QStringLiteral("issued%1").arg(++m_count);
        const QString request = path(name + QStringLiteral(".csr"));
        const QString extensions = path(name + QStringLiteral(".ext"));
        QFile extensionFile(extensions);
        if (!extensionFile.open(QIODevice::WriteOnly)
            || extensionFile.write(subjectAltName(host).toUtf8() + '\n') < 0)
            return {};
        extensionFile.close();
        if (!runTestOpenssl(QStringList{QStringLiteral("req")} + testOpensslNewKeyArguments()
                            + QStringList{QStringLiteral("-keyout"), path(name + QStringLiteral(".key")),
                                          QStringLiteral("-out"), request, QStringLiteral("-subj"),
                                          QStringLiteral("/CN=") + host})
            || !runTestOpenssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), request,
                                QStringLiteral("-CA"), path("authority.crt"), QStringLiteral("-CAkey"),
                                path("authority.key"), QStringLiteral("-CAcreateserial"), QStringLiteral("-days"),
                                QString::number(days), QStringLiteral("-extfile"), extensions,
                                QStringLiteral("-out"), path(name + QStringLiteral(".crt"))}))
            return {};
        return SslCertificateFactory::createFromFile(path(name + QStringLiteral(".crt")),
                                                     path(name + QStringLiteral(".key")), {});
    }

    // Self-signed for the host, not by the authority.
    SslCertificate selfSigned(const QString &host)
    {
        const QString name = QStringLiteral("self%1").arg(++m_count);
        if (!runTestOpenssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + testOpensslNewKeyArguments()
                            + QStringList{QStringLiteral("-keyout"), path(name + QStringLiteral(".key")),
                                          QStringLiteral("-out"), path(name + QStringLiteral(".crt")),
                                          QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                                          QStringLiteral("/CN=") + host, QStringLiteral("-addext"),
                                          subjectAltName(host)}))
            return {};
        return SslCertificateFactory::createFromFile(path(name + QStringLiteral(".crt")),
                                                     path(name + QStringLiteral(".key")), {});
    }

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString path(const char *name) const { return path(QString::fromLatin1(name)); }

    static QString subjectAltName(const QString &host)
    {
        const bool isAddress = !QHostAddress(host).isNull();
        return QStringLiteral("subjectAltName=") + (isAddress ? QStringLiteral("IP:") : QStringLiteral("DNS:")) + host;
    }

    QTemporaryDir m_dir;
    bool m_isValid = false;
    QList<QSslCertificate> m_certificates;
    int m_count = 0;
};
