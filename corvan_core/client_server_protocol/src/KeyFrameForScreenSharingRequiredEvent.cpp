/*
 * Turns the key-frame event into a single argument, the room id, and back. It has no request id,
 * and an unreadable list is logged and gives the default-constructed event.
 */
#include "client_server_protocol/KeyFrameForScreenSharingRequiredEvent.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

// The false marks a filled event, even if the room id is -1; only the default constructor passes
// true.
KeyFrameForScreenSharingRequiredEvent::KeyFrameForScreenSharingRequiredEvent(qint64 roomId)
    : NetworkMessage(NetworkMessageType::KeyFrameForScreenSharingRequiredEvent, false)
    , m_roomId(roomId)
{
}

KeyFrameForScreenSharingRequiredEvent KeyFrameForScreenSharingRequiredEvent::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto roomId = in.read<qint64>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return KeyFrameForScreenSharingRequiredEvent();
    }
    return KeyFrameForScreenSharingRequiredEvent(roomId);
}

ArgList KeyFrameForScreenSharingRequiredEvent::toArgs() const
{
    return messageArgs(m_roomId);
}

QString KeyFrameForScreenSharingRequiredEvent::toString() const
{
    // Labelled "isNull()", the flag is never dropped: a null event prints
    // its room too.
    ToStringBuilder builder(type().name());
    builder.addBool(QStringLiteral("isNull()"), isNull());
    // A default-constructed event prints -1 here, the initial value of the field.
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(KeyFrameForScreenSharingRequiredEvent);
