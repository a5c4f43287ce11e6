/*
 * Carries a request id and an upper count of ping times as two qint32 arguments. Decoding needs
 * both and otherwise returns the default request, whose count is 0.
 */
#include "client_server_protocol/PingTimesRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

PingTimesRequest::PingTimesRequest(qint32 requestId, qint32 maxPingTimesCount)
    : Request(NetworkMessageType::PingTimesRequest, requestId)
    , m_maxPingTimesCount(maxPingTimesCount)
{
}

PingTimesRequest PingTimesRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    // The id comes first, as toArgs writes it. Both items have the same type, so reading (3, 50)
    // in the other order would raise no error but answer request 50 with 3 times.
    const auto requestId = in.read<qint32>();
    const auto maxPingTimesCount = in.read<qint32>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return PingTimesRequest();
    }
    return PingTimesRequest(requestId, maxPingTimesCount);
}

ArgList PingTimesRequest::toArgs() const
{
    return messageArgs(requestId(), m_maxPingTimesCount);
}

QString PingTimesRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_maxPingTimesCount"), QString::number(m_maxPingTimesCount));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(PingTimesRequest);
