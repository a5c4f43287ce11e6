/*
 * Carries a set of room ids between a request object and its argument list. toArgs writes the
 * request id and then the ids, and fromArgs has to read them in that same order.
 */
#include "client_server_protocol/RoomsByRoomIdsRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

RoomsByRoomIdsRequest::RoomsByRoomIdsRequest(qint32 requestId, const FlatSet<qint64> &roomIds)
    : Request(NetworkMessageType::RoomsByRoomIdsRequest, requestId)
    , m_roomIds(roomIds)
{
}

RoomsByRoomIdsRequest RoomsByRoomIdsRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto roomIds = in.read<QList<qint64>>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return RoomsByRoomIdsRequest();
    }
    // The list that was read becomes a set here, so ids 7, 3, 7 are held as 3, 7 and go out that
    // way if the request is encoded again.
    return RoomsByRoomIdsRequest(requestId, FlatSet<qint64>(roomIds));
}

ArgList RoomsByRoomIdsRequest::toArgs() const
{
    return messageArgs(requestId(), m_roomIds.list());
}

QString RoomsByRoomIdsRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.addInt64List(QStringLiteral("m_roomIds"), m_roomIds.list());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(RoomsByRoomIdsRequest);
