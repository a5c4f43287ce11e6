/*
 * Codes and prints both sides of a presence status change: the request with the chosen status, and
 * the response with an error value. Unlike a response built on ErrorOnlyResponse, this one has its
 * own fromArgs, toArgs and toString, so a change to that template doesn't reach it. Each fromArgs
 * falls back to a default object when its list can't be decoded.
 */
#include "client_server_protocol/SetPresenceStatusRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

SetPresenceStatusRequest::SetPresenceStatusRequest(qint32 requestId, PresenceStatus presenceStatus)
    : Request(NetworkMessageType::SetPresenceStatusRequest, requestId)
    , m_presenceStatus(presenceStatus)
{
}

SetPresenceStatusRequest SetPresenceStatusRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto presenceStatus = in.read<PresenceStatus>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        // The request id is lost here too, even if it was read correctly.
        return SetPresenceStatusRequest();
    }
    return SetPresenceStatusRequest(requestId, presenceStatus);
}

ArgList SetPresenceStatusRequest::toArgs() const
{
    return messageArgs(requestId(), m_presenceStatus);
}

QString SetPresenceStatusRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_presenceStatus.name()"), m_presenceStatus.name());
    return builder.toString();
}

SetPresenceStatusResponse SetPresenceStatusResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    // Read as the second value, after the request id, to match toArgs below.
    const auto error = in.read<ResponseError>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return SetPresenceStatusResponse();
    }
    return SetPresenceStatusResponse(requestId, error);
}

ArgList SetPresenceStatusResponse::toArgs() const
{
    return messageArgs(requestId(), error());
}

QString SetPresenceStatusResponse::toString() const
{
    // Adds no item of its own, so the text is whatever the inherited builder starts with.
    return debugTextBuilder().toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SetPresenceStatusRequest);
CORVAN_MESSAGE_CLASS(SetPresenceStatusResponse);
