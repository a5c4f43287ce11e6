/*
 * Names an ended session by a hash alone, sent as the event's single argument without a request
 * id. The bytes go through unchanged in both directions, and an unreadable argument gives a
 * logged, default-constructed event.
 */
#include "client_server_protocol/UserSessionDeletedEvent.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

UserSessionDeletedEvent::UserSessionDeletedEvent(const QByteArray &userSessionIdHash)
    : NetworkMessage(NetworkMessageType::UserSessionDeletedEvent, false)
    , m_userSessionIdHash(userSessionIdHash)
{
}

UserSessionDeletedEvent UserSessionDeletedEvent::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto userSessionIdHash = in.read<QByteArray>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return UserSessionDeletedEvent();
    }
    return UserSessionDeletedEvent(userSessionIdHash);
}

ArgList UserSessionDeletedEvent::toArgs() const
{
    return messageArgs(m_userSessionIdHash);
}

QString UserSessionDeletedEvent::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    // The hash is raw bytes, so the debug text shows it in hex.
    builder.addHex(QStringLiteral("m_userSessionIdHash"), m_userSessionIdHash);
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(UserSessionDeletedEvent);
