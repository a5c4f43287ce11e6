/*
 * Codes and prints a request that sets or clears the moderator flag of one user in one room. A
 * single message serves both directions: true makes the user a moderator, false ends it. fromArgs
 * and toArgs share one order of values and must be changed together.
 */
#include "client_server_protocol/SetPublicRoomModeratorRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

// Private in the class; fromArgs calls it once the values have passed the error check.
SetPublicRoomModeratorRequest::SetPublicRoomModeratorRequest(qint32 requestId, qint64 roomId, qint64 targetUserId,
                                                             bool isModerator)
    : Request(NetworkMessageType::SetPublicRoomModeratorRequest, requestId)
    , m_roomId(roomId)
    , m_targetUserId(targetUserId)
    , m_isModerator(isModerator)
{
}

SetPublicRoomModeratorRequest SetPublicRoomModeratorRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto roomId = in.read<qint64>();
    const auto targetUserId = in.read<qint64>();
    const auto isModerator = in.read<bool>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        // Here the flag is false and both ids are 0, so the flag alone doesn't tell this from a
        // request to remove a moderator.
        return SetPublicRoomModeratorRequest();
    }
    return SetPublicRoomModeratorRequest(requestId, roomId, targetUserId, isModerator);
}

ArgList SetPublicRoomModeratorRequest::toArgs() const
{
    // The room comes before the user, and both are qint64, so a swap would go unnoticed by the
    // compiler.
    return messageArgs(requestId(), m_roomId, m_targetUserId, m_isModerator);
}

QString SetPublicRoomModeratorRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.add(QStringLiteral("m_targetUserId"), QString::number(m_targetUserId));
    builder.addBool(QStringLiteral("m_isModerator"), m_isModerator);
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SetPublicRoomModeratorRequest);
CORVAN_MESSAGE_CLASS(SetPublicRoomModeratorResponse);
