/*
 * Turns a message into framed bytes on first demand and keeps them for the later callers. The
 * caller's permission and the message type choose between two forms, each with its own flag, mutex
 * and buffer. A call looks at the flag without a lock, and takes the mutex and looks again only
 * when the form is still missing. Making the compressed form can fill in the plain one too.
 */
#include "OutgoingNetworkMessage.h"

#include "DataFrame.h"

using client_server_protocol::NetworkMessage;
using client_server_protocol::NetworkMessageType;

namespace {

bool isOutgoingLiveFrame(NetworkMessageType type)
{
    switch (type.value()) {
    case NetworkMessageType::VideoFrameEvent:
    case NetworkMessageType::SvcVideoFrameEvent:
    case NetworkMessageType::ScreenVideoFrameEvent:
    case NetworkMessageType::CameraSnapshotBroadcast:
        return true;
    default:
        return false;
    }
}

} // namespace

// The message must not be null: its type is read at once.
OutgoingNetworkMessage::OutgoingNetworkMessage(NetworkMessage *message)
    : m_message(message)
    , m_isLive(isOutgoingLiveFrame(message->type()))
{
}

QByteArray OutgoingNetworkMessage::frame(bool isCompressionAllowed) const
{
    if (isCompressionAllowed && m_message->type().isCompressible())
        return compressedFrame();
    return plainFrame();
}

const QByteArray &OutgoingNetworkMessage::plainFrame() const
{
    // Pairs with the release store below: whoever sees true also sees the finished bytes. They are
    // not written again after that, so the reference can be read without the lock.
    if (!m_isPlainMade.load(std::memory_order_acquire)) {
        const std::lock_guard lock(m_plainMutex);
        // Another thread may have made the frame while this one waited for the mutex, which
        // already gives the ordering, so a relaxed load is enough.
        if (!m_isPlainMade.load(std::memory_order_relaxed)) {
            m_plainFrame = DataFrame(m_message->toByteArray(false)).toByteArray();
            m_isPlainMade.store(true, std::memory_order_release);
        }
    }
    return m_plainFrame;
}

const QByteArray &OutgoingNetworkMessage::compressedFrame() const
{
    if (m_isCompressedMade.load(std::memory_order_acquire))
        return m_compressedFrame;
    const std::lock_guard lock(m_compressedMutex);
    if (m_isCompressedMade.load(std::memory_order_relaxed))
        return m_compressedFrame;
    const QByteArray payload = m_message->toByteArray(true);
    m_compressedFrame = DataFrame(payload).toByteArray();
    // Short arguments stay uncompressed: then both forms are the same
    // bytes, and clients without compression take them as they are.
    const bool isMarked = payload.size() >= 2 && quint8(payload[0]) == 0x00 && quint8(payload[1]) == 0x7F;
    if (!isMarked) {
        const std::lock_guard plainLock(m_plainMutex);
        // A plain frame already published must stay untouched, as other threads may be reading it
        // without the lock.
        if (!m_isPlainMade.load(std::memory_order_relaxed)) {
            m_plainFrame = m_compressedFrame;
            m_isPlainMade.store(true, std::memory_order_release);
        }
    }
    m_isCompressedMade.store(true, std::memory_order_release);
    return m_compressedFrame;
}
