#pragma once

#include <QByteArray>
#include <QString>

// The mail server through which the server sends e-mail. The null record is
// written like any other. The debug text never shows the password.
class SmtpServerOptions
{
public:
    SmtpServerOptions() = default;
    SmtpServerOptions(const QString &smtpServerHost, quint16 smtpServerPort, const QString &userName,
                      const QString &password, const QString &senderEmail, const QString &senderDisplayName,
                      bool useSmtpsProtocol, bool isUnencryptedSmtpConnectionAllowed);

    static const SmtpServerOptions &defaultOptions();

    // The null record, after one critical line, when the blob cannot be read.
    static SmtpServerOptions fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;

    bool isNull() const { return m_isNull; }
    const QString &smtpServerHost() const { return m_smtpServerHost; }
    quint16 smtpServerPort() const { return m_smtpServerPort; }
    const QString &userName() const { return m_userName; }
    const QString &password() const { return m_password; }
    const QString &senderEmail() const { return m_senderEmail; }
    const QString &senderDisplayName() const { return m_senderDisplayName; }
    bool useSmtpsProtocol() const { return m_useSmtpsProtocol; }
    bool isUnencryptedSmtpConnectionAllowed() const { return m_isUnencryptedSmtpConnectionAllowed; }

    // A copy without the password, for replies and events.
    SmtpServerOptions withoutSecrets() const;

    QString toString() const;

private:
    bool m_isNull = true;
    QString m_smtpServerHost;
    quint16 m_smtpServerPort = 0;
    QString m_userName;
    QString m_password;
    QString m_senderEmail;
    QString m_senderDisplayName;
    bool m_useSmtpsProtocol = false;
    bool m_isUnencryptedSmtpConnectionAllowed = false;
};
