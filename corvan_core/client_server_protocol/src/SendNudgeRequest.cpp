/*
 * Decodes and encodes a nudge request and gives its debug text. The room id and the user ids
 * travel after the request id, in the same order in fromArgs and toArgs.
 */
#include "client_server_protocol/SendNudgeRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

SendNudgeRequest::SendNudgeRequest(qint32 requestId, qint64 roomId, const FlatSet<qint64> &userIds)
    : Request(NetworkMessageType::SendNudgeRequest, requestId)
    , m_roomId(roomId)
    , m_userIds(userIds)
{
}

SendNudgeRequest SendNudgeRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto roomId = in.read<qint64>();
    const auto userIds = in.read<QList<qint64>>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return SendNudgeRequest();
    }
    // The list becomes a set here, so user ids sent as 5, 3, 5 are kept as 3, 5, and toArgs writes
    // that shorter list back.
    return SendNudgeRequest(requestId, roomId, FlatSet<qint64>(userIds));
}

ArgList SendNudgeRequest::toArgs() const
{
    return messageArgs(requestId(), m_roomId, m_userIds.list());
}

QString SendNudgeRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.addInt64List(QStringLiteral("m_userIds"), m_userIds.list());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SendNudgeRequest);
// The response is declared in the request's header and has its entry here too.
CORVAN_MESSAGE_CLASS(SendNudgeResponse);
