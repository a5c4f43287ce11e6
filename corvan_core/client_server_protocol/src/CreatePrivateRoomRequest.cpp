/*
 * Carries one user id, next to the request id, through an argument list and back. The two integers
 * differ in width, qint32 then qint64, and fromArgs() must read them in the order toArgs() writes
 * them.
 */
#include "client_server_protocol/CreatePrivateRoomRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

CreatePrivateRoomRequest::CreatePrivateRoomRequest(qint32 requestId, qint64 userId)
    : Request(NetworkMessageType::CreatePrivateRoomRequest, requestId)
    , m_userId(userId)
{
}

CreatePrivateRoomRequest CreatePrivateRoomRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto userId = in.read<qint64>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        // The request id already read is dropped as well; userId() of the result is 0.
        return CreatePrivateRoomRequest();
    }
    return CreatePrivateRoomRequest(requestId, userId);
}

ArgList CreatePrivateRoomRequest::toArgs() const
{
    return messageArgs(requestId(), m_userId);
}

QString CreatePrivateRoomRequest::toString() const
{
    // No requestId() item.
    ToStringBuilder builder = NetworkMessage::debugTextBuilder();
    builder.add(QStringLiteral("m_userId"), QString::number(m_userId));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(CreatePrivateRoomRequest);
