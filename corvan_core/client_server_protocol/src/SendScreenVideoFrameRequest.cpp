/*
 * Carries one frame of screen bytes with its room id between argument list and object. The bytes
 * are neither parsed nor checked here: fromArgs stores what it read, and toArgs writes the same
 * bytes back after the request id and the room id.
 */
#include "client_server_protocol/SendScreenVideoFrameRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

SendScreenVideoFrameRequest::SendScreenVideoFrameRequest(qint32 requestId, qint64 roomId,
                                                         const QByteArray &screenVideoFrameData)
    : Request(NetworkMessageType::SendScreenVideoFrameRequest, requestId)
    , m_roomId(roomId)
    , m_screenVideoFrameData(screenVideoFrameData)
{
}

SendScreenVideoFrameRequest SendScreenVideoFrameRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto roomId = in.read<qint64>();
    const auto screenVideoFrameData = in.read<QByteArray>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        // A list that cannot be read gives the default request, whose room id is -1 rather than 0.
        return SendScreenVideoFrameRequest();
    }
    return SendScreenVideoFrameRequest(requestId, roomId, screenVideoFrameData);
}

ArgList SendScreenVideoFrameRequest::toArgs() const
{
    return messageArgs(requestId(), m_roomId, m_screenVideoFrameData);
}

QString SendScreenVideoFrameRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    // Only the length is shown, so the debug text stays short however large the frame is.
    builder.add(QStringLiteral("m_screenVideoFrameData.length()"), QString::number(m_screenVideoFrameData.size()));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SendScreenVideoFrameRequest);
CORVAN_MESSAGE_CLASS(SendScreenVideoFrameResponse);
