/*
 * Turns the event into two 64-bit arguments and back. An event has no request id, so the room id
 * is the first argument.
 */
#include "client_server_protocol/ScreenSharingFinishedEvent.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

ScreenSharingFinishedEvent::ScreenSharingFinishedEvent(qint64 roomId, qint64 screenPublisherUserId)
    : NetworkMessage(NetworkMessageType::ScreenSharingFinishedEvent, false)
    , m_roomId(roomId)
    , m_screenPublisherUserId(screenPublisherUserId)
{
}

ScreenSharingFinishedEvent ScreenSharingFinishedEvent::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto roomId = in.read<qint64>();
    const auto screenPublisherUserId = in.read<qint64>();
    // One check after both reads is enough, as neither value is used before it. On failure the
    // caller gets the default event, whose ids are both 0.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return ScreenSharingFinishedEvent();
    }
    return ScreenSharingFinishedEvent(roomId, screenPublisherUserId);
}

ArgList ScreenSharingFinishedEvent::toArgs() const
{
    // Both arguments have the same type, so a swap here would still decode without an error and
    // exchange room and user.
    return messageArgs(m_roomId, m_screenPublisherUserId);
}

QString ScreenSharingFinishedEvent::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.add(QStringLiteral("m_screenPublisherUserId"), QString::number(m_screenPublisherUserId));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(ScreenSharingFinishedEvent);
