/*
 * Converts a camera frame message to and from its argument list, the request id followed by the
 * frame packed into a single byte array by VideoFrameSerializer. Decoding and encoding must keep
 * that order, and bad input is logged and yields a default-constructed request.
 */
#include "client_server_protocol/TransmitVideoFrameRequest.h"

#include "MessageCodec.h"
#include "VideoFrameSerializer.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

TransmitVideoFrameRequest::TransmitVideoFrameRequest(qint32 requestId, const CorvanVideoFrame &videoFrame)
    : Request(NetworkMessageType::TransmitVideoFrameRequest, requestId)
    , m_videoFrame(videoFrame)
{
}

TransmitVideoFrameRequest TransmitVideoFrameRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto frameBytes = in.read<QByteArray>();
    // Empty bytes stand for a null frame.
    CorvanVideoFrame videoFrame;
    // The reader is checked first, so the serializer never runs on bytes from a failed read.
    // Either failure drops the whole message, and videoFrame is not used.
    if (in.hasError() || !VideoFrameSerializer::fromByteArray(frameBytes, &videoFrame)) {
        qCritical() << "Wrong args:" << args.toString();
        return TransmitVideoFrameRequest();
    }
    return TransmitVideoFrameRequest(requestId, videoFrame);
}

ArgList TransmitVideoFrameRequest::toArgs() const
{
    return messageArgs(requestId(), VideoFrameSerializer::toByteArray(m_videoFrame));
}

QString TransmitVideoFrameRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_videoFrame"), m_videoFrame.toString());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(TransmitVideoFrameRequest);
