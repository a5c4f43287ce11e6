/*
 * Turns a request that sets one user's personal global permissions into an argument list and back.
 * fromArgs reads the values in the order in which toArgs writes them, so the two must change
 * together. A list that fails to decode is logged and gives a default request, whose user id is 0.
 */
#include "client_server_protocol/SetPersonalGlobalPermissionsRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

SetPersonalGlobalPermissionsRequest::SetPersonalGlobalPermissionsRequest(
    qint32 requestId, qint64 userId, const GlobalPermissions &personalGlobalPermissions)
    : Request(NetworkMessageType::SetPersonalGlobalPermissionsRequest, requestId)
    , m_userId(userId)
    , m_personalGlobalPermissions(personalGlobalPermissions)
{
}

SetPersonalGlobalPermissionsRequest SetPersonalGlobalPermissionsRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto userId = in.read<qint64>();
    const auto personalGlobalPermissions = in.read<GlobalPermissions>();
    // One check covers the three reads above, so none of their values may be used before it.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return SetPersonalGlobalPermissionsRequest();
    }
    return SetPersonalGlobalPermissionsRequest(requestId, userId, personalGlobalPermissions);
}

ArgList SetPersonalGlobalPermissionsRequest::toArgs() const
{
    return messageArgs(requestId(), m_userId, m_personalGlobalPermissions);
}

QString SetPersonalGlobalPermissionsRequest::toString() const
{
    // The qualified call picks the NetworkMessage builder, and this method adds no request id of
    // its own.
    ToStringBuilder builder = NetworkMessage::debugTextBuilder();
    builder.add(QStringLiteral("m_userId"), QString::number(m_userId));
    builder.add(QStringLiteral("m_personalGlobalPermissions.toString()"), m_personalGlobalPermissions.toString());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SetPersonalGlobalPermissionsRequest);
CORVAN_MESSAGE_CLASS(SetPersonalGlobalPermissionsResponse);
