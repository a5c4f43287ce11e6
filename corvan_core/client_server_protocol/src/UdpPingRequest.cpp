/*
 * Converts a ping and its answer to and from argument lists: the ping holds just its request id,
 * the answer that id and a ResponseError. Neither adds fields of its own to the debug text.
 */
#include "client_server_protocol/UdpPingRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

UdpPingRequest UdpPingRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return UdpPingRequest();
    }
    return UdpPingRequest(requestId);
}

ArgList UdpPingRequest::toArgs() const
{
    return messageArgs(requestId());
}

QString UdpPingRequest::toString() const
{
    return debugTextBuilder().toString();
}

UdpPingResponse UdpPingResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    // The error follows the id, as toArgs() writes it; unlike the video frame answer, this one can
    // carry a refusal, so the error has to travel.
    const auto error = in.read<ResponseError>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return UdpPingResponse();
    }
    return UdpPingResponse(requestId, error);
}

ArgList UdpPingResponse::toArgs() const
{
    return messageArgs(requestId(), error());
}

QString UdpPingResponse::toString() const
{
    return debugTextBuilder().toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(UdpPingRequest);
CORVAN_MESSAGE_CLASS(UdpPingResponse);
