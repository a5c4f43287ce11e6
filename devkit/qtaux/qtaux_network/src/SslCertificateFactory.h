#pragma once

#include "SslCertificate.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Builds the server's certificate and key pair. Each function clears the
// error list when one is given and fills it on failure; a failure gives the
// null SslCertificate. The key of a result is always unencrypted.
class SslCertificateFactory
{
public:
    static SslCertificate createFromFile(const QString &certificatePath, const QString &privateKeyPath,
                                         const QByteArray &privateKeyPassword, QList<QString> *errors = nullptr);
    // The first certificate of certificatePem is used.
    static SslCertificate createFromPem(const QByteArray &certificatePem, const QByteArray &privateKeyPem,
                                        const QByteArray &privateKeyPassword, QList<QString> *errors = nullptr);
    // RSA 4096, serial 1, valid for three years from now, empty subject and issuer.
    static SslCertificate createSelfSigned(QList<QString> *errors = nullptr);
};
