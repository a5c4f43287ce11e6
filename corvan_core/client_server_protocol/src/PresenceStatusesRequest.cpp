/*
 * Carries a request id and a list of user ids. The list may be left out when decoding, but
 * encoding writes it even when empty.
 */
#include "client_server_protocol/PresenceStatusesRequest.h"

#include "MessageCodec.h"

#include "FlatSet.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

PresenceStatusesRequest::PresenceStatusesRequest(qint32 requestId, const QList<qint64> &userIds)
    : Request(NetworkMessageType::PresenceStatusesRequest, requestId)
    , m_userIds(userIds)
{
}

PresenceStatusesRequest PresenceStatusesRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    // An absent list reads as empty and is no error, so such a request still gets a non-null
    // object with its request id.
    const auto userIds = in.readOptional<QList<qint64>>(QList<qint64>());
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return PresenceStatusesRequest();
    }
    // The ids 9, 5, 9 become 5, 9. The constructor doesn't do this itself, so a request built
    // directly keeps its list as given.
    return PresenceStatusesRequest(requestId, FlatSet<qint64>(userIds).list());
}

ArgList PresenceStatusesRequest::toArgs() const
{
    return messageArgs(requestId(), m_userIds);
}

QString PresenceStatusesRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.addInt64List(QStringLiteral("m_userIds"), m_userIds);
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(PresenceStatusesRequest);
