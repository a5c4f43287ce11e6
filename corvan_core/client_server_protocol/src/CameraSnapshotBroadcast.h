#pragma once

#include "client_server_protocol/NetworkMessage.h"

#include <QByteArray>

namespace client_server_protocol {

// A still image of the sender's camera, forwarded unchanged to the users
// who share a room with the sender. Never compressed.
class CameraSnapshotBroadcast : public NetworkMessage
{
public:
    CameraSnapshotBroadcast() : NetworkMessage(NetworkMessageType::CameraSnapshotBroadcast, true) {}
    CameraSnapshotBroadcast(qint64 userId, const QByteArray &cameraSnapshotImageData);

    static CameraSnapshotBroadcast fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    // Must be the sender's own user: the relay compares them.
    qint64 userId() const { return m_userId; }
    const QByteArray &cameraSnapshotImageData() const { return m_cameraSnapshotImageData; }

private:
    qint64 m_userId = 0;
    QByteArray m_cameraSnapshotImageData;
};

} // namespace client_server_protocol
