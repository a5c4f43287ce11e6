#pragma once

#include "SslCertificateFactory.h"

#include <QProcess>
#include <QTemporaryDir>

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
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate, QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=") + commonName});
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
        return {};
    return SslCertificateFactory::createFromFile(certificate, key, {});
}
