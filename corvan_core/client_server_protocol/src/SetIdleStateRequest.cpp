/*
 * Encodes, decodes and prints the idle state request and its response. Unlike a response built on
 * a shared template, this one spells out its own three methods, so a change to its arguments is
 * made here in both fromArgs() and toArgs(). Either class falls back to a default-built message
 * when its arguments can't be read.
 */
#include "client_server_protocol/SetIdleStateRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

SetIdleStateRequest::SetIdleStateRequest(qint32 requestId, bool isIdleState)
    : Request(NetworkMessageType::SetIdleStateRequest, requestId)
    , m_isIdleState(isIdleState)
{
}

SetIdleStateRequest SetIdleStateRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto isIdleState = in.read<bool>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        // This fallback reads as "not idle", so isIdleState() alone can't tell it from a real
        // report.
        return SetIdleStateRequest();
    }
    return SetIdleStateRequest(requestId, isIdleState);
}

ArgList SetIdleStateRequest::toArgs() const
{
    return messageArgs(requestId(), m_isIdleState);
}

QString SetIdleStateRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.addBool(QStringLiteral("m_isIdleState"), m_isIdleState);
    return builder.toString();
}

SetIdleStateResponse SetIdleStateResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    // The error is read as one value, matching the single error() argument that toArgs() writes.
    const auto error = in.read<ResponseError>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return SetIdleStateResponse();
    }
    return SetIdleStateResponse(requestId, error);
}

ArgList SetIdleStateResponse::toArgs() const
{
    return messageArgs(requestId(), error());
}

QString SetIdleStateResponse::toString() const
{
    // The response has no fields of its own to add to the common text.
    return debugTextBuilder().toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SetIdleStateRequest);
CORVAN_MESSAGE_CLASS(SetIdleStateResponse);
