/*
 * Converts a password reset request to and from its two arguments, requestId and the id of the
 * account to reset.
 */
#include "client_server_protocol/ForceUserToChangeItsPasswordRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

ForceUserToChangeItsPasswordRequest::ForceUserToChangeItsPasswordRequest(qint32 requestId, qint64 userId)
    : Request(NetworkMessageType::ForceUserToChangeItsPasswordRequest, requestId)
    , m_userId(userId)
{
}

ForceUserToChangeItsPasswordRequest ForceUserToChangeItsPasswordRequest::fromArgs(const ArgList &args)
{
    // Separate statements fix the reading order; as constructor arguments the reads could run in
    // either order, since C++ leaves that open.
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto userId = in.read<qint64>();
    // Has to precede the return below, or a failed read would pass as a request for some user id.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        // Here userId() is 0, the field's default.
        return ForceUserToChangeItsPasswordRequest();
    }
    return ForceUserToChangeItsPasswordRequest(requestId, userId);
}

ArgList ForceUserToChangeItsPasswordRequest::toArgs() const
{
    return messageArgs(requestId(), m_userId);
}

QString ForceUserToChangeItsPasswordRequest::toString() const
{
    // The base builder is named explicitly, so no requestId() item appears.
    ToStringBuilder builder = NetworkMessage::debugTextBuilder();
    builder.add(QStringLiteral("m_userId"), QString::number(m_userId));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(ForceUserToChangeItsPasswordRequest);
