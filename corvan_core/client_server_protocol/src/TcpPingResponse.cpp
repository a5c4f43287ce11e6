/*
 * Converts the answer to a TCP ping to and from its argument list. The arguments are positional:
 * request id, client time, server time. toArgs writes them in the order in which fromArgs reads
 * them, so a change to one needs the same change in the other.
 */
#include "client_server_protocol/TcpPingResponse.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

TcpPingResponse::TcpPingResponse(qint32 requestId, qint64 clientTimestampUtcInMillis, qint64 serverTimestampUtcInMillis)
    : Response(NetworkMessageType::TcpPingResponse, requestId, ResponseError())
    , m_clientTimestampUtcInMillis(clientTimestampUtcInMillis)
    , m_serverTimestampUtcInMillis(serverTimestampUtcInMillis)
{
}

// Both times stay at 0 here, so toArgs gives the request id followed by two zeros.
TcpPingResponse::TcpPingResponse(qint32 requestId, const ResponseError &error)
    : Response(NetworkMessageType::TcpPingResponse, requestId, error)
{
}

TcpPingResponse TcpPingResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto clientTimestampUtcInMillis = in.read<qint64>();
    const auto serverTimestampUtcInMillis = in.readOptional<qint64>(0);
    // One check after the last read covers all three. On failure the request id is dropped too,
    // even if it was read well.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return TcpPingResponse();
    }
    return TcpPingResponse(requestId, clientTimestampUtcInMillis, serverTimestampUtcInMillis);
}

ArgList TcpPingResponse::toArgs() const
{
    return messageArgs(requestId(), m_clientTimestampUtcInMillis, m_serverTimestampUtcInMillis);
}

QString TcpPingResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_clientTimestampUtcInMillis"), QString::number(m_clientTimestampUtcInMillis));
    builder.add(QStringLiteral("m_serverTimestampUtcInMillis"), QString::number(m_serverTimestampUtcInMillis));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(TcpPingResponse);
