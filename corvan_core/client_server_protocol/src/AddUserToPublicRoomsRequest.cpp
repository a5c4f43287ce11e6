/*
 * Turns a request that names one user and a set of rooms into a message's argument list and back.
 * toArgs() writes the request id, the user id and the rooms in the same order in which fromArgs()
 * reads them, so the two must change together.
 */
#include "client_server_protocol/AddUserToPublicRoomsRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

AddUserToPublicRoomsRequest::AddUserToPublicRoomsRequest(qint32 requestId, qint64 userId,
                                                         const FlatSet<qint64> &roomIds)
    : Request(NetworkMessageType::AddUserToPublicRoomsRequest, requestId)
    , m_userId(userId)
    , m_roomIds(roomIds)
{
}

AddUserToPublicRoomsRequest AddUserToPublicRoomsRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto userId = in.read<qint64>();
    const auto roomIds = in.read<QList<qint64>>();
    // One check after the last read covers all three values, so none of them may be used above it.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return AddUserToPublicRoomsRequest();
    }
    // A received list 5, 3, 5 becomes the set 3, 5, and toArgs() of the decoded request then
    // writes two ids.
    return AddUserToPublicRoomsRequest(requestId, userId, FlatSet<qint64>(roomIds));
}

ArgList AddUserToPublicRoomsRequest::toArgs() const
{
    return messageArgs(requestId(), m_userId, m_roomIds.list());
}

QString AddUserToPublicRoomsRequest::toString() const
{
    // No requestId() item.
    ToStringBuilder builder = NetworkMessage::debugTextBuilder();
    builder.add(QStringLiteral("m_userId"), QString::number(m_userId));
    builder.addInt64List(QStringLiteral("m_roomIds"), m_roomIds.list());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(AddUserToPublicRoomsRequest);
