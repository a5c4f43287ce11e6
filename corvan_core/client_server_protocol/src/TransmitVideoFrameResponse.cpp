/*
 * Carries the request id as the sole argument of the answer to a camera frame, so encoding and
 * decoding handle one value each way.
 */
#include "client_server_protocol/TransmitVideoFrameResponse.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

// The error is a fixed default ResponseError, since toArgs() has no place for one; a decoded
// answer gets the same value through this constructor.
TransmitVideoFrameResponse::TransmitVideoFrameResponse(qint32 requestId)
    : Response(NetworkMessageType::TransmitVideoFrameResponse, requestId, ResponseError())
{
}

TransmitVideoFrameResponse TransmitVideoFrameResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return TransmitVideoFrameResponse();
    }
    return TransmitVideoFrameResponse(requestId);
}

ArgList TransmitVideoFrameResponse::toArgs() const
{
    return messageArgs(requestId());
}

QString TransmitVideoFrameResponse::toString() const
{
    return debugTextBuilder().toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(TransmitVideoFrameResponse);
