/*
 * Packs mail server settings into a byte blob, unpacks them again and describes them as text.
 * Values are identified by position alone, so toByteArray and fromByteArray must name the same
 * fields in the same order and with the same types; a change to one needs the matching change in
 * the other. The null flag is not among the packed values: a null record that is packed and read
 * back comes out non-null, with empty texts and port 0.
 */
#include "SmtpServerOptions.h"

#include "ArgReader.h"
#include "DebugTextUtil.h"
#include "StringUtil.h"
#include "ToStringBuilder.h"

#include <QDebug>

// Clears the null flag whatever the arguments are, so a record built from empty texts still counts
// as given.
SmtpServerOptions::SmtpServerOptions(const QString &smtpServerHost, quint16 smtpServerPort, const QString &userName,
                                     const QString &password, const QString &senderEmail,
                                     const QString &senderDisplayName, bool useSmtpsProtocol,
                                     bool isUnencryptedSmtpConnectionAllowed)
    : m_isNull(false)
    , m_smtpServerHost(smtpServerHost)
    , m_smtpServerPort(smtpServerPort)
    , m_userName(userName)
    , m_password(password)
    , m_senderEmail(senderEmail)
    , m_senderDisplayName(senderDisplayName)
    , m_useSmtpsProtocol(useSmtpsProtocol)
    , m_isUnencryptedSmtpConnectionAllowed(isUnencryptedSmtpConnectionAllowed)
{
}

const SmtpServerOptions &SmtpServerOptions::defaultOptions()
{
    // Built once, on the first call, and shared by later callers. It is not null and has port 587,
    // whereas a default-constructed record is null and has port 0.
    static const SmtpServerOptions options(QString(), 587, QString(), QString(), QString(), QString(), false, false);
    return options;
}

SmtpServerOptions SmtpServerOptions::fromByteArray(const QByteArray &bytes)
{
    ArgReader reader(bytes);
    const QString smtpServerHost = reader.readString();
    const quint16 smtpServerPort = reader.readUInt16();
    const QString userName = reader.readString();
    const QString password = reader.readString();
    const QString senderEmail = reader.readString();
    const QString senderDisplayName = reader.readString();
    const bool useSmtpsProtocol = reader.readBool();
    const bool isUnencryptedSmtpConnectionAllowed = reader.readBool();
    // One check covers all eight reads above, so no value is used before the whole blob has been
    // accepted. On an error the values already read are dropped together.
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return SmtpServerOptions();
    }
    return SmtpServerOptions(smtpServerHost, smtpServerPort, userName, password, senderEmail, senderDisplayName,
                             useSmtpsProtocol, isUnencryptedSmtpConnectionAllowed);
}

QByteArray SmtpServerOptions::toByteArray() const
{
    ArgList args;
    args.appendString(m_smtpServerHost);
    args.appendUInt16(m_smtpServerPort);
    args.appendString(m_userName);
    args.appendString(m_password);
    args.appendString(m_senderEmail);
    args.appendString(m_senderDisplayName);
    args.appendBool(m_useSmtpsProtocol);
    args.appendBool(m_isUnencryptedSmtpConnectionAllowed);
    return args.bytes();
}

QString SmtpServerOptions::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("SmtpServerOptions::toString")));
    builder.addBool(QStringLiteral("m_isNull"), m_isNull);
    builder.add(QStringLiteral("m_smtpServerHost"), m_smtpServerHost);
    builder.add(QStringLiteral("m_smtpServerPort"), QString::number(m_smtpServerPort));
    builder.add(QStringLiteral("m_userName"), m_userName);
    builder.add(QStringLiteral("m_password"), DebugTextUtil::secret(m_password));
    builder.add(QStringLiteral("m_senderEmail"), m_senderEmail);
    builder.add(QStringLiteral("m_senderDisplayName"), m_senderDisplayName);
    builder.addBool(QStringLiteral("m_useSmtpsProtocol"), m_useSmtpsProtocol);
    builder.addBool(QStringLiteral("m_isUnencryptedSmtpConnectionAllowed"), m_isUnencryptedSmtpConnectionAllowed);
    return builder.toString();
}

SmtpServerOptions SmtpServerOptions::withoutSecrets() const
{
    // Works on a copy, so this record keeps its password. The null flag and the other settings,
    // user name included, carry over unchanged.
    SmtpServerOptions copy = *this;
    copy.m_password.clear();
    return copy;
}
