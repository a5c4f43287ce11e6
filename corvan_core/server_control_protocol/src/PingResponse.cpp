/*
 * Builds, parses, writes and prints the ping answer. The list is the request id as Int32 followed
 * by the timestamp as Int64, and fromArgs() and toArgs() must agree on that order and on those
 * widths.
 */
#include "server_control_protocol/PingResponse.h"

#include "ArgReader.h"

#include <QDebug>

namespace corvan_server_control_protocol {

PingResponse::PingResponse()
    : Response(NetworkMessageType::PingResponse)
{
}

PingResponse::PingResponse(qint32 requestId, qint64 clientTimestampUtcMillis)
    : Response(NetworkMessageType::PingResponse, requestId)
    , m_clientTimestampUtcMillis(clientTimestampUtcMillis)
{
}

PingResponse::~PingResponse() = default;

PingResponse PingResponse::fromArgs(const ArgList &args)
{
    ArgReader reader(args);
    const qint32 requestId = reader.readInt32();
    const qint64 clientTimestampUtcMillis = reader.readInt64();
    // One check covers both reads. A timestamp sent as Int32 fails here even if its value would
    // fit, because the item's type has to match.
    if (reader.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        // The null answer makes decode() return nullptr.
        return PingResponse();
    }
    return PingResponse(requestId, clientTimestampUtcMillis);
}

ArgList PingResponse::toArgs() const
{
    ArgList args;
    args.appendInt32(requestId());
    args.appendInt64(m_clientTimestampUtcMillis);
    return args;
}

QString PingResponse::toString() const
{
    // A null answer has id 0 and timestamp 0, which would otherwise print like real values.
    if (isNull())
        return type().name() + QStringLiteral("[Null]");
    return type().name() + QStringLiteral("[m_requestId=") + QString::number(requestId())
           + QStringLiteral(", m_clientTimestampUtcMillis=") + QString::number(m_clientTimestampUtcMillis)
           + QLatin1Char(']');
}

} // namespace corvan_server_control_protocol
