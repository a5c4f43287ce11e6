/*
 * Builds the null and the filled value and compares flag, certificate and key; operator== is the
 * negation of the comparison here.
 */
#include "SslCertificate.h"

SslCertificate::SslCertificate()
    : m_isNull(true)
    , m_certificate(QByteArray(), QSsl::Pem)
{
}

SslCertificate::SslCertificate(const QSslCertificate &certificate, const QSslKey &privateKey)
    : m_isNull(false)
    , m_certificate(certificate)
    , m_privateKey(privateKey)
{
}

bool SslCertificate::operator!=(const SslCertificate &other) const
{
    return m_isNull != other.m_isNull || m_certificate != other.m_certificate || m_privateKey != other.m_privateKey;
}
