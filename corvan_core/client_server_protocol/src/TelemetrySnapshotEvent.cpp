/*
 * Carries one telemetry snapshot as the sole argument of an event. The snapshot type does its own
 * encoding, and there is no request id because an event answers no request.
 */
#include "client_server_protocol/TelemetrySnapshotEvent.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

TelemetrySnapshotEvent::TelemetrySnapshotEvent(const TelemetrySnapshot &telemetrySnapshot)
    : NetworkMessage(NetworkMessageType::TelemetrySnapshotEvent, false)
    , m_telemetrySnapshot(telemetrySnapshot)
{
}

TelemetrySnapshotEvent TelemetrySnapshotEvent::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto telemetrySnapshot = in.read<TelemetrySnapshot>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        // The default constructor passes true to NetworkMessage where the other passes false,
        // which sets a failed decode apart from an event holding a default snapshot.
        return TelemetrySnapshotEvent();
    }
    return TelemetrySnapshotEvent(telemetrySnapshot);
}

ArgList TelemetrySnapshotEvent::toArgs() const
{
    return messageArgs(m_telemetrySnapshot);
}

QString TelemetrySnapshotEvent::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_telemetrySnapshot.toString()"), m_telemetrySnapshot.toString());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(TelemetrySnapshotEvent);
