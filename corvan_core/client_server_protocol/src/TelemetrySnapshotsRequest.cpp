/*
 * Converts a request for telemetry snapshots to and from two 32-bit arguments, the request id and
 * then the count. Both have the same type, so swapping them on one side only would raise no read
 * error.
 */
#include "client_server_protocol/TelemetrySnapshotsRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

TelemetrySnapshotsRequest::TelemetrySnapshotsRequest(qint32 requestId, qint32 maxSnapshotsCount)
    : Request(NetworkMessageType::TelemetrySnapshotsRequest, requestId)
    , m_maxSnapshotsCount(maxSnapshotsCount)
{
}

TelemetrySnapshotsRequest TelemetrySnapshotsRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    // The count is taken as it comes: zero or a negative number passes through here and is left to
    // the reader of maxSnapshotsCount().
    const auto maxSnapshotsCount = in.read<qint32>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return TelemetrySnapshotsRequest();
    }
    return TelemetrySnapshotsRequest(requestId, maxSnapshotsCount);
}

ArgList TelemetrySnapshotsRequest::toArgs() const
{
    return messageArgs(requestId(), m_maxSnapshotsCount);
}

QString TelemetrySnapshotsRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_maxSnapshotsCount"), QString::number(m_maxSnapshotsCount));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(TelemetrySnapshotsRequest);
