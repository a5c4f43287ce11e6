/*
 * Carries a room name, next to the request id, through an argument list and back. The name passes
 * as it is: no method here trims it or compares it with existing names.
 */
#include "client_server_protocol/CreatePublicRoomRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

CreatePublicRoomRequest::CreatePublicRoomRequest(qint32 requestId, const QString &roomName)
    : Request(NetworkMessageType::CreatePublicRoomRequest, requestId)
    , m_roomName(roomName)
{
}

CreatePublicRoomRequest CreatePublicRoomRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto roomName = in.read<QString>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        // After a failed read the name is empty and the request id just read is dropped; the bad
        // list shows only in the log line above.
        return CreatePublicRoomRequest();
    }
    return CreatePublicRoomRequest(requestId, roomName);
}

ArgList CreatePublicRoomRequest::toArgs() const
{
    return messageArgs(requestId(), m_roomName);
}

QString CreatePublicRoomRequest::toString() const
{
    // No requestId() item.
    ToStringBuilder builder = NetworkMessage::debugTextBuilder();
    builder.add(QStringLiteral("m_roomName"), m_roomName);
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(CreatePublicRoomRequest);
