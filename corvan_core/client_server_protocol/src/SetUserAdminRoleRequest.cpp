/*
 * Converts the administrator role request and its response to and from argument lists, and prints
 * both. The request carries request id, user id and the new role flag; the response carries only
 * request id and error. Each fromArgs reads in the order its toArgs writes, and returns a
 * default-constructed message after logging a list it cannot read.
 */
#include "client_server_protocol/SetUserAdminRoleRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

SetUserAdminRoleRequest::SetUserAdminRoleRequest(qint32 requestId, qint64 userId, bool isAdmin)
    : Request(NetworkMessageType::SetUserAdminRoleRequest, requestId)
    , m_userId(userId)
    , m_isAdmin(isAdmin)
{
}

SetUserAdminRoleRequest SetUserAdminRoleRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto userId = in.read<qint64>();
    const auto isAdmin = in.read<bool>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        // The fallback names user 0 and has isAdmin false, which on its own looks like a
        // revocation, so a receiver must recognise the null request before acting on it.
        return SetUserAdminRoleRequest();
    }
    return SetUserAdminRoleRequest(requestId, userId, isAdmin);
}

ArgList SetUserAdminRoleRequest::toArgs() const
{
    return messageArgs(requestId(), m_userId, m_isAdmin);
}

QString SetUserAdminRoleRequest::toString() const
{
    ToStringBuilder builder = NetworkMessage::debugTextBuilder();
    builder.add(QStringLiteral("m_userId"), QString::number(m_userId));
    builder.addBool(QStringLiteral("m_isAdmin"), m_isAdmin);
    return builder.toString();
}

SetUserAdminRoleResponse SetUserAdminRoleResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    // The error is read as one argument of the list, matching the single error() in toArgs.
    const auto error = in.read<ResponseError>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return SetUserAdminRoleResponse();
    }
    return SetUserAdminRoleResponse(requestId, error);
}

ArgList SetUserAdminRoleResponse::toArgs() const
{
    return messageArgs(requestId(), error());
}

QString SetUserAdminRoleResponse::toString() const
{
    // The response adds no fields to those of its base, so the common text is enough.
    return debugTextBuilder().toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SetUserAdminRoleRequest);
CORVAN_MESSAGE_CLASS(SetUserAdminRoleResponse);
