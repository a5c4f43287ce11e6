/*
 * Packs the id of a room to copy and the name for the copy into an argument list, and rebuilds the
 * request from one. fromArgs() and toArgs() agree only by position and type, so a field added to
 * one must go into the same place in the other.
 */
#include "client_server_protocol/ClonePublicRoomRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

ClonePublicRoomRequest::ClonePublicRoomRequest(qint32 requestId, qint64 roomIdToBeCloned, const QString &clonedRoomName)
    : Request(NetworkMessageType::ClonePublicRoomRequest, requestId)
    , m_roomIdToBeCloned(roomIdToBeCloned)
    , m_clonedRoomName(clonedRoomName)
{
}

ClonePublicRoomRequest ClonePublicRoomRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto roomIdToBeCloned = in.read<qint64>();
    const auto clonedRoomName = in.read<QString>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        // The request id just read is dropped too: the caller gets room id 0 and an empty name,
        // not a failure code.
        return ClonePublicRoomRequest();
    }
    return ClonePublicRoomRequest(requestId, roomIdToBeCloned, clonedRoomName);
}

ArgList ClonePublicRoomRequest::toArgs() const
{
    return messageArgs(requestId(), m_roomIdToBeCloned, m_clonedRoomName);
}

QString ClonePublicRoomRequest::toString() const
{
    // No requestId() item.
    ToStringBuilder builder = NetworkMessage::debugTextBuilder();
    builder.add(QStringLiteral("m_roomIdToBeCloned"), QString::number(m_roomIdToBeCloned));
    builder.add(QStringLiteral("m_clonedRoomName"), m_clonedRoomName);
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(ClonePublicRoomRequest);
