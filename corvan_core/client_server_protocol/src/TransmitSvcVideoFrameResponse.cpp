/*
 * Carries the server's timestamp in answer to a video frame to and from wire arguments. The
 * message is just the request id and one 64-bit number, in that order in both fromArgs and toArgs.
 * No error field is written, and the constructor gives the base class a default ResponseError.
 */
#include "client_server_protocol/TransmitSvcVideoFrameResponse.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

TransmitSvcVideoFrameResponse::TransmitSvcVideoFrameResponse(qint32 requestId, qint64 serverUtcTimestampInMillis)
    : Response(NetworkMessageType::TransmitSvcVideoFrameResponse, requestId, ResponseError())
    , m_serverUtcTimestampInMillis(serverUtcTimestampInMillis)
{
}

TransmitSvcVideoFrameResponse TransmitSvcVideoFrameResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto serverUtcTimestampInMillis = in.read<qint64>();
    // One check covers both reads, so a missing timestamp also discards a request id that was read
    // correctly.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return TransmitSvcVideoFrameResponse();
    }
    return TransmitSvcVideoFrameResponse(requestId, serverUtcTimestampInMillis);
}

ArgList TransmitSvcVideoFrameResponse::toArgs() const
{
    return messageArgs(requestId(), m_serverUtcTimestampInMillis);
}

QString TransmitSvcVideoFrameResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_serverUtcTimestampInMillis"), QString::number(m_serverUtcTimestampInMillis));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(TransmitSvcVideoFrameResponse);
