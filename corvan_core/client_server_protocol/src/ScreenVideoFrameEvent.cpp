/*
 * Moves one screen frame, with its room and publisher, to and from an argument list. The frame
 * bytes pass through as they are: nothing here looks into them or checks their format.
 */
#include "client_server_protocol/ScreenVideoFrameEvent.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

ScreenVideoFrameEvent::ScreenVideoFrameEvent(qint64 roomId, qint64 screenPublisherUserId,
                                             const QByteArray &screenVideoFrameData)
    : NetworkMessage(NetworkMessageType::ScreenVideoFrameEvent, false)
    , m_roomId(roomId)
    , m_screenPublisherUserId(screenPublisherUserId)
    , m_screenVideoFrameData(screenVideoFrameData)
{
}

ScreenVideoFrameEvent ScreenVideoFrameEvent::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto roomId = in.read<qint64>();
    const auto screenPublisherUserId = in.read<qint64>();
    const auto screenVideoFrameData = in.read<QByteArray>();
    // Tells only whether the three arguments could be read. On failure the default event is
    // returned, with both ids -1 and no frame bytes.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return ScreenVideoFrameEvent();
    }
    return ScreenVideoFrameEvent(roomId, screenPublisherUserId, screenVideoFrameData);
}

ArgList ScreenVideoFrameEvent::toArgs() const
{
    // The ids come before the frame, in the order fromArgs reads them. Both are qint64, so
    // exchanging them on one side only would go unnoticed by the reader.
    return messageArgs(m_roomId, m_screenPublisherUserId, m_screenVideoFrameData);
}

QString ScreenVideoFrameEvent::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.add(QStringLiteral("m_screenPublisherUserId"), QString::number(m_screenPublisherUserId));
    // Only the size is printed, which keeps the debug text short however large the frame is.
    builder.add(QStringLiteral("m_screenVideoFrameData.length()"), QString::number(m_screenVideoFrameData.size()));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(ScreenVideoFrameEvent);
