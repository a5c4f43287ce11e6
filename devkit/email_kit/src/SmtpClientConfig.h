#pragma once

#include <QString>

// Where and how a mail client reaches its SMTP server.
class SmtpClientConfig
{
public:
    enum Type : qint32 {
        Smtp = 0,  // plain TCP, then STARTTLS
        Smtps = 1, // TLS from the first byte
    };

    SmtpClientConfig() = default;
    SmtpClientConfig(Type type, const QString &host, quint16 port, const QString &userName, const QString &password,
                     bool isUnencryptedConnectionAllowed);
    // Plain SMTP that must be upgraded by STARTTLS before authenticating.
    SmtpClientConfig(const QString &host, quint16 port, const QString &userName, const QString &password);

    // "SMTP" or "SMTPS", as the logs name the connection type.
    QString typeName() const;

    bool m_isNull = true;
    Type m_type = Smtp;
    QString m_host;
    quint16 m_port = 0;
    QString m_userName;
    QString m_password;
    bool m_isUnencryptedConnectionAllowed = false;
};
