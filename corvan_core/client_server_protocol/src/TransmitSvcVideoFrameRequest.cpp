/*
 * Carries one scalable video frame together with a request id to and from wire arguments.
 * SvcVideoFrameSerializer packs the frame into one byte array, the second argument after the id.
 * Arguments or frame bytes that cannot be read are logged and give a default-constructed request.
 */
#include "client_server_protocol/TransmitSvcVideoFrameRequest.h"

#include "MessageCodec.h"
#include "SvcVideoFrameSerializer.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

TransmitSvcVideoFrameRequest::TransmitSvcVideoFrameRequest(qint32 requestId, const SvcVideoFrame &svcVideoFrame)
    : Request(NetworkMessageType::TransmitSvcVideoFrameRequest, requestId)
    , m_svcVideoFrame(svcVideoFrame)
{
}

TransmitSvcVideoFrameRequest TransmitSvcVideoFrameRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto frameBytes = in.read<QByteArray>();
    // Empty bytes stand for a null frame.
    SvcVideoFrame svcVideoFrame;
    // Success is judged by the serializer's return value and not by the frame, so a null frame
    // passes as a valid request that keeps its request id.
    if (in.hasError() || !SvcVideoFrameSerializer::fromByteArray(frameBytes, &svcVideoFrame)) {
        qCritical() << "Wrong args:" << args.toString();
        return TransmitSvcVideoFrameRequest();
    }
    return TransmitSvcVideoFrameRequest(requestId, svcVideoFrame);
}

ArgList TransmitSvcVideoFrameRequest::toArgs() const
{
    return messageArgs(requestId(), SvcVideoFrameSerializer::toByteArray(m_svcVideoFrame));
}

QString TransmitSvcVideoFrameRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_svcVideoFrame"), m_svcVideoFrame.toString());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(TransmitSvcVideoFrameRequest);
