/*
 * Carries a user's picture as a single byte array argument, with UserPictureSerializer doing the
 * packing and unpacking and this class handling the message around it.
 */
#include "client_server_protocol/UserPictureChangedEvent.h"

#include "MessageCodec.h"
#include "UserPictureSerializer.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

UserPictureChangedEvent::UserPictureChangedEvent(const UserPicture &userPicture)
    : NetworkMessage(NetworkMessageType::UserPictureChangedEvent, false)
    , m_userPicture(userPicture)
{
}

UserPictureChangedEvent UserPictureChangedEvent::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto pictureBytes = in.read<QByteArray>();
    UserPicture userPicture;
    // Two things can fail: the argument itself and the picture inside it. The reader's check comes
    // first, so the serializer is not given bytes from a failed read, and a userPicture it could
    // not fill is never put into an event.
    if (in.hasError() || !UserPictureSerializer::fromByteArray(pictureBytes, &userPicture)) {
        qCritical() << "Wrong args:" << args.toString();
        return UserPictureChangedEvent();
    }
    return UserPictureChangedEvent(userPicture);
}

ArgList UserPictureChangedEvent::toArgs() const
{
    return messageArgs(UserPictureSerializer::toByteArray(m_userPicture));
}

QString UserPictureChangedEvent::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_userPicture.toString()"), m_userPicture.toString());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(UserPictureChangedEvent);
