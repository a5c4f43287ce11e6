/*
 * Stores a certificate and its private key as two byte arrays in a fixed order, with the empty
 * blob reserved for the null record. Because of that, a null record stays null when written and
 * read again.
 */
#include "SelfSignedSslCertificateOptions.h"

#include "ArgReader.h"
#include "StringUtil.h"
#include "ToStringBuilder.h"

#include <QDebug>

SelfSignedSslCertificateOptions::SelfSignedSslCertificateOptions(const QByteArray &caCertificateInPem,
                                                                 const QByteArray &privateKeyInPem)
    : m_isNull(false)
    , m_caCertificateInPem(caCertificateInPem)
    , m_privateKeyInPem(privateKeyInPem)
{
}

SelfSignedSslCertificateOptions SelfSignedSslCertificateOptions::fromByteArray(const QByteArray &bytes)
{
    // Must come before the reader: an empty blob is a normal null record here, not a read error to
    // be logged.
    if (bytes.isEmpty())
        return SelfSignedSslCertificateOptions();
    ArgReader reader(bytes);
    const QByteArray caCertificateInPem = reader.readByteArray();
    const QByteArray privateKeyInPem = reader.readByteArray();
    // One check after both reads covers either failing, so a half-read pair is never returned.
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return SelfSignedSslCertificateOptions();
    }
    return SelfSignedSslCertificateOptions(caCertificateInPem, privateKeyInPem);
}

QByteArray SelfSignedSslCertificateOptions::toByteArray() const
{
    if (m_isNull)
        return QByteArray();
    ArgList args;
    // The order must match the reads in fromByteArray; both fields are byte arrays, so a swap
    // would go unnoticed by the types.
    args.appendByteArray(m_caCertificateInPem);
    args.appendByteArray(m_privateKeyInPem);
    return args.bytes();
}

QString SelfSignedSslCertificateOptions::toString() const
{
    ToStringBuilder builder(
        StringUtil::shortClassNameFromFullMethodName(QStringLiteral("SelfSignedSslCertificateOptions::toString")));
    builder.addBool(QStringLiteral("m_isNull"), m_isNull);
    builder.add(QStringLiteral("m_caCertificateInPem.size()"), QString::number(m_caCertificateInPem.size()));
    builder.add(QStringLiteral("m_privateKeyInPem.size()"), QString::number(m_privateKeyInPem.size()));
    return builder.toString();
}
