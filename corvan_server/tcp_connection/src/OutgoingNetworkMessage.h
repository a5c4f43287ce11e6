#pragma once

#include "client_server_protocol/NetworkMessage.h"

#include <QByteArray>
#include <QSharedPointer>

#include <atomic>
#include <memory>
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
    // Each form is made under its mutex and published by its flag: a
    // std::call_once made a system call (a futex wake) every time it ran,
    // once for every message sent. The compressed form's mutex is taken
    // before the plain one's, never the other way round.
    mutable std::mutex m_plainMutex;
    mutable std::mutex m_compressedMutex;
    mutable std::atomic<bool> m_isPlainMade = false;
    mutable std::atomic<bool> m_isCompressedMade = false;
    mutable QByteArray m_plainFrame;
    mutable QByteArray m_compressedFrame;
};
