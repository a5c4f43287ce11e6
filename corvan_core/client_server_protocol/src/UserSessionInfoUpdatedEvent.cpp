/*
 * Sends the full description of a changed session, not just the difference, as a single byte-array
 * argument. It has the same argument layout as UserSessionCreatedEvent, so the message type is
 * what tells the two apart.
 */
#include "client_server_protocol/UserSessionInfoUpdatedEvent.h"

#include "MessageCodec.h"

#include "UserSessionInfoSerializer.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

UserSessionInfoUpdatedEvent::UserSessionInfoUpdatedEvent(const UserSessionInfo &userSessionInfo)
    : NetworkMessage(NetworkMessageType::UserSessionInfoUpdatedEvent, false)
    , m_userSessionInfo(userSessionInfo)
{
}

UserSessionInfoUpdatedEvent UserSessionInfoUpdatedEvent::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto info = in.read<QByteArray>();
    UserSessionInfo userSessionInfo;
    // Two checks in a fixed order: first that the argument was read, then that its bytes decode
    // into a session. Only when both pass does the received session leave this method.
    if (in.hasError()
        || !client_server_protocol_impl::UserSessionInfoSerializer::fromByteArray(info, &userSessionInfo)) {
        qCritical() << "Wrong args:" << args.toString();
        return UserSessionInfoUpdatedEvent();
    }
    return UserSessionInfoUpdatedEvent(userSessionInfo);
}

ArgList UserSessionInfoUpdatedEvent::toArgs() const
{
    return messageArgs(client_server_protocol_impl::UserSessionInfoSerializer::toByteArray(m_userSessionInfo));
}

QString UserSessionInfoUpdatedEvent::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_userSessionInfo.toString()"), m_userSessionInfo.toString());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(UserSessionInfoUpdatedEvent);
