/*
 * Value type whose null flag is separate from its contents: a pair built from a given certificate
 * and key counts as not null, even if one of the two is itself null.
 */
#pragma once

#include <QSslCertificate>
#include <QSslKey>

// The server certificate with its unencrypted private key, or the null value.
class SslCertificate
{
public:
    SslCertificate();
    SslCertificate(const QSslCertificate &certificate, const QSslKey &privateKey);

    bool isNull() const { return m_isNull; }
    const QSslCertificate &certificate() const { return m_certificate; }
    const QSslKey &privateKey() const { return m_privateKey; }

    bool operator!=(const SslCertificate &other) const;
    bool operator==(const SslCertificate &other) const { return !(*this != other); }

private:
    bool m_isNull = true;
    QSslCertificate m_certificate;
    QSslKey m_privateKey;
};
