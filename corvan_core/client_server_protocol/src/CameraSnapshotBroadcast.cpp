/*
 * Packs a user id and the bytes of a camera image into an argument list and unpacks them again.
 * The image is passed through as opaque bytes, with no check of its format or size here.
 */
#include "client_server_protocol/CameraSnapshotBroadcast.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

CameraSnapshotBroadcast::CameraSnapshotBroadcast(qint64 userId, const QByteArray &cameraSnapshotImageData)
    : NetworkMessage(NetworkMessageType::CameraSnapshotBroadcast, false)
    , m_userId(userId)
    , m_cameraSnapshotImageData(cameraSnapshotImageData)
{
}

CameraSnapshotBroadcast CameraSnapshotBroadcast::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    // Each read takes the next argument, so the order must stay that of toArgs: user id, then
    // image.
    const auto userId = in.read<qint64>();
    const auto cameraSnapshotImageData = in.read<QByteArray>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return CameraSnapshotBroadcast();
    }
    return CameraSnapshotBroadcast(userId, cameraSnapshotImageData);
}

ArgList CameraSnapshotBroadcast::toArgs() const
{
    return messageArgs(m_userId, m_cameraSnapshotImageData);
}

QString CameraSnapshotBroadcast::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_userId"), QString::number(m_userId));
    // Only the byte count is shown, which keeps the image itself out of the debug text.
    builder.add(QStringLiteral("m_cameraSnapshotImageData.size()"), QString::number(m_cameraSnapshotImageData.size()));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(CameraSnapshotBroadcast);
