#pragma once

#include "client_server_protocol/NetworkMessage.h"

#include <QByteArray>
#include <QSharedPointer>

#include <mutex>

// One message on its way to one or many clients. The socket workers of all
// recipients share it: each asks for the frame in the form its client
// accepts, and each form is serialised and framed once, by the first worker
// that needs it, so a broadcast costs one serialisation, not one per client.
class OutgoingNetworkMessage
{
public:
    // Takes ownership of the message.
    explicit OutgoingNetworkMessage(client_server_protocol::NetworkMessage *message);
    Q_DISABLE_COPY_MOVE(OutgoingNetworkMessage)

    const client_server_protocol::NetworkMessage &message() const { return *m_message; }
    // A frame of live video or a camera snapshot: the next one replaces it,
    // so a client that reads too slowly may miss it (TcpSocketWorker::dropsLiveFrame).
    bool isLive() const { return m_isLive; }

    // The whole data frame; thread-safe.
    QByteArray frame(bool isCompressionAllowed) const;

private:
    const QByteArray &plainFrame() const;
    const QByteArray &compressedFrame() const;

    std::unique_ptr<const client_server_protocol::NetworkMessage> m_message;
    const bool m_isLive;
    mutable std::once_flag m_plainOnce;
    mutable std::once_flag m_compressedOnce;
    mutable QByteArray m_plainFrame;
    mutable QByteArray m_compressedFrame;
};
