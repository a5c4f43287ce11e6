/*
 * Builds, parses, writes and prints the ping request. fromArgs() and toArgs() must keep the same
 * item order and integer widths, since the items are read by position and type: id as Int32, then
 * timestamp and process id as Int64.
 */
#include "server_control_protocol/PingRequest.h"

#include "ArgReader.h"

#include <QDebug>

namespace corvan_server_control_protocol {

PingRequest::PingRequest()
    : Request(NetworkMessageType::PingRequest)
{
}

PingRequest::PingRequest(qint32 requestId, qint64 clientTimestampUtcMillis, qint64 processId)
    : Request(NetworkMessageType::PingRequest, requestId)
    , m_clientTimestampUtcMillis(clientTimestampUtcMillis)
    , m_processId(processId)
{
}

PingRequest::~PingRequest() = default;

PingRequest PingRequest::fromArgs(const ArgList &args)
{
    ArgReader reader(args);
    const qint32 requestId = reader.readInt32();
    const qint64 clientTimestampUtcMillis = reader.readInt64();
    const qint64 processId = reader.readInt64();
    // Asked once after all the reads, so the values are used only if each of them fitted. Items
    // after the third are not looked at.
    if (reader.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        // A null request tells decode() that the arguments were refused.
        return PingRequest();
    }
    return PingRequest(requestId, clientTimestampUtcMillis, processId);
}

ArgList PingRequest::toArgs() const
{
    ArgList args;
    args.appendInt32(requestId());
    args.appendInt64(m_clientTimestampUtcMillis);
    args.appendInt64(m_processId);
    return args;
}

QString PingRequest::toString() const
{
    if (isNull())
        return type().name() + QStringLiteral("[Null]");
    // The process id is not in this text, so two requests that differ only in it print alike.
    return type().name() + QStringLiteral("[m_requestId=") + QString::number(requestId())
           + QStringLiteral(", m_clientTimestampUtcMillis=") + QString::number(m_clientTimestampUtcMillis)
           + QLatin1Char(']');
}

} // namespace corvan_server_control_protocol
