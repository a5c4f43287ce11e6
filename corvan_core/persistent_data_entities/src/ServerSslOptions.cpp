/*
 * Stores the certificate choice, the certificate, its key and the key's password as four fields
 * whose order is the format. The null flag is not among them, so a null record is read back as a
 * non-null one. Debug text and withoutSecrets treat the key and password as secret but not the
 * certificate.
 */
#include "ServerSslOptions.h"

#include "ArgReader.h"
#include "DebugTextUtil.h"
#include "StringUtil.h"
#include "ToStringBuilder.h"

#include <QDebug>

// The last three parameters are all strings, so the compiler will not notice if a caller swaps
// them.
ServerSslOptions::ServerSslOptions(bool isUseCaCertificateForSsl, const QString &caCertificateInPem,
                                   const QString &caCertificatePrivateKey, const QString &privateKeyPassword)
    : m_isNull(false)
    , m_isUseCaCertificateForSsl(isUseCaCertificateForSsl)
    , m_caCertificateInPem(caCertificateInPem)
    , m_caCertificatePrivateKey(caCertificatePrivateKey)
    , m_privateKeyPassword(privateKeyPassword)
{
}

const ServerSslOptions &ServerSslOptions::defaultOptions()
{
    // Non-null, unlike a default-constructed record, though both have the CA certificate turned
    // off.
    static const ServerSslOptions options(false, QString(), QString(), QString());
    return options;
}

ServerSslOptions ServerSslOptions::fromByteArray(const QByteArray &bytes)
{
    ArgReader reader(bytes);
    const bool isUseCaCertificateForSsl = reader.readBool();
    const QString caCertificateInPem = reader.readString();
    const QString caCertificatePrivateKey = reader.readString();
    const QString privateKeyPassword = reader.readString();
    // Checked once after the four reads; a blob that ends early gives the null record, not a
    // partly filled one.
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return ServerSslOptions();
    }
    return ServerSslOptions(isUseCaCertificateForSsl, caCertificateInPem, caCertificatePrivateKey, privateKeyPassword);
}

QByteArray ServerSslOptions::toByteArray() const
{
    ArgList args;
    // Must stay in step with the reads in fromByteArray, as the fields are matched by position.
    args.appendBool(m_isUseCaCertificateForSsl);
    args.appendString(m_caCertificateInPem);
    args.appendString(m_caCertificatePrivateKey);
    args.appendString(m_privateKeyPassword);
    return args.bytes();
}

QString ServerSslOptions::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("ServerSslOptions::toString")));
    builder.addBool(QStringLiteral("m_isNull"), m_isNull);
    builder.addBool(QStringLiteral("m_isUseCaCertificateForSsl"), m_isUseCaCertificateForSsl);
    builder.add(QStringLiteral("m_caCertificateInPem"), m_caCertificateInPem);
    builder.add(QStringLiteral("m_caCertificatePrivateKey"), DebugTextUtil::secret(m_caCertificatePrivateKey));
    builder.add(QStringLiteral("m_privateKeyPassword"), DebugTextUtil::secret(m_privateKeyPassword));
    return builder.toString();
}

ServerSslOptions ServerSslOptions::withoutSecrets() const
{
    // Works on a copy, so this record keeps its secrets. The null flag, the switch and the
    // certificate carry over, and the copy still writes all four fields, so its blob remains
    // readable.
    ServerSslOptions copy = *this;
    copy.m_caCertificatePrivateKey.clear();
    copy.m_privateKeyPassword.clear();
    return copy;
}
