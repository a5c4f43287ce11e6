/*
 * Carries one video frame and the id of the user who sent it, the frame as a byte array made by
 * VideoFrameSerializer. Unlike a request or response, its arguments start with the user id, as
 * there is no request id.
 */
#include "client_server_protocol/VideoFrameEvent.h"

#include "MessageCodec.h"
#include "VideoFrameSerializer.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

// Passes false where the default constructor passes true, so an event built here is not null even
// if its frame is.
VideoFrameEvent::VideoFrameEvent(qint64 senderUserId, const CorvanVideoFrame &videoFrame)
    : NetworkMessage(NetworkMessageType::VideoFrameEvent, false)
    , m_senderUserId(senderUserId)
    , m_videoFrame(videoFrame)
{
}

VideoFrameEvent VideoFrameEvent::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto senderUserId = in.read<qint64>();
    const auto frameBytes = in.read<QByteArray>();
    // Empty bytes stand for a null frame.
    CorvanVideoFrame videoFrame;
    // The frame bytes are parsed only if both reads succeeded; a frame that does not parse refuses
    // the event, sender id included.
    if (in.hasError() || !VideoFrameSerializer::fromByteArray(frameBytes, &videoFrame)) {
        qCritical() << "Wrong args:" << args.toString();
        return VideoFrameEvent();
    }
    return VideoFrameEvent(senderUserId, videoFrame);
}

ArgList VideoFrameEvent::toArgs() const
{
    return messageArgs(m_senderUserId, VideoFrameSerializer::toByteArray(m_videoFrame));
}

QString VideoFrameEvent::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_senderUserId"), QString::number(m_senderUserId));
    builder.add(QStringLiteral("m_videoFrame"), m_videoFrame.toString());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(VideoFrameEvent);
