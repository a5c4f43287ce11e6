/*
 * Answers with a request id and a presence map packed into one byte array by NetworkMessageUtil.
 * The map formatter is static and takes the map as an argument, because PresenceStatusChangedEvent
 * prints its own map with it.
 */
#include "client_server_protocol/PresenceStatusesResponse.h"

#include "MessageCodec.h"

#include "NetworkMessageUtil.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

// Passes a default ResponseError, because toArgs sends no error; a decoded response goes through
// here too and gets the same default.
PresenceStatusesResponse::PresenceStatusesResponse(qint32 requestId,
                                                   const QMap<qint64, PresenceStatus> &presenceStatuses)
    : Response(NetworkMessageType::PresenceStatusesResponse, requestId, ResponseError())
    , m_presenceStatuses(presenceStatuses)
{
}

PresenceStatusesResponse PresenceStatusesResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto bytes = in.read<QByteArray>();
    // Both reads are checked together, before the bytes are unpacked, so a bad request id also
    // discards a readable map.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return PresenceStatusesResponse();
    }
    QMap<qint64, PresenceStatus> presenceStatuses;
    client_server_protocol_impl::NetworkMessageUtil::presenceStatusesFromByteArray(bytes, &presenceStatuses);
    return PresenceStatusesResponse(requestId, presenceStatuses);
}

ArgList PresenceStatusesResponse::toArgs() const
{
    // The request id must stay first, as fromArgs reads it before the byte array.
    return messageArgs(
        requestId(), client_server_protocol_impl::NetworkMessageUtil::presenceStatusesToByteArray(m_presenceStatuses));
}

QString PresenceStatusesResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_presenceStatuses"), presenceStatusesText(m_presenceStatuses));
    return builder.toString();
}

QString PresenceStatusesResponse::presenceStatusesText(const QMap<qint64, PresenceStatus> &presenceStatuses)
{
    QStringList items;
    items.reserve(presenceStatuses.size());
    // QMap iterates in ascending key order, so the text doesn't depend on the order of insertion:
    // users 9 and 5 print as 5, then 9.
    for (auto it = presenceStatuses.cbegin(); it != presenceStatuses.cend(); ++it)
        items.append(QString::number(it.key()) + QLatin1Char(':') + it.value().name());
    // Joining puts separators only between items, so an empty map prints as "{}".
    return QLatin1Char('{') + items.join(QStringLiteral(", ")) + QLatin1Char('}');
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(PresenceStatusesResponse);
