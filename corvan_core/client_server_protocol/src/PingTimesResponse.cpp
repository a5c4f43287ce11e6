/*
 * Flattens a multimap of ping times into an argument list: the request id, then a user id and a
 * list of times for each entry. Decoding walks the same layout back, taking the number of pairs
 * from the list's size.
 */
#include "client_server_protocol/PingTimesResponse.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

PingTimesResponse::PingTimesResponse(qint32 requestId, const PingTimes &pingTimes)
    : Response(NetworkMessageType::PingTimesResponse, requestId, ResponseError())
    , m_pingTimes(pingTimes)
{
}

PingTimesResponse PingTimesResponse::fromArgs(const ArgList &args)
{
    qint32 requestId = 0;
    if (!args.getInt32(0, &requestId)) {
        qCritical() << "Wrong args:" << args.toString();
        return PingTimesResponse();
    }
    PingTimes pingTimes;
    // Item 0 is the request id, so user ids sit at odd indexes: a list of 5 items has pairs at 1
    // and 3.
    for (qint64 i = 1; i < args.size(); i += 2) {
        // Declared inside the loop so that an unreadable item can't inherit the value of the pair
        // before it.
        qint64 userId = 0;
        QList<qint16> times;
        args.getInt64(i, &userId);
        args.getInt16List(i + 1, &times);
        pingTimes.insert(userId, times);
    }
    return PingTimesResponse(requestId, pingTimes);
}

ArgList PingTimesResponse::toArgs() const
{
    ArgList args = messageArgs(requestId());
    const QMultiMap<qint64, QList<qint16>> &pingTimes = m_pingTimes.pingTimes();
    // A user with two sessions is written as two pairs with the same id, which keeps their times
    // apart.
    for (auto it = pingTimes.cbegin(); it != pingTimes.cend(); ++it) {
        args.appendInt64(it.key());
        args.appendInt16List(it.value());
    }
    return args;
}

QString PingTimesResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_pingTimes.toString()"), m_pingTimes.toString());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(PingTimesResponse);
