/*
 * Stores the connection settings unchecked. The short constructor delegates to the full one with
 * Smtp and unencrypted connections disallowed, so both yield a non-null config.
 */
#include "SmtpClientConfig.h"

SmtpClientConfig::SmtpClientConfig(Type type, const QString &host, quint16 port, const QString &userName,
                                   const QString &password, bool isUnencryptedConnectionAllowed)
    : m_isNull(false)
    , m_type(type)
    , m_host(host)
    , m_port(port)
    , m_userName(userName)
    , m_password(password)
    , m_isUnencryptedConnectionAllowed(isUnencryptedConnectionAllowed)
{
}

SmtpClientConfig::SmtpClientConfig(const QString &host, quint16 port, const QString &userName,
                                   const QString &password)
    : SmtpClientConfig(Smtp, host, port, userName, password, false)
{
}

QString SmtpClientConfig::typeName() const
{
    // Any value other than Smtp reads as SMTPS, including one cast from an unknown number.
    return m_type == Smtp ? QStringLiteral("SMTP") : QStringLiteral("SMTPS");
}
