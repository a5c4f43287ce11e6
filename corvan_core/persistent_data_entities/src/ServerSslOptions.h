#pragma once

#include <QByteArray>
#include <QString>

// A CA-signed server certificate given by the administrator. The null record
// is written like any other. The debug text never shows the key or its password.
class ServerSslOptions
{
public:
    ServerSslOptions() = default;
    ServerSslOptions(bool isUseCaCertificateForSsl, const QString &caCertificateInPem,
                     const QString &caCertificatePrivateKey, const QString &privateKeyPassword);

    static const ServerSslOptions &defaultOptions();

    // The null record, after one critical line, when the blob cannot be read.
    static ServerSslOptions fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;

    bool isNull() const { return m_isNull; }
    bool isUseCaCertificateForSsl() const { return m_isUseCaCertificateForSsl; }
    const QString &caCertificateInPem() const { return m_caCertificateInPem; }
    const QString &caCertificatePrivateKey() const { return m_caCertificatePrivateKey; }
    const QString &privateKeyPassword() const { return m_privateKeyPassword; }

    // A copy without the private key and its password, for replies and events.
    ServerSslOptions withoutSecrets() const;

    QString toString() const;

private:
    bool m_isNull = true;
    bool m_isUseCaCertificateForSsl = false;
    QString m_caCertificateInPem;
    QString m_caCertificatePrivateKey;
    QString m_privateKeyPassword;
};
