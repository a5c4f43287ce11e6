/*
 * Encodes, decodes and prints a ping that carries the client's clock and the round trip time it
 * measured before. The request id and the timestamp are required, while the round trip time may be
 * left out by the sender.
 */
#include "client_server_protocol/TcpPingRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

TcpPingRequest::TcpPingRequest(qint32 requestId, qint64 clientTimestampUtcInMillis,
                               qint16 previousRoundTripTimeInMillis)
    : Request(NetworkMessageType::TcpPingRequest, requestId)
    , m_clientTimestampUtcInMillis(clientTimestampUtcInMillis)
    , m_previousRoundTripTimeInMillis(previousRoundTripTimeInMillis)
{
}

TcpPingRequest TcpPingRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto clientTimestampUtcInMillis = in.read<qint64>();
    // A list of two values is accepted and reads as a round trip time of 0, so 0 can also mean
    // that none was sent. The qint16 holds at most 32767 ms.
    const auto previousRoundTripTimeInMillis = in.readOptional<qint16>(0);
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return TcpPingRequest();
    }
    return TcpPingRequest(requestId, clientTimestampUtcInMillis, previousRoundTripTimeInMillis);
}

ArgList TcpPingRequest::toArgs() const
{
    // Writes the round trip time even when it is 0.
    return messageArgs(requestId(), m_clientTimestampUtcInMillis, m_previousRoundTripTimeInMillis);
}

QString TcpPingRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_clientTimestampUtcInMillis"), QString::number(m_clientTimestampUtcInMillis));
    builder.add(QStringLiteral("m_previousRoundTripTimeInMillis"), QString::number(m_previousRoundTripTimeInMillis));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(TcpPingRequest);
