/*
 * Carries a room id and a new name between an argument list, the request object and its debug
 * text. fromArgs() reads the values in the order in which toArgs() writes them, so the two must
 * change together.
 */
#include "client_server_protocol/RenamePublicRoomRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

RenamePublicRoomRequest::RenamePublicRoomRequest(qint32 requestId, qint64 roomId, const QString &roomName)
    : Request(NetworkMessageType::RenamePublicRoomRequest, requestId)
    , m_roomId(roomId)
    , m_roomName(roomName)
{
}

RenamePublicRoomRequest RenamePublicRoomRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto roomId = in.read<qint64>();
    const auto roomName = in.read<QString>();
    // One check after the last read covers all three values. A bad list gives the null request
    // with id 0, never a partly filled one, so callers must look at isNull() before they use the
    // fields.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return RenamePublicRoomRequest();
    }
    return RenamePublicRoomRequest(requestId, roomId, roomName);
}

ArgList RenamePublicRoomRequest::toArgs() const
{
    return messageArgs(requestId(), m_roomId, m_roomName);
}

QString RenamePublicRoomRequest::toString() const
{
    // No requestId() item.
    ToStringBuilder builder = NetworkMessage::debugTextBuilder();
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.add(QStringLiteral("m_roomName"), m_roomName);
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(RenamePublicRoomRequest);
CORVAN_MESSAGE_CLASS(RenamePublicRoomResponse);
