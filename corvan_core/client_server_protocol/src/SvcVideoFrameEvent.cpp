/*
 * Carries one scalable video frame with its event id and sender, and converts it to and from an
 * argument list. The frame is packed by SvcVideoFrameSerializer into a single byte array, so
 * decoding has two stages, first the list and then the frame. A failure in either gives the null
 * event.
 */
#include "client_server_protocol/SvcVideoFrameEvent.h"

#include "MessageCodec.h"
#include "SvcVideoFrameSerializer.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

// The false marks a real event, where the default constructor passes true for a null one.
SvcVideoFrameEvent::SvcVideoFrameEvent(qint64 svcVideoFrameEventId, qint64 senderUserId,
                                       const SvcVideoFrame &svcVideoFrame)
    : NetworkMessage(NetworkMessageType::SvcVideoFrameEvent, false)
    , m_svcVideoFrameEventId(svcVideoFrameEventId)
    , m_senderUserId(senderUserId)
    , m_svcVideoFrame(svcVideoFrame)
{
}

SvcVideoFrameEvent SvcVideoFrameEvent::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto svcVideoFrameEventId = in.read<qint64>();
    const auto senderUserId = in.read<qint64>();
    const auto frameBytes = in.read<QByteArray>();
    // Empty bytes stand for a null frame.
    SvcVideoFrame svcVideoFrame;
    // The serializer runs only if the list was read without error. A frame it refuses rejects the
    // whole event, ids included.
    if (in.hasError() || !SvcVideoFrameSerializer::fromByteArray(frameBytes, &svcVideoFrame)) {
        qCritical() << "Wrong args:" << args.toString();
        return SvcVideoFrameEvent();
    }
    return SvcVideoFrameEvent(svcVideoFrameEventId, senderUserId, svcVideoFrame);
}

ArgList SvcVideoFrameEvent::toArgs() const
{
    // A null frame is written too, so the list has three values in each case.
    return messageArgs(m_svcVideoFrameEventId, m_senderUserId, SvcVideoFrameSerializer::toByteArray(m_svcVideoFrame));
}

QString SvcVideoFrameEvent::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_svcVideoFrameEventId"), QString::number(m_svcVideoFrameEventId));
    builder.add(QStringLiteral("m_senderUserId"), QString::number(m_senderUserId));
    builder.add(QStringLiteral("m_svcVideoFrame"), m_svcVideoFrame.toString());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SvcVideoFrameEvent);
