#pragma once

#include "client_server_protocol/NetworkMessage.h"

#include "TelemetrySnapshot.h"

namespace client_server_protocol {

// One telemetry sample; nothing in the server builds it.
class TelemetrySnapshotEvent : public NetworkMessage
{
public:
    TelemetrySnapshotEvent() : NetworkMessage(NetworkMessageType::TelemetrySnapshotEvent, true) {}
    explicit TelemetrySnapshotEvent(const TelemetrySnapshot &telemetrySnapshot);

    // Bytes that are no snapshot give a snapshot of 0 connections (logged
    // by the snapshot) in a valid event.
    static TelemetrySnapshotEvent fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    const TelemetrySnapshot &telemetrySnapshot() const { return m_telemetrySnapshot; }

private:
    TelemetrySnapshot m_telemetrySnapshot;
};

} // namespace client_server_protocol
