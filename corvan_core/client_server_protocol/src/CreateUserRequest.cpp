/*
 * Carries a new account's name, password and properties through an argument list and back. The
 * first three arguments are mandatory while the properties are optional, so fromArgs() reads them
 * in two ways. The failure log masks the password argument, and toString() gives only its length.
 */
#include "client_server_protocol/CreateUserRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

namespace {

// Positions in the list toArgs() writes, counted from 0: request id 0, name 1, password 2,
// properties 3. Reordering that list without changing these would mask the wrong argument.
constexpr qint64 CreateUserRequestPasswordIndex = 2;
constexpr qint64 CreateUserRequestUserPropertiesIndex = 3;

// An absent record is the default record (no date of birth), which the
// record's own reader does not give for empty bytes.
UserProperties createUserRequestProperties(const QByteArray &bytes)
{
    return bytes.isEmpty() ? UserProperties() : UserProperties::fromByteArray(bytes);
}

} // namespace

CreateUserRequest::CreateUserRequest(qint32 requestId, const QString &userName, const QString &password,
                                     const UserProperties &userProperties)
    : Request(NetworkMessageType::CreateUserRequest, requestId)
    , m_userName(userName)
    , m_password(password)
    , m_userProperties(userProperties)
{
}

CreateUserRequest CreateUserRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto userName = in.read<QString>();
    const auto password = in.read<QString>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << maskedArgsText(args, {CreateUserRequestPasswordIndex});
        return CreateUserRequest();
    }
    // Read from args directly, not through the reader, so a failure here cannot refuse the
    // request: a list of three items still decodes, with default properties.
    QByteArray userProperties;
    args.getByteArray(CreateUserRequestUserPropertiesIndex, &userProperties);
    return CreateUserRequest(requestId, userName, password, createUserRequestProperties(userProperties));
}

ArgList CreateUserRequest::toArgs() const
{
    return messageArgs(requestId(), m_userName, m_password, m_userProperties.toByteArray());
}

QString CreateUserRequest::toString() const
{
    ToStringBuilder builder = NetworkMessage::debugTextBuilder();
    builder.add(QStringLiteral("m_userName"), m_userName);
    builder.add(QStringLiteral("m_password.length()"), QString::number(m_password.length()));
    builder.add(QStringLiteral("m_userProperties.toString()"), m_userProperties.toString());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(CreateUserRequest);
