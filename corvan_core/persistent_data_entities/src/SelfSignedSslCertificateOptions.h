#pragma once

#include <QByteArray>
#include <QString>

// The certificate and private key that the server generated for itself.
// A null record is written as an empty blob; there are no default options.
// The debug text shows only the sizes.
class SelfSignedSslCertificateOptions
{
public:
    SelfSignedSslCertificateOptions() = default;
    SelfSignedSslCertificateOptions(const QByteArray &caCertificateInPem, const QByteArray &privateKeyInPem);

    // An empty blob is the null record without a log line; any other
    // unreadable blob is logged once and also gives the null record.
    static SelfSignedSslCertificateOptions fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;

    bool isNull() const { return m_isNull; }
    const QByteArray &caCertificateInPem() const { return m_caCertificateInPem; }
    const QByteArray &privateKeyInPem() const { return m_privateKeyInPem; }

    QString toString() const;

private:
    bool m_isNull = true;
    QByteArray m_caCertificateInPem;
    QByteArray m_privateKeyInPem;
};
