/*
 * Encodes and decodes the request for crash reports as two Int32 arguments, the request id and
 * then the limit. Both have the same type, so swapping them on one side alone would still decode,
 * with the values exchanged.
 */
#include "client_server_protocol/ServerCrashReportsRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

ServerCrashReportsRequest::ServerCrashReportsRequest(qint32 requestId, qint32 limit)
    : Request(NetworkMessageType::ServerCrashReportsRequest, requestId)
    , m_limit(limit)
{
}

ServerCrashReportsRequest ServerCrashReportsRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto limit = in.read<qint32>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return ServerCrashReportsRequest();
    }
    // The limit is passed on as read, with no range applied here; a failed decode leaves it at 0.
    return ServerCrashReportsRequest(requestId, limit);
}

ArgList ServerCrashReportsRequest::toArgs() const
{
    return messageArgs(requestId(), m_limit);
}

QString ServerCrashReportsRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_limit"), QString::number(m_limit));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(ServerCrashReportsRequest);
