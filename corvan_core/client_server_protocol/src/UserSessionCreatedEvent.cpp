/*
 * Sends one session description as a single byte-array argument, with no request id, since an
 * event answers no request. UserSessionInfoSerializer makes and parses the bytes, so the layout of
 * a session is not known here.
 */
#include "client_server_protocol/UserSessionCreatedEvent.h"

#include "MessageCodec.h"

#include "UserSessionInfoSerializer.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

UserSessionCreatedEvent::UserSessionCreatedEvent(const UserSessionInfo &userSessionInfo)
    : NetworkMessage(NetworkMessageType::UserSessionCreatedEvent, false)
    , m_userSessionInfo(userSessionInfo)
{
}

UserSessionCreatedEvent UserSessionCreatedEvent::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto info = in.read<QByteArray>();
    UserSessionInfo userSessionInfo;
    // The bytes are decoded only if the argument could be read. A failure in either step drops
    // whatever userSessionInfo holds and returns the default-constructed event.
    if (in.hasError()
        || !client_server_protocol_impl::UserSessionInfoSerializer::fromByteArray(info, &userSessionInfo)) {
        qCritical() << "Wrong args:" << args.toString();
        return UserSessionCreatedEvent();
    }
    return UserSessionCreatedEvent(userSessionInfo);
}

ArgList UserSessionCreatedEvent::toArgs() const
{
    return messageArgs(client_server_protocol_impl::UserSessionInfoSerializer::toByteArray(m_userSessionInfo));
}

QString UserSessionCreatedEvent::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_userSessionInfo.toString()"), m_userSessionInfo.toString());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(UserSessionCreatedEvent);
