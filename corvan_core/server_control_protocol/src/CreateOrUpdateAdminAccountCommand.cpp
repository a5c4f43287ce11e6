#include "server_control_protocol/CreateOrUpdateAdminAccountCommand.h"

#include "ArgReader.h"
#include "StringUtil.h"
#include "ToStringBuilder.h"

#include <QDebug>

namespace corvan_server_control_protocol {

namespace {

constexpr qint64 PasswordHashIndex = 1;

QString masked(const QString &secret)
{
    return QStringLiteral("***(") + QString::number(secret.size()) + QLatin1Char(')');
}

// The list's debug text with a String at the password hash's place masked,
// so a refused command never writes the hash into the log.
QString maskedArgsText(const ArgList &args)
{
    QString passwordHash;
    if (!args.getString(PasswordHashIndex, &passwordHash))
        return args.toString();
    // An ArgList's bytes are its items one after another, so the masked
    // list is the items before, the masked item and the items after.
    ArgList before = args;
    while (before.size() > PasswordHashIndex)
        before.removeLast();
    ArgList after = args;
    for (qint64 i = 0; i <= PasswordHashIndex; ++i)
        after.removeAt(0);
    ArgList mask;
    mask.appendString(masked(passwordHash));
    ArgList result;
    if (!ArgList::fromByteArray(before.bytes() + mask.bytes() + after.bytes(), &result))
        return QStringLiteral("ArgList[?]");
    return result.toString();
}

} // namespace

CreateOrUpdateAdminAccountCommand::CreateOrUpdateAdminAccountCommand()
    : NetworkMessage(NetworkMessageType::CreateOrUpdateAdminAccountCommand, true)
{
}

CreateOrUpdateAdminAccountCommand::CreateOrUpdateAdminAccountCommand(const QString &userName,
                                                                     const QString &passwordHash,
                                                                     qint64 lastModifiedUtcMillis)
    : NetworkMessage(NetworkMessageType::CreateOrUpdateAdminAccountCommand, false)
    , m_userName(userName)
    , m_passwordHash(passwordHash)
    , m_lastModifiedUtcMillis(lastModifiedUtcMillis)
{
}

CreateOrUpdateAdminAccountCommand::~CreateOrUpdateAdminAccountCommand() = default;

CreateOrUpdateAdminAccountCommand CreateOrUpdateAdminAccountCommand::fromArgs(const ArgList &args)
{
    ArgReader reader(args);
    const QString userName = reader.readString();
    const QString passwordHash = reader.readString();
    const qint64 lastModifiedUtcMillis = reader.readInt64();
    if (reader.hasError()) {
        qCritical() << "Wrong args:" << maskedArgsText(args);
        return CreateOrUpdateAdminAccountCommand();
    }
    return CreateOrUpdateAdminAccountCommand(userName, passwordHash, lastModifiedUtcMillis);
}

ArgList CreateOrUpdateAdminAccountCommand::toArgs() const
{
    ArgList args;
    args.appendString(m_userName);
    args.appendString(m_passwordHash);
    args.appendInt64(m_lastModifiedUtcMillis);
    return args;
}

QString CreateOrUpdateAdminAccountCommand::toString() const
{
    // The pair is "isNull()", not "m_isNull": a null command still shows every field.
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(
        QStringLiteral("corvan_server_control_protocol::CreateOrUpdateAdminAccountCommand::toString")));
    builder.addBool(QStringLiteral("isNull()"), isNull());
    builder.add(QStringLiteral("m_userName"), m_userName);
    builder.add(QStringLiteral("m_passwordHash"), masked(m_passwordHash));
    builder.add(QStringLiteral("m_lastModifiedUtcMillis"), QString::number(m_lastModifiedUtcMillis));
    return builder.toString();
}

} // namespace corvan_server_control_protocol
