/*
 * Carries the answer to a many-room addition: the request id, the error and a list of room ids,
 * written by toArgs() and read by fromArgs() in that order. Arguments that fail to decode are
 * logged and give a default response.
 */
#include "client_server_protocol/AddUserToPublicRoomsResponse.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

AddUserToPublicRoomsResponse::AddUserToPublicRoomsResponse(qint32 requestId, const ResponseError &error,
                                                           const QList<qint64> &userAddedToRoomIds)
    : Response(NetworkMessageType::AddUserToPublicRoomsResponse, requestId, error)
    , m_userAddedToRoomIds(userAddedToRoomIds)
{
}

AddUserToPublicRoomsResponse AddUserToPublicRoomsResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto error = in.read<ResponseError>();
    const auto userAddedToRoomIds = in.read<QList<qint64>>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return AddUserToPublicRoomsResponse();
    }
    // Unlike the request's room ids, this list goes through no FlatSet, so a received 3, 3 stays
    // 3, 3.
    return AddUserToPublicRoomsResponse(requestId, error, userAddedToRoomIds);
}

ArgList AddUserToPublicRoomsResponse::toArgs() const
{
    // A refusal still writes its empty list, because fromArgs() reads the third argument
    // unconditionally.
    return messageArgs(requestId(), error(), m_userAddedToRoomIds);
}

QString AddUserToPublicRoomsResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.addInt64List(QStringLiteral("m_userAddedToRoomIds"), m_userAddedToRoomIds);
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(AddUserToPublicRoomsResponse);
